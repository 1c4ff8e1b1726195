#include "platform/posix/charset.hpp"

#include <cctype>
#include <cerrno>
#include <string>

GbkCodec::GbkCodec() : toGbk_(iconv_open("GBK", "UTF-8")), toUtf8_(iconv_open("UTF-8", "GBK")) {}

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

bool isGbkCodeset(std::string_view codeset) {
    std::string up;
    for (char ch : codeset)
        if (ch != '-' && ch != '_') up += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return up == "GBK" || up == "GB2312" || up == "GB18030" || up == "EUCCN" || up == "CP936";
}
