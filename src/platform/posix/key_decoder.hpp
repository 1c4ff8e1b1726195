// Splits the bytes a terminal sends into the keys the player pressed.
//
// A terminal sends one key as several bytes: an arrow or a function key as an
// escape sequence, a mouse click as a report, a Chinese character typed in a
// GBK locale as two bytes. None of their bytes may be taken for a letter the
// player did not press, even when a slow link splits them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// How long the rest of a key split over a slow link may take, from its first
// byte. Only a real sequence's start is held that long (a player's Esc
// followed by a letter is two keys at once), so waiting long costs nothing,
// and a sequence cut in two is never read as the letters in it.
constexpr std::int64_t kRestOfKeyMicros = 1000000;

struct KeyScan {
    enum Kind {
        Byte,        // one byte, a key of its own
        Char,        // a multi-byte character (GBK, GB18030): one key
        Sequence,    // an escape sequence, a mouse report, or a lone ESC
        Incomplete,  // the start of one of the above: wait for the rest
    };
    Kind kind;
    std::size_t length;  // bytes the key takes (for Incomplete: what has come so far)
};

// Scans the first key of bytes (not empty). gbk: the terminal speaks the GB
// family, whose lead bytes 0x81..0xFE start a character of two or four bytes.
// ended: no more bytes will come for this key (its wait ran out), so a
// started sequence or character is taken as it is and never Incomplete.
KeyScan scanKey(std::string_view bytes, bool gbk, bool ended);
