// What the page draws: the game's text with the colour it is in, a clear,
// and the echo of the line being typed. The page is handed text and a
// colour's number, never terminal codes: it shows them as its own HTML
// (web/screen.js) and keeps what the game wrote, as a pipe would carry it,
// for the transcript.
#include <emscripten.h>

#include <string_view>

#include "platform/shared/ansi.hpp"
#include "platform/web/web_platform.hpp"

namespace {

// The text goes to the page as UTF-8 bytes, copied (a character may come in
// two writes: the page's decoder joins it), with its colour: ansiColour's
// number, -1 for the default.
// clang-format off
EM_JS(void, rh_write, (const char* bytes, int size, int colour), {
    Module.rh.write(HEAPU8.slice(bytes, bytes + size), colour);
});
// clang-format on

// clang-format off
EM_JS(void, rh_clear, (), { Module.rh.clear(); });
// clang-format on

// Typed echo: on the screen, not in the record of what the game wrote.
// clang-format off
EM_JS(void, rh_echo, (const char* bytes, int size), { Module.rh.echo(HEAPU8.slice(bytes, bytes + size)); });
// clang-format on

// clang-format off
EM_JS(void, rh_echo_rubout, (), { Module.rh.echoRubout(); });
// clang-format on

// clang-format off
EM_JS(void, rh_echo_end, (), { Module.rh.echoEnd(); });
// clang-format on

}  // namespace

void WebPlatform::write(std::string_view utf8) { rh_write(utf8.data(), static_cast<int>(utf8.size()), colour_); }

void WebPlatform::clear() { rh_clear(); }

void WebPlatform::setAttr(std::uint16_t attr) { colour_ = ansiColour(attr); }

void WebPlatform::echo(std::string_view typed) { rh_echo(typed.data(), static_cast<int>(typed.size())); }

void WebPlatform::echoRubout() { rh_echo_rubout(); }

void WebPlatform::echoEnd() { rh_echo_end(); }
