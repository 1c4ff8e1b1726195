#include "platform/web/web_platform.hpp"

#include <emscripten.h>

#include <optional>
#include <string_view>

#include "platform/shared/media.hpp"

// The page's side of each call is the object the page hands the module as
// Module.rh (web/bridge.js, where every call is listed).
namespace {

// A media command taken apart on this side: the page's player gets the verb,
// the file and whether it loops.
// clang-format off
EM_JS(void, rh_media, (const char* verb, int verbSize, const char* file, int fileSize, int repeat), {
    Module.rh.media(UTF8ToString(verb, verbSize), UTF8ToString(file, fileSize), repeat !== 0);
});
// clang-format on

// clang-format off
EM_JS(void, rh_finished, (), { Module.rh.finished(); });
// clang-format on

}  // namespace

void WebPlatform::media(std::string_view command) {
    const std::optional<MediaCommand> cmd = parseMediaCommand(command);
    if (!cmd) return;
    rh_media(cmd->verb.data(), static_cast<int>(cmd->verb.size()), cmd->file.data(), static_cast<int>(cmd->file.size()),
             cmd->repeat ? 1 : 0);
}

void WebPlatform::finished() { rh_finished(); }
