/*
 * A media player that takes every command and does nothing with it.
 */
#include "platform/shared/media.hpp"

namespace {

class SilentMedia : public MediaPlayer {
public:
    void command(std::string_view) override {}
};

}  // namespace

std::unique_ptr<MediaPlayer> makeSilentMediaPlayer() { return std::make_unique<SilentMedia>(); }
