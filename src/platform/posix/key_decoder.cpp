#include "platform/posix/key_decoder.hpp"

namespace {

constexpr unsigned char kEsc = 0x1b;

unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// The rest has not come yet: wait for it, or, once the wait is over, take
// what came as one sequence.
KeyScan unfinished(std::string_view bytes, bool ended, KeyScan::Kind kind) {
    return {ended ? kind : KeyScan::Incomplete, bytes.size()};
}

// CSI (ESC [) and SS3 (ESC O): parameter bytes 0x30..0x3F, intermediate bytes
// 0x20..0x2F, then one final byte 0x40..0x7E. A byte outside these ends the
// sequence before it; that byte is a key of its own.
KeyScan controlSequence(std::string_view bytes, bool ended) {
    std::size_t i = 2;
    while (i < bytes.size()) {
        const unsigned char c = at(bytes, i);
        if (c >= 0x40 && c <= 0x7E) return {KeyScan::Sequence, i + 1};
        if (c < 0x20 || c > 0x3F) return {KeyScan::Sequence, i};
        ++i;
    }
    return unfinished(bytes, ended, KeyScan::Sequence);
}

// An OSC string (a terminal's answer to a query): up to BEL or ESC backslash.
KeyScan controlString(std::string_view bytes, bool ended) {
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        const unsigned char c = at(bytes, i);
        if (c == 0x07) return {KeyScan::Sequence, i + 1};
        if (c == kEsc) {
            if (i + 1 == bytes.size()) break;
            return {KeyScan::Sequence, at(bytes, i + 1) == '\\' ? i + 2 : i};
        }
    }
    return unfinished(bytes, ended, KeyScan::Sequence);
}

KeyScan escape(std::string_view bytes, bool ended) {
    if (bytes.size() == 1) return unfinished(bytes, ended, KeyScan::Sequence);
    // Only the bytes that start a sequence a terminal sends (CSI, SS3, and
    // OSC for its answers) are held with the ESC. Before anything else ESC
    // was pressed alone: it is a key of its own and so is the byte after it,
    // so a player's Esc never swallows the letter typed next.
    const unsigned char kind = at(bytes, 1);
    if (kind != '[' && kind != 'O' && kind != ']') return {KeyScan::Sequence, 1};
    // Nothing came after the introducer: Esc and then that key.
    if (bytes.size() == 2 && ended) return {KeyScan::Sequence, 1};
    if (kind == '[') {
        if (bytes.size() == 2) return unfinished(bytes, ended, KeyScan::Sequence);
        // The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
        if (bytes[2] == '[')
            return bytes.size() >= 4 ? KeyScan{KeyScan::Sequence, 4} : unfinished(bytes, ended, KeyScan::Sequence);
        // An X10 mouse report: ESC [ M and three bytes of button, column, row.
        if (bytes[2] == 'M')
            return bytes.size() >= 6 ? KeyScan{KeyScan::Sequence, 6} : unfinished(bytes, ended, KeyScan::Sequence);
        return controlSequence(bytes, ended);
    }
    if (kind == 'O') return controlSequence(bytes, ended);
    return controlString(bytes, ended);
}

// A GBK character is a lead byte 0x81..0xFE and a trail byte 0x40..0xFE (not
// 0x7F); GB18030 adds four-byte characters whose second and fourth bytes are
// digits. A lead byte without a valid trail is a key of its own.
KeyScan gbkChar(std::string_view bytes, bool ended) {
    if (bytes.size() == 1) return unfinished(bytes, ended, KeyScan::Char);
    const unsigned char trail = at(bytes, 1);
    if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) return {KeyScan::Char, 2};
    if (trail < 0x30 || trail > 0x39) return {KeyScan::Byte, 1};
    if (bytes.size() < 4) {
        if (bytes.size() == 3 && (at(bytes, 2) < 0x81 || at(bytes, 2) > 0xFE)) return {KeyScan::Byte, 1};
        return unfinished(bytes, ended, KeyScan::Char);
    }
    const unsigned char third = at(bytes, 2);
    const unsigned char fourth = at(bytes, 3);
    if (third >= 0x81 && third <= 0xFE && fourth >= 0x30 && fourth <= 0x39) return {KeyScan::Char, 4};
    return {KeyScan::Byte, 1};
}

}  // namespace

KeyScan scanKey(std::string_view bytes, bool gbk, bool ended) {
    const unsigned char b = at(bytes, 0);
    if (b == kEsc) return escape(bytes, ended);
    if (gbk && b >= 0x81 && b <= 0xFE) return gbkChar(bytes, ended);
    return {KeyScan::Byte, 1};
}
