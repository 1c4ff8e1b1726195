// Chapter 2's opening: the chapter reset, the title under the last screen, the
// zoo's rule sheet and the keyword game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chapter1/chapter1.hpp"
#include "chapter2/chapter2.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

const std::string kPause = "请按任意键继续. . .";

// The screen cut at every clear.
std::vector<std::string> screens(const std::string& all) {
    std::vector<std::string> out(1);
    for (char ch : all) {
        if (ch == '\f')
            out.emplace_back();
        else
            out.back() += ch;
    }
    return out;
}

int count(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (auto pos = hay.find(needle); pos != std::string::npos; pos = hay.find(needle, pos + needle.size())) ++n;
    return n;
}

}  // namespace

TEST(Zoo, ChapterStartClearsTheChapterAndKeepsTheRest) {
    Harness h;
    State& s = h.st;
    s.thing.fill(-1);
    s.thing[Ch1::BFavour] = 2;
    s.thing[Ch1::DoorsKicked] = 2;
    s.danger = 9;
    s.sw = 3;
    s.has = 1;
    s.tim = 2130;
    s.bsd = 4;
    s.jl = 3;
    s.day = 2;
    s.cs = 1;
    s.amlhas = 3;
    s.level = 6;
    s.cn = 7;
    s.allend[15] = 1;
    s.cj[5] = 1;
    s.num = 164212420;
    s.bs = 200;
    s.maxchapter = 1;
    EXPECT_EQ(h.run({chapter2}), RunEnd::InputEnded);  // stopped at the title's pause

    for (std::size_t i = 0; i < s.thing.size(); ++i) EXPECT_EQ(s.thing[i], 0) << "thing " << i;
    EXPECT_EQ(s.danger, 0);
    EXPECT_EQ(s.sw, 0);
    EXPECT_EQ(s.has, 0);
    EXPECT_EQ(s.tim, 800);
    EXPECT_EQ(s.bsd, 20);
    EXPECT_EQ(s.jl, 20);
    EXPECT_EQ(s.day, 0);
    EXPECT_EQ(s.maxchapter, 2);

    EXPECT_EQ(s.cs, 1);
    EXPECT_EQ(s.amlhas, 3);
    EXPECT_EQ(s.level, 6);
    EXPECT_EQ(s.cn, 7);
    EXPECT_EQ(s.allend[15], 1);
    EXPECT_EQ(s.cj[5], 1);
    EXPECT_EQ(s.num, 164212420);
    EXPECT_EQ(s.bs, 200);
}

TEST(Zoo, ChapterStartRaisesTheHighestChapterToTwoButNeverLowersIt) {
    struct Case {
        int before, after;
    };
    for (Case c : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{3, 3}, Case{-4, 2}}) {
        Harness h;
        h.st.bs = 200;
        h.st.maxchapter = c.before;
        h.run({chapter2});
        EXPECT_EQ(h.st.maxchapter, c.after) << "from " << c.before;
    }
}

TEST(Zoo, TitleGoesUnderTheEndingThenTheRuleSheetWithItsRedLines) {
    Harness h;
    h.st.bs = 200;
    h.p.keys("C");                                  // the true ending's next chapter
    h.p.keys("      ");                             // four pauses of the opening, two of the rule sheet
    EXPECT_EQ(h.run({end15}), RunEnd::InputEnded);  // at the keyword game's first pause

    const auto s = screens(h.p.screen);
    ASSERT_EQ(s.size(), 8u);
    // The ending screen is not cleared: the title follows its options.
    EXPECT_TRUE(inOrder(s[0], {"恭喜玩家获得成就：斩断循环之人。\n", "呵......游戏吗......又是谁的呢？\n",
                               "A.重新开始。\nB.退出游戏。\nC.下一章。\n第二章 动物园怪谈\n" + kPause + "\n"}));
    EXPECT_EQ(s[1], "你来到了一个动物园门口。\n常年看规则怪谈的的你十分熟悉这个怪谈。\n你认为这是来送分的。\n" +
                        kPause + "\n");
    EXPECT_EQ(s[2], "但......\n" + kPause + "\n");
    EXPECT_EQ(s[3], "真的是这样吗？\n" + kPause + "\n");
    EXPECT_EQ(s[4],
              "规则漂浮在你身前。\n"
              "动物园规则：\n"
              "欢迎游客来到全市最大的动物园！\n"
              "我们拥有全市的所有动物！任你观赏！\n"
              "相信您在游览过程中，一定会全程带着微笑！\n"
              "但是，为了您有一个愉快的游览过程，请遵守本规则：\n"
              "1.动物园没有兔子。\n"
              "2.必要时刻，你可以牺牲任何动物。\n"
              "3.不能杀人。\n"
              "4.本动物园没有海洋馆。\n"
              "{c 4}5.请保证你是人，无论外貌或是心里。\n{c 7}"
              "6.狮子只有4头，如果您发现了5头，请请求工作人员帮助。\n"
              "7.当你遇到无法解决的问题时，请向天空大声喊：“帮帮我，Dudu先生！”\n"
              "{c 4}8.你只有1次机会。\n{c 7}"
              "9.本动物园不出售与动物有关的任何东西。\n"
              "{c 4}10.终焉时......\n{c 7}" +
                  kPause + "\n");
    EXPECT_EQ(s[5],
              "你看完了规则。\n不知何时，大门已经在你身后了。\n想办法离开这里，或是......\n找出这里隐藏的真相。\n" +
                  kPause + "\n");
    EXPECT_EQ(s[6], "");  // the keyword game opens with its own clear
    EXPECT_EQ(
        s[7],
        "特殊玩法：规则解密。\n请输入关键二字词，解密后将获得一些信息。（五次机会）\n解密或许有利于后面的选择。\n" +
            kPause);

    // No media before the title's pause: the sound stays as the ending left it.
    std::vector<std::string> want;
    for (int i = 0; i < 6; ++i) {
        want.emplace_back("pause 打字.mp3");
        want.emplace_back("resume 打字.mp3");
    }
    want.emplace_back("resume 打字.mp3");
    want.emplace_back("pause 打字.mp3");
    EXPECT_EQ(h.p.mediaLog, want);
}

