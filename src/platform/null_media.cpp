// A player that plays nothing.
#include "platform/media.hpp"

namespace {
class NullMedia : public MediaPlayer {
public:
    void command(std::string_view) override {}
};
}  // namespace

std::unique_ptr<MediaPlayer> makeMediaPlayer() { return std::make_unique<NullMedia>(); }
