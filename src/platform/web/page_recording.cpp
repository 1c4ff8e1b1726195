#include "platform/web/page_recording.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The page may have no recording module at all: then nothing is kept.
// clang-format off
EM_JS(void, rh_record_line, (const char* bytes, int size), {
    if (Module.rh.recordLine) Module.rh.recordLine(HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

// The recording to replay: how many bytes it has (-1: there is none), then
// at most `size` of its bytes from `from` on copied to where the game asks;
// returns how many.
// clang-format off
EM_JS(int, rh_replay_size, (), {
    const r = Module.rh.replay;
    return r && r.bytes ? r.bytes.length : -1;
});
// clang-format on
// clang-format off
EM_JS(int, rh_replay_read, (double from, char* to, int size), {
    const piece = Module.rh.replay.bytes.subarray(from, from + size);
    HEAPU8.set(piece, to);
    return piece.length;
});
// clang-format on

// clang-format off
EM_JS(char*, rh_replay_name, (), { return allocateUTF8(String(Module.rh.replay.name || "录像")); });
// clang-format on

// clang-format off
EM_JS(int, rh_replay_fast, (), { return Module.rh.replay.fast ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, rh_notice, (const char* text, int size), {
    if (Module.rh.notice) Module.rh.notice(UTF8ToString(text, size));
});
// clang-format on

}  // namespace

bool PageSink::put(std::string_view line) {
    rh_record_line(line.data(), static_cast<int>(line.size()));
    return true;
}

std::optional<PageReplay> pageReplay() {
    const int size = rh_replay_size();
    if (size < 0) return std::nullopt;
    PageReplay r;
    r.source = [from = 0.0](char* to, std::size_t want) mutable {
        const int got = rh_replay_read(from, to, static_cast<int>(std::min<std::size_t>(want, 1 << 20)));
        from += got;
        return static_cast<std::size_t>(got);
    };
    char* name = rh_replay_name();
    r.name = name;
    std::free(name);
    r.fast = rh_replay_fast() != 0;
    return r;
}

void pageNotice(const std::string& utf8) { rh_notice(utf8.data(), static_cast<int>(utf8.size())); }
