/*
 * Converts text by way of UTF-16 and carries typed characters between console events and
 * byte-sized keys. Each change of code page is a toWide followed by a fromWide, skipped when both
 * sides are UTF-8. keyPresses gathers bytes into text before making events, while KeyDecoder::feed
 * goes the other way, one event at a time. The decoder keeps half a surrogate pair between calls,
 * so one input's events must go to the same decoder in order.
 */
#include "platform/windows/win_text.hpp"

#include "core/platform.hpp"
#include "core/text.hpp"

namespace {

int len(std::size_t n) { return static_cast<int>(n); }

std::wstring toWide(std::string_view bytes, unsigned codePage) {
    if (bytes.empty()) return {};
    // The first call only measures, the second fills. Empty input has returned already because
    // Windows rejects a length of zero; a failed measurement gives an empty string.
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), len(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(codePage, 0, bytes.data(), len(bytes.size()), out.data(), n);
    return out;
}

std::string fromWide(std::wstring_view wide, unsigned codePage) {
    if (wide.empty()) return {};
    // For UTF-8 Windows requires this pointer to be null; passing "?" there would make the
    // conversion fail.
    const char* defaultChar = codePage == CP_UTF8 ? nullptr : "?";
    const int n = WideCharToMultiByte(codePage, 0, wide.data(), len(wide.size()), nullptr, 0, defaultChar, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(codePage, 0, wide.data(), len(wide.size()), out.data(), n, defaultChar, nullptr);
    return out;
}

bool isModifier(WORD vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_LWIN:
        case VK_RWIN:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::wstring utf8ToWide(std::string_view utf8) { return toWide(utf8, CP_UTF8); }
std::string wideToUtf8(std::wstring_view wide) { return fromWide(wide, CP_UTF8); }
std::string utf8ToCodePage(std::string_view utf8, unsigned codePage) {
    return codePage == CP_UTF8 ? std::string(utf8) : fromWide(toWide(utf8, CP_UTF8), codePage);
}
std::string codePageToUtf8(std::string_view bytes, unsigned codePage) {
    return codePage == CP_UTF8 ? std::string(bytes) : fromWide(toWide(bytes, codePage), CP_UTF8);
}

std::size_t incompleteUtf8Tail(std::string_view text) {
    // Look back over at most three continuation bytes for the lead byte.
    std::size_t back = 0;
    while (back < text.size() && back < 3 && (static_cast<unsigned char>(text[text.size() - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back == text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[text.size() - 1 - back]);
    const std::size_t want = utf8SeqLen(lead);
    // Text ending in E4 BD stops with back at 1 on E4; a sequence length of 3 exceeds the 2 bytes
    // present, so 2 is returned.
    return want > back + 1 ? back + 1 : 0;
}

std::vector<INPUT_RECORD> keyPresses(const std::deque<int>& keys) {
    std::string text;
    for (int k : keys) {
        if (k < 0 || k > 0xFF || k == 0x1B) continue;
        // Backspace comes as DEL from some consoles (and terminals behind
        // them): the line erases with it all the same.
        if (k == 0x7F) k = '\b';
        if (k < 0x20 && k != '\b' && k != '\t' && k != '\r' && k != '\n') continue;
        text += static_cast<char>(k == '\n' ? '\r' : k);
    }
    std::vector<INPUT_RECORD> out;
    // Converted as a whole, since one character may span several keys. Outside the basic plane it
    // becomes two records, one per surrogate.
    for (wchar_t ch : utf8ToWide(text)) {
        INPUT_RECORD r{};
        r.EventType = KEY_EVENT;
        KEY_EVENT_RECORD& k = r.Event.KeyEvent;
        k.bKeyDown = TRUE;
        k.wRepeatCount = 1;
        k.wVirtualKeyCode = ch == L'\r' ? VK_RETURN : ch == L'\b' ? VK_BACK : ch == L'\t' ? VK_TAB : 0;
        k.uChar.UnicodeChar = ch;
        out.push_back(r);
    }
    return out;
}

void KeyDecoder::feed(const KEY_EVENT_RECORD& key, std::deque<int>& keys) {
    const wchar_t ch = key.uChar.UnicodeChar;
    const bool altNumpad = !key.bKeyDown && key.wVirtualKeyCode == VK_MENU && ch != 0;
    // Key-ups leave before high_ is touched, so a release between two surrogate halves does not
    // part them.
    if (!key.bKeyDown && !altNumpad) return;
    if (ch == 0) {
        if (isModifier(key.wVirtualKeyCode)) return;
        for (WORD r = 0; r < (key.wRepeatCount ? key.wRepeatCount : 1); ++r) keys.push_back(KeyCode::Special);
        return;
    }
    if (ch >= 0xD800 && ch < 0xDC00) {
        high_ = ch;
        return;
    }
    std::wstring text;
    if (ch >= 0xDC00 && ch < 0xE000) {
        if (!high_) return;  // half a character: nothing to show
        text = {high_, ch};
    } else {
        text = {ch};
    }
    // Cleared after an ordinary character too, so a stale first half cannot join a later second
    // half.
    high_ = 0;
    const std::string bytes = wideToUtf8(text);
    // The whole byte sequence repeats, not each byte: é held for two gives C3 A9 C3 A9.
    for (WORD r = 0; r < (key.wRepeatCount && !altNumpad ? key.wRepeatCount : 1); ++r)
        for (char b : bytes) keys.push_back(static_cast<unsigned char>(b));
}
