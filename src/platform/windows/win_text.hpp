// Text and keys between the game (UTF-8) and Windows (UTF-16, code pages).
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 to UTF-16 and back; a broken sequence becomes U+FFFD.
std::wstring utf8ToWide(std::string_view utf8);
std::string wideToUtf8(std::wstring_view wide);

// UTF-8 to the bytes of a code page (936 is GBK) and back; a character the
// code page has no place for becomes '?'.
std::string utf8ToCodePage(std::string_view utf8, unsigned codePage);
std::string codePageToUtf8(std::string_view bytes, unsigned codePage);

// How many bytes at the end of text belong to a UTF-8 character that is not
// complete yet (0 to 3).
std::size_t incompleteUtf8Tail(std::string_view text);

// Turns console key events into the keys the game reads: the UTF-8 bytes of
// the character a key-down carries (each byte one key, repeated as often as
// the key repeats), one KeyCode::Special for a key that carries no character
// (arrows, function keys), nothing for a modifier alone or a key-up. A
// character outside the basic plane arrives as two events (a surrogate
// pair) and is put together here. Alt and a number typed on the keypad
// deliver their character with the release of Alt; it counts too.
class KeyDecoder {
public:
    void feed(const KEY_EVENT_RECORD& key, std::deque<int>& keys);

private:
    wchar_t high_ = 0;
};

// Keys already read, turned back into the key presses the console's own line
// editing takes: characters, Backspace (0x08 or 0x7F), Tab and Enter, each
// one key-down.
// Esc, the other control characters and keys that carry no character
// (arrows) choose nothing and edit nothing: they are dropped.
std::vector<INPUT_RECORD> keyPresses(const std::deque<int>& keys);
