// Conversion between the game's UTF-8 texts and GBK, for terminals that speak GBK.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

class GbkCodec {
public:
    GbkCodec();
    ~GbkCodec();
    GbkCodec(const GbkCodec&) = delete;
    GbkCodec& operator=(const GbkCodec&) = delete;

    // Converts; a character the other side cannot hold becomes '?'. Returns
    // false if any did.
    bool toGbk(std::string_view utf8, std::string& out);
    bool toUtf8(std::string_view gbk, std::string& out);

private:
    static bool convert(iconv_t cd, std::string_view in, std::string& out);
    iconv_t toGbk_;
    iconv_t toUtf8_;
};

// True if the locale's character set (as nl_langinfo names it) is one of the
// GB family: GBK, GB2312, GB18030 or EUC-CN.
bool isGbkCodeset(std::string_view codeset);
