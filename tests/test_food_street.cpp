// T3, the food street: the corridor, the family, the mouth, the false exit
// and B's note.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chapter1/chapter1.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

const std::set<SceneFn> kStreet = {&chos4, &chos5, &chos6, &chos7, &chos8, &paper1};

struct FoodStreet : ::testing::Test {
    Harness h;
    Game& g = *h.game;
    State& s = h.st;
    FoodStreet() {
        s.bs = 200;
        s.resetChapter1();
    }
    // Walks the street with `keys` from `first` and hands back the first
    // scene off the street; every key must be used on the way.
    Scene walk(SceneFn first, const std::string& keys) {
        h.p.keys(keys);
        Scene at{first};
        while (kStreet.contains(at.fn)) at = at.fn(g);
        EXPECT_FALSE(h.p.inputLeft()) << "keys left over";
        return at;
    }
    SceneFn step(SceneFn scene, const std::string& keys) { return h.step(scene, keys); }
};

const std::string kFamily =
    "你遇见了你的亲人。\n这是如此巧合，使你信不了一点。\n"
    "他们呼唤着你：快走，孩子，我知道这个啥啥商场给了一堆规则，可这都是迷信啊！\n"
    "我们找到出口了，你想在里面过夜吗？\n";

}  // namespace

TEST_F(FoodStreet, TheShopsOfferFoodTheWayBackAndTheWayOn) {
    EXPECT_EQ(step(chos4, "xa"), &end2);
    EXPECT_EQ(h.p.screen,
              "\f你深入了这一楼。\n两旁有很多食品店，大多都是罐头食品，你决定：\nA.带一点走\nB.回去\nC.继续向前\n");
    EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3"}));
    EXPECT_EQ(step(chos4, "b"), &Level3);
    EXPECT_EQ(step(chos4, "C"), &chos5);
}

// Deeper in, the corridor looks darker or brighter by danger, and the shop
// search is offered only while danger is at most 1.
TEST_F(FoodStreet, DeeperInDependsOnDanger) {
    struct Case {
        int danger;
        bool bright;
        bool search;
    };
    for (Case c : {Case{-1, false, true}, Case{0, false, true}, Case{1, false, true}, Case{2, false, false},
                   Case{4, false, false}, Case{5, true, false}}) {
        Harness t;
        t.st.bs = 200;
        t.st.danger = c.danger;
        t.p.keys(c.search ? "c" : "cb");  // an unoffered C is ignored
        EXPECT_EQ(chos5(*t.game).fn, c.search ? &chos6 : &chos4) << c.danger;
        EXPECT_FALSE(t.p.inputLeft());
        // Added below the shops: no clear, no media command.
        EXPECT_EQ(t.p.screen, std::string("你愈发深入了这一楼。\n") +
                                  (c.bright ? "你觉得前方愈发光明。\n" : "你觉得前方愈发黑暗。\n") +
                                  "你决定：\nA.继续向前\nB.回去\n" + (c.search ? "C.搜索一下\n" : ""))
            << c.danger;
        EXPECT_TRUE(t.p.mediaLog.empty());
    }
    EXPECT_EQ(step(chos5, "a"), &chos7);
}

