/*
 * Converts text between UTF-8 and a GBK or Big5 codeset through iconv, and recognises the names of
 * those codesets. A codec holds one descriptor per direction; both directions run through convert,
 * which returns false when a byte was replaced or no descriptor could be opened.
 */
#include "platform/posix/charset.hpp"

#include <cctype>
#include <cerrno>
#include <string>

GbkCodec::GbkCodec(const char* codeset) : toGbk_(iconv_open(codeset, "UTF-8")), toUtf8_(iconv_open("UTF-8", codeset)) {}

GbkCodec::~GbkCodec() {
    if (toGbk_ != reinterpret_cast<iconv_t>(-1)) iconv_close(toGbk_);
    if (toUtf8_ != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf8_);
}

bool GbkCodec::convert(iconv_t cd, std::string_view in, std::string& out) {
    out.clear();
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        out.assign(in);
        return false;
    }
    // Puts the descriptor back in its initial state, so nothing of an earlier text carries over.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    bool clean = true;
    std::string src(in);
    char* inp = src.data();
    std::size_t inLeft = src.size();
    char buf[256];
    while (inLeft > 0) {
        char* outp = buf;
        std::size_t outLeft = sizeof buf;
        const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        out.append(buf, static_cast<std::size_t>(outp - buf));
        // E2BIG only means buf is full: its bytes are already appended, and the loop goes on from
        // inp.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Unconvertible or broken: show '?' and skip one byte.
            clean = false;
            out += '?';
            ++inp;
            --inLeft;
        }
    }
    return clean;
}

bool GbkCodec::toGbk(std::string_view utf8, std::string& out) { return convert(toGbk_, utf8, out); }

bool GbkCodec::toUtf8(std::string_view gbk, std::string& out) { return convert(toUtf8_, gbk, out); }

namespace {

// Drops '-' and '_' and raises case, so "euc-cn" compares as "EUCCN".
std::string squeezed(std::string_view codeset) {
    std::string up;
    for (char ch : codeset)
        if (ch != '-' && ch != '_') up += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return up;
}

}  // namespace

bool isGbkCodeset(std::string_view codeset) {
    const std::string up = squeezed(codeset);
    return up == "GBK" || up == "GB2312" || up == "GB18030" || up == "EUCCN" || up == "CP936";
}

bool isBig5Codeset(std::string_view codeset) {
    const std::string up = squeezed(codeset);
    return up == "BIG5" || up == "BIG5HKSCS" || up == "CP950";
}
