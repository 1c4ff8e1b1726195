/*
 * Splits a command at its spaces, so a file name cannot contain one.
 */
#include "platform/shared/media.hpp"

std::optional<MediaCommand> parseMediaCommand(std::string_view text) {
    const auto sp = text.find(' ');
    if (sp == std::string_view::npos) return std::nullopt;
    MediaCommand cmd{text.substr(0, sp), text.substr(sp + 1)};
    if (const auto sp2 = cmd.file.find(' '); sp2 != std::string_view::npos) {
        // Only play takes a third word: "pause a.wav repeat" and "play a.wav loop" both give
        // nothing.
        if (cmd.verb != "play" || cmd.file.substr(sp2 + 1) != "repeat") return std::nullopt;
        cmd.file = cmd.file.substr(0, sp2);
        cmd.repeat = true;
    }
    if (cmd.file.empty()) return std::nullopt;
    return cmd;
}