TEST(Zoo, EachKeywordGetsItsReplyAndOnlyTheExactWordCounts) {
    struct Case {
        const char* word;
        const char* reply;  // "" for none
        int thing1;
    };
    const Case cases[] = {
        {"一定", "这也许......也是规则的一部分？", 1},
        {"所有", "所有......人也算动物吧？", 0},
        {"杀人", "万一......杀的不是人呢？毕竟......人也算动物，是吧？", 0},
        {"没有", "动物园没有，假如......这里根本就不是动物园呢？", 0},
        {"一定。", "", 0},
        {"一定一定", "", 0},
        {"所有人", "", 0},
        {"没", "", 0},
        {"yiding", "", 0},
    };
    for (const Case& c : cases) {
        Harness h;
        h.st.bs = 200;
        h.p.keys(" ");  // the game's opening pause
        h.p.keys(std::string(c.word) + "\n ");
        EXPECT_EQ(h.run({check}), RunEnd::InputEnded);  // the second attempt finds no input
        const auto s = screens(h.p.screen);
        ASSERT_EQ(s.size(), 6u) << c.word;
        const std::string reply = *c.reply ? std::string(c.reply) + "\n" : "";
        EXPECT_EQ(s[3], "请输入关键词。\n" + reply + kPause + "\n") << c.word;
        EXPECT_EQ(h.st.thing[Ch2::MaySmile], c.thing1) << c.word;
    }
}

TEST(Zoo, FiveAttemptsAlwaysThenTheBoothWithTheSmileUnlockedByTheLastOne) {
    Harness h;
    h.st.bs = 200;
    h.p.keys(" ");
    h.p.keys("没有\n 所有\n x\n 没有\n 一定\n ");
    EXPECT_EQ(h.run({check}), RunEnd::InputEnded);  // waiting at the booth
    EXPECT_EQ(count(h.p.screen, "请输入关键词。"), 5);
    EXPECT_EQ(count(h.p.screen, "动物园没有，假如......这里根本就不是动物园呢？"), 2);
    EXPECT_EQ(h.st.thing[Ch2::MaySmile], 1);
    EXPECT_EQ(h.p.lastScreen(),
              "你眼前突然出现了一个售票口。\n为了获得票，你决定：\nA.您好，请问可以给我一张票吗？\n"
              "B.给他钱。\nC.给他一巴掌。\nD.给他笑一个。\n");
    EXPECT_FALSE(h.p.inputLeft());

    // The typing sound plays on while the player types each word.
    int words = 0;
    std::string lastMedia;
    for (const std::string& t : h.p.trace) {
        if (t.rfind("media ", 0) == 0) lastMedia = t;
        if (t.rfind("word ", 0) == 0) {
            ++words;
            EXPECT_EQ(lastMedia, "media resume 打字.mp3");
        }
    }
    EXPECT_EQ(words, 5);
}

TEST(Zoo, TwoWordsOnOneLineAreTwoAttempts) {
    Harness h;
    h.st.bs = 200;
    h.p.keys(" ");
    // Through a pipe the pause after the first reply takes the second blank;
    // the next prompt reads "所有" without a new line being typed.
    h.p.keys("一定  所有\n ");
    EXPECT_EQ(h.run({check}), RunEnd::InputEnded);
    const auto s = screens(h.p.screen);
    ASSERT_EQ(s.size(), 8u);  // each attempt: the pause's clear, then its own
    EXPECT_EQ(s[3], "请输入关键词。\n这也许......也是规则的一部分？\n" + kPause + "\n");
    EXPECT_EQ(s[5], "请输入关键词。\n所有......人也算动物吧？\n" + kPause + "\n");
    EXPECT_EQ(h.st.thing[Ch2::MaySmile], 1);
}

TEST(Zoo, ClosedInputGivesAnEmptyWordAndNoReply) {
    Harness h;
    h.st.bs = 200;
    h.p.keys(" ");
    EXPECT_EQ(h.run({check}), RunEnd::InputEnded);  // the pause after the empty word
    EXPECT_EQ(h.p.lastScreen(), "请输入关键词。\n" + kPause);
    EXPECT_NE(std::find(h.p.trace.begin(), h.p.trace.end(), "word "), h.p.trace.end());
    EXPECT_EQ(h.st.thing[Ch2::MaySmile], 0);
}
