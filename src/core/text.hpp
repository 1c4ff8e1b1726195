// One character of UTF-8 text, measured the ways the game needs: how many
// bytes it takes, how many terminal cells it is drawn in, and how many bytes
// it takes in GBK (the typewriter's pace). The game's texts live in the
// source as UTF-8; the typewriter and every line editor measure them here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Length in bytes of the UTF-8 sequence that starts with lead byte b (1 for a
// stray continuation byte, so a broken string still advances).
std::size_t utf8SeqLen(unsigned char lead);

// Cells the character that starts with lead takes on a terminal: one for
// ASCII and the two-byte characters (Latin, Greek, Cyrillic: "é"), two for
// the three- and four-byte ones (Chinese, full-width punctuation, emoji).
int cellWidth(unsigned char lead);

// Bytes the character that starts with lead takes in GBK: ASCII one, every
// other character two.
int gbkBytes(unsigned char lead);

// Where the last character of the text begins (0 for an empty text): back
// over its continuation bytes to its lead byte.
std::size_t lastCharStart(std::string_view utf8);

// The text with a line end in place of the blank before every word that
// would go past `width` terminal cells; a word longer than the width stays
// whole on a line of its own. The text starts `startCells` cells into a line
// (what is already on it), so a blank at its very start may become the break.
std::string wrapWords(std::string_view text, std::size_t width, std::size_t startCells = 0);

// Text from outside the game's own code (a catalog's translation, a typed
// word) as the player's screen may take it: a tab as a blank, every other
// character a terminal would obey as a command taken out (the C0 controls
// but the line end, DEL, and the C1 controls U+0080..U+009F), so that a
// clear-screen, a window title, a colour or a cursor move shows nothing.
std::string showableText(std::string_view utf8);
