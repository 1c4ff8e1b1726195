// Chapter 2 opens at the zoo gate: the chapter reset, the zoo's rule sheet and
// the keyword game, where five typed words may decode what the rules mean.
#include <array>
#include <string>
#include <string_view>

#include "chapter2/chapter2.hpp"

namespace {

struct Keyword {
    std::string_view word;
    std::string_view reply;
};

// Tried in this order; a typed word must equal one of them exactly, or one
// of its translations (see keywordTyped).
// TRANSLATORS: the four keywords are what the player types; a translation
// may give several forms separated by '/'.
constexpr std::array<Keyword, 4> kKeywords{{
    {N_("一定"), N_("这也许......也是规则的一部分？")},
    {N_("所有"), N_("所有......人也算动物吧？")},
    {N_("杀人"), N_("万一......杀的不是人呢？毕竟......人也算动物，是吧？")},
    {N_("没有"), N_("动物园没有，假如......这里根本就不是动物园呢？")},
}};

constexpr int kAttempts = 5;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Console::hl(static_cast<unsigned char>(a[i])) != Console::hl(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The Simplified keyword is taken in every language; a translated game also
// takes each form its catalog gives, in either letter case, blanks around it
// ignored.
bool keywordTyped(const Speech& speech, std::string_view typed, std::string_view keyword) {
    if (typed == keyword) return true;
    const std::string_view forms = speech.tr(keyword);
    if (forms == keyword) return false;
    const std::string_view word = trimmed(typed);
    for (std::size_t at = 0; at <= forms.size();) {
        std::size_t end = forms.find('/', at);
        if (end == std::string_view::npos) end = forms.size();
        const std::string_view form = trimmed(forms.substr(at, end - at));
        if (!form.empty() && sameLetters(word, form)) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

Scene chapter2(Game& g) {
    Console& c = g.con;
    g.st.resetChapter2();
    // No start: the title goes under whatever the last screen showed, and the
    // typing sound stays as the caller left it until the first pause.
    c.CoutStr("第二章 动物园怪谈");
    c.inal();
    c.CoutStr("你来到了一个动物园门口。");
    c.CoutStr("常年看规则怪谈的的你十分熟悉这个怪谈。");
    c.CoutStr("你认为这是来送分的。");
    c.inal();
    c.CoutStr("但......");
    c.inal();
    c.CoutStr("真的是这样吗？");
    c.inal();
    return {cp2paper1};
}

Scene cp2paper1(Game& g) {
    Console& c = g.con;
    auto red = [&c](std::string_view line) {
        c.SetColor(Color::Red);
        c.CoutStr(line);
        c.SetColor(Color::DefaultColor);
    };
    c.CoutStr("规则漂浮在你身前。");
    c.CoutStr("动物园规则：");
    c.CoutStr("欢迎游客来到全市最大的动物园！");
    c.CoutStr("我们拥有全市的所有动物！任你观赏！");
    c.CoutStr("相信您在游览过程中，一定会全程带着微笑！");
    c.CoutStr("但是，为了您有一个愉快的游览过程，请遵守本规则：");
    c.CoutStr("1.动物园没有兔子。");
    c.CoutStr("2.必要时刻，你可以牺牲任何动物。");
    c.CoutStr("3.不能杀人。");
    c.CoutStr("4.本动物园没有海洋馆。");
    red(N_("5.请保证你是人，无论外貌或是心里。"));
    c.CoutStr("6.狮子只有4头，如果您发现了5头，请请求工作人员帮助。");
    c.CoutStr("7.当你遇到无法解决的问题时，请向天空大声喊：“帮帮我，Dudu先生！”");
    red(N_("8.你只有1次机会。"));
    c.CoutStr("9.本动物园不出售与动物有关的任何东西。");
    red(N_("10.终焉时......"));
    c.inal();
    c.CoutStr("你看完了规则。");
    c.CoutStr("不知何时，大门已经在你身后了。");
    c.CoutStr("想办法离开这里，或是......");
    c.CoutStr("找出这里隐藏的真相。");
    c.inal();
    return {check};
}

Scene check(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("特殊玩法：规则解密。");
    c.CoutStr("请输入关键二字词，解密后将获得一些信息。（五次机会）");
    c.CoutStr("解密或许有利于后面的选择。");
    c.inal();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        c.start();
        c.CoutStr("请输入关键词。");
        // The typing sound plays on while the player types.
        const std::string word = c.word();
        for (const Keyword& k : kKeywords) {
            if (!keywordTyped(c.speech(), word, k.word)) continue;
            c.CoutStr(k.reply);
            if (k.word == "一定") g.st.thing[Ch2::MaySmile] = 1;  // the booth will take a smile
            break;
        }
        c.inal();
    }
    return {cp2ch1};
}