TEST_F(FoodStreet, TheMouthSendsThePlayerRunningBackToT3) {
    for (char key : {'a', 'B', 'c'}) {
        Harness t;
        t.st.bs = 200;
        t.st.danger = 4;
        t.st.jl = 2;
        t.p.keys(std::string(1, 'x') + key);
        EXPECT_EQ(chos7(*t.game).fn, &Level3) << key;
        EXPECT_FALSE(t.p.inputLeft());
        EXPECT_EQ(t.st.danger, 8);
        EXPECT_EQ(t.st.jl, -1);  // no limit here: the next floor turn decides
        EXPECT_EQ(t.p.screen,
                  "\f前方是一个巨物的嘴，你光看了一眼，便冷汗直流。你决定：\nA.快跑！\nB.快跑！\nC.快跑！\n"
                  "你一口气跑回了T3。\n");
        EXPECT_EQ(t.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3"}));
    }
}

TEST_F(FoodStreet, TheLightAtTheEndIsAFalseExit) {
    for (char key : {'A', 'b', 'C'}) {
        Harness t;
        t.st.bs = 200;
        t.st.danger = 5;
        t.p.keys(std::string(1, key));
        EXPECT_EQ(chos7(*t.game).fn, &end3) << key;
        EXPECT_EQ(t.st.danger, 5);
        EXPECT_EQ(t.st.jl, 20);
        EXPECT_EQ(t.p.screen,
                  "\f啊！瞧瞧我看见了什么！出口！我来了！你决定：\nA.出去！\nB.出去！\nC.出去！\n"
                  "作者提示：玩过脑叶公司吗？经典3选1，你说结局是啥？\n");
    }
}

TEST_F(FoodStreet, TheFamilyWaitsUntilLeftBehind) {
    EXPECT_EQ(step(chos6, "dC"), &chos7);  // following them
    EXPECT_EQ(s.danger, 4);
    EXPECT_EQ(s.thing[Ch1::FamilyWaits], -1);
    EXPECT_EQ(h.p.lastScreen(), kFamily +
                                    "你翻找着一家店铺里的东西，可是什么都没有。\n亲人的喊声使你心烦意乱。\n"
                                    "你决定：\nA.回去。\nB.继续找。\nC.跟着家人去寻找出口。\n");

    EXPECT_EQ(step(chos6, "a"), &chos4);
    EXPECT_EQ(s.thing[Ch1::FamilyWaits], 0);
    EXPECT_EQ(step(chos6, "cb"), &chos8);  // gone: C is no longer taken
    EXPECT_EQ(h.p.lastScreen(), "你翻找着一家店铺里的东西，可是什么都没有。\n你决定：\nA.回去。\nB.继续找。\n");
    EXPECT_EQ(s.danger, 4);

    s.thing[Ch1::FamilyWaits] = -1;
    EXPECT_EQ(step(chos6, "B"), &chos8);
    EXPECT_EQ(s.thing[Ch1::FamilyWaits], 0);
}

// From danger 0 the family leads to the mouth; once danger is above 4 every
// walk to the end of the corridor meets the false exit.
TEST_F(FoodStreet, FollowingTheFamilyFromDangerZero) {
    EXPECT_EQ(walk(chos4, "ccca").fn, &Level3);
    EXPECT_EQ(s.danger, 8);
    EXPECT_EQ(s.jl, 17);
    EXPECT_EQ(s.thing[Ch1::FamilyWaits], -1);
    EXPECT_TRUE(inOrder(h.p.screen, {"你觉得前方愈发黑暗。", "你遇见了你的亲人。", "巨物的嘴"}));

    EXPECT_EQ(walk(chos4, "ccaa").fn, &end3);  // C is not offered at 8
    EXPECT_TRUE(inOrder(h.p.screen, {"你觉得前方愈发光明。", "出口！我来了！"}));
}

TEST_F(FoodStreet, FollowingTheFamilyFromDangerOneIsTheFalseExit) {
    s.danger = 1;
    EXPECT_EQ(walk(chos5, "ccb").fn, &end3);
    EXPECT_EQ(s.danger, 5);
}

TEST_F(FoodStreet, TheNoteIsFoundReadAndCarried) {
    s.thing[Ch1::FamilyWaits] = 0;
    EXPECT_EQ(walk(chos6, "baabab").fn, &Level3);
    EXPECT_EQ(s.thing[Ch1::NoteCarried], -1);
    EXPECT_EQ(s.jl, 19);  // one find, one cost
    EXPECT_TRUE(inOrder(h.p.screen, {"\f你翻出了一张纸条，纸条埋的很深，使你找了很久。\n纸条看起来有些陈旧，你决定：\n"
                                     "A.读读看。\nB.收起来。\nC.丢了。\n",
                                     "\f某人的“信物”\n", "\f你翻找着一家店铺里的东西", "\f什么也没有。\n\f你翻找着"}));
}

TEST_F(FoodStreet, TheNoteReadsInFullAndOnlyAPutsItAway) {
    EXPECT_EQ(step(paper1, "bcA"), &chos6);
    EXPECT_EQ(
        h.p.screen,
        "\f某人的“信物”\n"
        "听好了，不知何处的OIER，我不知你是怎么来到的IOI，但是，我将向你说一些内容，你可能无法理解或者怀疑，但是我希望"
        "你相信。\n"
        "先自我介绍一下，我叫本杰明，他们都叫我“B”，这个地方的“管理者”是一个仿照“C”制作的机器人，名叫“Angela”。\n"
        "这里的所有人都被Angela控制了，所以以后出现的“我”都是被他控制的。\n"
        "红色的规则，呃，不如说是血色的规则是我写的，当然，也有可能是Angela用我的血写的，只有我的血有这个能力......\n"
        "真正的出口在T6，希望你能相信我。\n"
        "真正的出口在T1，希望你能相信我。\n"
        "注意你的“危险值”，他不会显示，但当你做出错误的选择时，他会累加，你可以到Leavl2消除。\n"
        "最后，希望你能找到Angela，这里，是逃不出去的......\n"
        "这些话可能被篡改，注意分辨。\n"
        "A.收起来。\n");
    EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3"}));
}

TEST_F(FoodStreet, AThrownNoteIsFoundAgainAtAnotherCost) {
    EXPECT_EQ(step(chos8, "c"), &chos6);
    EXPECT_EQ(s.thing[Ch1::NoteCarried], 0);
    EXPECT_EQ(step(chos8, "b"), &chos6);
    EXPECT_EQ(s.thing[Ch1::NoteCarried], -1);
    EXPECT_EQ(s.jl, 18);
}

// With the note carried the deep search flashes one line and moves on
// without waiting for a key or costing energy.
TEST_F(FoodStreet, SearchingDeepWithTheNoteFlashesNothing) {
    s.thing[Ch1::NoteCarried] = -1;
    Scene next{};
    EXPECT_NO_THROW(next = chos8(g));  // no keys queued: a wait would throw
    EXPECT_EQ(next.fn, &chos6);
    EXPECT_EQ(h.p.screen, "\f什么也没有。\n");
    EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3"}));
    EXPECT_EQ(s.jl, 20);
    EXPECT_EQ(s.thing[Ch1::NoteCarried], -1);
}

namespace {

// From the speed prompt (speed 0) through the prologue, the mall's door and
// its first floor, T2.
constexpr const char* kToTheMall = "0 b        b";

}  // namespace

TEST(FoodStreetWalkthrough, TakingTheCannedFoodIsEndTwo) {
    Harness h;
    h.p.keys(kToTheMall);
    h.p.keys(
        "c"
        "a"
        "a"
        "b");  // down to T3, into the street, take food, quit
    EXPECT_EQ(h.run({gameMain}), RunEnd::Exited);
    EXPECT_FALSE(h.p.inputLeft());
    EXPECT_EQ(h.st.allend[2], 1);
    EXPECT_TRUE(inOrder(h.p.screen, {"美食街", "\f你深入了这一楼。", "A.带一点走",
                                     "\f你带走了食物，可是，过了一会，你身上出现了食物中毒的症状，你死了。"}));
}

TEST(FoodStreetWalkthrough, TheFamilyThenTheMouthThenTheFalseExitIsEndThree) {
    Harness h;
    h.p.keys(kToTheMall);
    h.p.keys(
        "c"
        "acc"
        "c"
        "a");  // T3, deeper, search, follow the family, run from the mouth
    h.p.keys(
        "ac"
        "a"
        "a"
        "b");  // back in: brighter now, the exit, quit
    EXPECT_EQ(h.run({gameMain}), RunEnd::Exited);
    EXPECT_FALSE(h.p.inputLeft());
    EXPECT_EQ(h.st.allend[3], 1);
    EXPECT_EQ(h.st.danger, 8);
    EXPECT_TRUE(inOrder(h.p.screen, {"你觉得前方愈发黑暗。", "我们找到出口了，你想在里面过夜吗？", "巨物的嘴",
                                     "你一口气跑回了T3。\n\f", "美食街", "你觉得前方愈发光明。", "出口！我来了！",
                                     "\f你死了。走得很安详。\nEND 3:美好的死亡......吗？\n"}));
}
