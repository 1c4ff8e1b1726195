/*
 * Builds one line from raw bytes: readLine cuts keys off the front of the shared buffer with
 * scanKey, adds or erases characters, and echoes each change so that line and screen stay in step.
 * Bytes after Enter stay in the buffer for the next reader. Word and whole-line erasing both go
 * through eraseLast, one character at a time.
 */
#include "platform/posix/line_editor.hpp"

#include "core/platform.hpp"
#include "platform/posix/key_decoder.hpp"
#include "platform/shared/typed_echo.hpp"

void LineEditor::eraseLast(std::string& line) {
    if (line.empty()) return;
    if (!gbk_) {
        echo_(eraseLastCharacter(line));
        return;
    }
    // GBK trail bytes look like ASCII: only a walk from the start finds
    // where the last character begins. A GBK character of two bytes is two
    // cells wide.
    std::size_t start = 0;
    // With ended true, scanKey never answers Incomplete, so each step moves on. For the bytes 61
    // B0 41, start is 0, then 1, which leaves two bytes to erase.
    for (std::size_t i = 0; i < line.size();) {
        start = i;
        i += scanKey(std::string_view(line).substr(i), true, true).length;
    }
    const std::size_t bytes = line.size() - start;
    line.erase(start);
    echo_(rubOut(bytes == 1 ? 1 : 2));
}

std::optional<std::string> LineEditor::readLine() {
    std::string line;
    // A negative key matches no byte.
    auto is = [](unsigned char c, int key) { return key >= 0 && c == key; };
    try {
        for (;;) {
            if (buf_.empty()) fill_(-1);
            KeyScan k = scanKey(buf_, gbk_, false);
            if (k.kind == KeyScan::Incomplete) {
                // New bytes mean a fresh scan; only a full wait without any takes the piece as it
                // stands.
                if (fill_(kRestOfKeyMicros)) continue;
                k = scanKey(buf_, gbk_, true);
            }
            const std::string bytes = buf_.substr(0, k.length);
            buf_.erase(0, k.length);
            if (k.kind == KeyScan::Sequence) continue;  // arrows and the like edit nothing
            if (k.kind == KeyScan::Char) {
                line += bytes;
                echo_(bytes);
                continue;
            }
            const auto c = static_cast<unsigned char>(bytes[0]);
            if (c == '\r' || c == '\n') {
                echo_("\n");
                return line + '\n';
            }
            if (c == 0x7F || c == 0x08 || is(c, keys_.erase)) {
                eraseLast(line);
            } else if (is(c, keys_.kill) || c == 0x15) {
                while (!line.empty()) eraseLast(line);
            } else if (is(c, keys_.werase) || c == 0x17) {
                while (!line.empty() && line.back() == ' ') eraseLast(line);
                while (!line.empty() && line.back() != ' ') eraseLast(line);
            } else if (is(c, keys_.eof) || c == 0x04) {
                // With text on the line, this key does nothing.
                if (line.empty()) return std::nullopt;
            } else if (c == '\t' || c >= 0x20) {
                // A tab becomes one space in both line and echo. UTF-8 characters also pass here,
                // byte by byte.
                const char shown = c == '\t' ? ' ' : static_cast<char>(c);
                line += shown;
                echo_(std::string_view(&shown, 1));
            }
        }
    } catch (const InputClosed&) {
        if (line.empty()) return std::nullopt;
        return line + '\n';
    }
}
