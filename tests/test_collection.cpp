// The collection kept between runs: its text, and what the game keeps, when,
// and what it says when the keeping place fails.
#include <gtest/gtest.h>

#include "chapter1/chapter1.hpp"
#include "chapter2/chapter2.hpp"
#include "core/collection.hpp"
#include "core/savecode.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

constexpr const char* kEmpty = "rulehorror collection 1\nendings\nachievements\nchapter 0\n";
constexpr const char* kSetAside = "收集记录已损坏，已另存为collection.txt.damaged-1，收集从空开始。\n";
constexpr const char* kNotKept = "收集记录无法保存，这次游戏的收集可能不会被保留。\n";

// A new start of the game with what the last one kept: the speed prompt
// (speed 0), its pause, then the menu's endings and achievements lists.
// `first`: the keys before the speed prompt.
std::string startAndShowLists(Harness& h, const Platform::Kept& kept, const char* first = "") {
    h.p.kept = kept;
    h.p.keys(first);
    h.p.keys(
        "0 a"
        "a "
        "b ");
    h.run({gameMain});
    return h.p.screen;
}

}  // namespace

TEST(Collection, TextRoundTripsEverythingItHolds) {
    Collection full;
    full.endings.fill(true);
    full.achievements.fill(true);
    full.endings[0] = full.achievements[0] = false;
    full.chapter = 2;
    Collection some;
    some.endings[19] = some.endings[20] = some.endings[23] = true;
    some.achievements[7] = true;
    some.chapter = 1;
    EXPECT_EQ(some.text(), "rulehorror collection 1\nendings 19 20 23\nachievements 7\nchapter 1\n");
    EXPECT_EQ(Collection{}.text(), kEmpty);
    for (const Collection& c : {full, some, Collection{}}) EXPECT_EQ(Collection::parse(c.text()), c);
    // A copy that went through a text-mode tool still reads.
    EXPECT_EQ(Collection::parse("rulehorror collection 1\r\nendings 19 20 23\r\nachievements 7\r\nchapter 1\r\n"),
              some);
}

TEST(Collection, ADamagedTextIsNotOne) {
    const std::string good = "rulehorror collection 1\nendings 1 5\nachievements 2\nchapter 1\n";
    ASSERT_TRUE(Collection::parse(good));
    std::string nul = "rulehorror collection 1\nendings 1";
    nul += '\0';
    nul += " 2\nachievements\nchapter 1\n";
    const std::vector<std::string> bads = {
        "",
        good.substr(0, good.size() - 1),  // cut short
        good.substr(0, good.find("chapter")),
        "rulehorror collection 2\nendings 1 5\nachievements 2\nchapter 1\n",  // a later version
        "rulehorror collection 1\nendings 1 24\nachievements 2\nchapter 1\n",
        "rulehorror collection 1\nendings 0\nachievements\nchapter 1\n",
        "rulehorror collection 1\nendings 1\nachievements 9\nchapter 1\n",
        "rulehorror collection 1\nendings -1\nachievements\nchapter 1\n",
        "rulehorror collection 1\nendings 1x\nachievements\nchapter 1\n",
        "rulehorror collection 1\nendings\nachievements\nchapter 3\n",
        "rulehorror collection 1\nendings\nachievements\nchapter 1 2\n",
        "rulehorror collection 1\nendings\nendings\nchapter 1\n",
        "rulehorror collection 1\nendings\nachievements\nchapter 1\nchapter 1\n",
        "rulehorror collection 1\nendings\nachievements\nlevel 1\n",
        "rulehorror collection 1\nendings\nachievements\n\n",
        nul,
    };
    for (const std::string& bad : bads) EXPECT_FALSE(Collection::parse(bad)) << bad;
}

// Kept before the wait: a player who closes the game at the ending screen
// has it in the next run.
TEST(Collection, AnEndingIsKeptBeforeTheScreenWaitsAndFoundByTheNextRun) {
    Harness first;
    first.p.keys("0 b");  // speed, pause, straight into the prologue
    first.run({gameMain});
    first.st.bs = 200;
    EXPECT_EQ(first.run({end3}), RunEnd::InputEnded);  // no key at the ending screen
    ASSERT_EQ(first.p.savedCollections.size(), 1u);
    EXPECT_EQ(first.p.savedCollections[0], "rulehorror collection 1\nendings 3\nachievements\nchapter 0\n");

    Harness next;
    const std::string shown = startAndShowLists(next, first.p.kept);
    EXPECT_NE(shown.find("END 3:美好的死亡......吗？——结局已达成。"), std::string::npos);
    EXPECT_NE(shown.find("END 4:不要太相信自己的直觉——结局未达成。"), std::string::npos);
    EXPECT_TRUE(next.p.savedCollections.empty());  // nothing new to keep
}

TEST(Collection, ChapterTwoEndingsTheSecretOneAchievementsAndTheChapterAreKept) {
    Harness first;
    first.p.keys("0 b");
    first.run({gameMain});
    first.st.bs = 200;
    first.st.maxchapter = 2;
    first.st.allend[19] = first.st.allend[23] = 1;
    first.st.cj[7] = first.st.cj[8] = 1;
    first.run({man});  // the menu's wait keeps them
    EXPECT_EQ(first.p.kept.text, "rulehorror collection 1\nendings 19 23\nachievements 7 8\nchapter 2\n");

    Harness next;
    const std::string shown = startAndShowLists(next, first.p.kept);
    EXPECT_TRUE(inOrder(shown, {"END -1:我是个SB！——结局已达成。", "END 22:别打断我！——结局已达成。",
                                "斩断循环之人——成就已完成。", "职业外交官——成就已完成。"}));
    EXPECT_EQ(next.st.maxchapter, 2);
}

