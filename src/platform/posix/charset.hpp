// Conversion between the game's UTF-8 texts and the double-byte character set
// of a terminal: GBK, or Big5 for a Traditional Chinese locale.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

class GbkCodec {
public:
    // codeset: what iconv calls the terminal's character set ("GBK", "BIG5"...).
    explicit GbkCodec(const char* codeset = "GBK");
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

// True for the Big5 family (BIG5, BIG5-HKSCS, CP950).
bool isBig5Codeset(std::string_view codeset);