// A loaded code sets the run's endings and chapter to what it carries, but
// the kept collection only ever grows: endings reached before are still there
// when the game starts again, and what the code adds is kept with them.
TEST(Collection, ALoadedCodeChangesTheRunButTheKeptCollectionOnlyGrows) {
    Harness first;
    first.p.keys("0 b");
    first.run({gameMain});
    first.st.bs = 200;
    first.st.cj[5] = 1;
    first.st.maxchapter = 2;
    first.p.keys("a");
    first.run({end1});
    first.p.keys("a");
    first.run({end3});
    const std::string reached = "rulehorror collection 1\nendings 1 3\nachievements 5\nchapter 2\n";
    ASSERT_EQ(first.p.kept.text, reached);

    Rng r;
    const std::string none = writeSaveCode(*std::make_unique<State>(), r, 7);
    auto carries9 = std::make_unique<State>();
    carries9->allend[9] = 1;
    carries9->maxchapter = 1;
    const std::string with9 = writeSaveCode(*carries9, r, 7);
    struct Case {
        std::string code;
        std::string keptAfter;
        const char* runShows;
    };
    for (const Case& c : {Case{none, reached, "END 9:生还之人——结局未达成。"},
                          Case{with9, "rulehorror collection 1\nendings 1 3 9\nachievements 5\nchapter 2\n",
                               "END 9:生还之人——结局已达成。"}}) {
        Harness load;
        load.p.kept = first.p.kept;
        load.p.keys(
            "0 a"
            "c" +
            c.code +
            "\n "
            "a "
            "b");  // load, the endings list, quit
        load.run({gameMain});
        // The run shows what the code carries.
        const std::string listed = load.p.screen.substr(load.p.screen.rfind("END 1:"));
        EXPECT_EQ(listed.rfind("END 1:不要破坏公物。——结局未达成。", 0), 0u) << listed.substr(0, 100);
        EXPECT_NE(listed.find("END 3:美好的死亡......吗？——结局未达成。"), std::string::npos);
        EXPECT_NE(listed.find(c.runShows), std::string::npos);
        EXPECT_EQ(load.p.kept.text, c.keptAfter);

        Harness again;
        const std::string shown = startAndShowLists(again, load.p.kept);
        EXPECT_NE(shown.find("END 1:不要破坏公物。——结局已达成。"), std::string::npos);
        EXPECT_NE(shown.find("END 3:美好的死亡......吗？——结局已达成。"), std::string::npos);
        EXPECT_EQ(again.st.maxchapter, 2);
        EXPECT_EQ(again.st.cj[5], 1);
    }
    // A refused code writes nothing.
    Harness refused;
    refused.p.kept = first.p.kept;
    refused.p.keys(
        "0 a"
        "c7 nonsense\n ");
    refused.run({gameMain});
    EXPECT_TRUE(refused.p.savedCollections.empty());
}

TEST(Collection, ADamagedOrUnreadableKeepIsSetAsideAndTheGameStartsEmptySayingSo) {
    for (const Platform::Kept& k : {Platform::Kept{Platform::Kept::Found, "rulehorror collection 1\nendings 3"},
                                    Platform::Kept{Platform::Kept::Unreadable, ""}}) {
        Harness h;
        const std::string shown = startAndShowLists(h, k, " ");
        EXPECT_EQ(shown.rfind(std::string(kSetAside) + "请按任意键继续. . .\n\f提示", 0), 0u) << shown.substr(0, 200);
        EXPECT_EQ(h.p.asides, 1);
        EXPECT_EQ(h.st.allend[3], 0);
        EXPECT_TRUE(h.p.savedCollections.empty());  // nothing gained yet
        h.st.allend[9] = 1;
        h.run({man});
        EXPECT_EQ(h.p.savedCollections.size(), 1u);
    }
}

TEST(Collection, ADamagedKeepThatCannotBeMovedIsNeverWrittenOver) {
    Harness h;
    h.p.asideName = "";
    const std::string shown = startAndShowLists(h, {Platform::Kept::Found, "garbage"}, " ");
    EXPECT_EQ(shown.rfind("收集记录已损坏，也无法移开，这次游戏的收集不会被保存。\n请按任意键继续. . .\n", 0), 0u);
    h.st.allend[9] = 1;
    h.run({end3});
    EXPECT_TRUE(h.p.savedCollections.empty());
    EXPECT_EQ(h.p.kept.text, "garbage");
    EXPECT_EQ(h.p.screen.find(kNotKept), std::string::npos);
}

TEST(Collection, AKeepThatCannotBeWrittenIsMentionedOnceAndTheGamePlaysOn) {
    Harness h;
    h.p.saveFails = true;
    h.p.keys("0 b");
    h.run({gameMain});
    h.st.bs = 200;
    EXPECT_EQ(h.step(end3, "a"), chapter0);
    h.p.keys("0 b");
    h.run({end6});
    EXPECT_TRUE(inOrder(h.p.screen, {"A.重新开始。\nB.退出游戏。\n", kNotKept}));
    const auto first = h.p.screen.find(kNotKept);
    EXPECT_EQ(h.p.screen.find(kNotKept, first + 1), std::string::npos);
    EXPECT_NE(h.p.screen.find("END 6:辟谷"), std::string::npos);
    // Once the disk takes it again, the whole collection is kept.
    h.p.saveFails = false;
    h.st.allend[9] = 1;
    h.run({man});
    EXPECT_EQ(h.p.kept.text, "rulehorror collection 1\nendings 3 6 9\nachievements\nchapter 0\n");
}
