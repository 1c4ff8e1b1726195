// The ticket booth and the road: the seller's answers, the fork, the two-key
// answer, the ointment, the release and the way from the true ending to here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chapter1/chapter1.hpp"
#include "chapter2/chapter2.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

const std::string kPause = "请按任意键继续. . .";
// Kept as one block so that repeats can be counted by concatenation: two copies side by side mean
// the fork was printed again below the first, with no clear (\f) between them.
const std::string kFork =
    "你面前出现了两条路。\n左边的路写着：人走的。\n右边的路写着：动物走的。\n你决定：\n"
    "A.走左边\nB.走中间\nC.走右边\nD.回头\nE.原地不动\n";
// Only the recital itself, without the pause line after it, so the tests can both place it in a
// sequence and count how often it was given.
const std::string kRoadRules =
    "“恭...喜...指认成功！”天空缓缓传来这股声音。\n"
    "那售票员喜极而泣，他已经待了500年了。\n"
    "走之前，他给你口述了几条规则。\n"
    "1.路必须整点走。\n"
    "2.11:00~15:00是安全的，仅限你未违反规则时。\n"
    "3.没路的地方有路，路要在正确的时候走。\n"
    "4.动物园没人，动物园有人。\n"
    "5.更衣室在门口。\n"
    "6.正确的时间做正确的事。\n";

// Counts matches that do not overlap, since each search resumes after the end of the last match:
// "aa" in "aaaa" gives 2. The needle must not be empty, or the position would never advance and
// the loop would not end.
int count(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (auto pos = hay.find(needle); pos != std::string::npos; pos = hay.find(needle, pos + needle.size())) ++n;
    return n;
}

// The endings these scenes lead to, by their allend index.
int endingReached(const State& s) {
    // Returns the lowest index that is set, so a second ending in the same run would stay hidden.
    // Indices and printed numbers part ways after 18: END 19 is allend[20], and so on up to END 22
    // at allend[23].
    for (int i = 16; i <= 23; ++i)
        if (s.allend[i] == 1) return i;
    return 0;
}

}  // namespace

// Runs the booth twice, without and with the flag that offers the fourth answer. In the first run
// both cases of D are fed in, and the exact screen match shows that they are neither echoed nor
// acted on.
TEST(Booth, TheSmileIsOfferedAndTakenOnlyAfterTheKeyword) {
    {
        Harness h;
        h.st.bs = 200;
        h.p.keys("Dd");
        EXPECT_EQ(h.run({cp2ch1}), RunEnd::InputEnded);
        // No clear and no media: the booth follows the keyword game's screen with the sound on.
        EXPECT_EQ(h.p.screen,
                  "你眼前突然出现了一个售票口。\n为了获得票，你决定：\nA.您好，请问可以给我一张票吗？\n"
                  "B.给他钱。\nC.给他一巴掌。\n");
        EXPECT_TRUE(h.p.mediaLog.empty());
    }
    Harness h;
    h.st.bs = 200;
    // Set by hand here because the scene is entered directly; in the walkthrough below the flag is
    // gained by playing the keyword game.
    h.st.thing[Ch2::MaySmile] = 1;
    h.p.keys("d");
    EXPECT_EQ(h.run({cp2ch1}), RunEnd::InputEnded);
    EXPECT_TRUE(inOrder(h.p.screen, {"C.给他一巴掌。\nD.给他笑一个。\n\f你对着售票员笑了一个，随后往前走了一步。\n"}));
    // The smile scene waits with the typing sound playing.
    EXPECT_EQ(h.p.mediaLog, std::vector<std::string>{"resume 打字.mp3"});
    EXPECT_EQ(h.p.lastScreen(),
              "你对着售票员笑了一个，随后往前走了一步。\n“你笑尼玛呢？lz天天工作，你还笑，我CNM!”售票员对你说。\n"
              "你决定：\nA.不笑了。\nB.继续笑。\nC.你怎么能说脏话呢？这是不对的！\n");
}

// Each row starts one scene afresh, feeds it keys and checks the text right after the menu, the
// ending and cj[5]. The x in the first row is no option and must be skipped. The slap appears
// twice: with cj[5] at 0 an achievement line and its pause come first, which takes the extra space
// in the keys; with cj[5] at 1 the blow follows at once.
TEST(Booth, AnswersAtTheBoothAndTheSmile) {
    struct Case {
        Scene (*scene)(Game&);
        int cj5;
        const char* keys;
        std::string shows;  // what follows the scene's last option line
        int ending;         // allend index, 0 if none yet
        int cj5After;
    };
    const std::string slap = "“你TM敢骂我？”售票员十分生气，给了你一刀。\n";
    const Case cases[] = {
        {cp2ch1, 0, "xa", "\f“布什戈门，你TM装NM清高呢？给爷死！”售票员说。\n", 16, 0},
        {cp2ch1, 0, "B", "\f“布什戈门", 16, 0},
        {cp2ch1, 0, "c ", "获得成就：国粹学家。\n" + kPause + "\n\f\f" + slap, 17, 1},
        {cp2ch1, 1, "C", "\f" + slap, 17, 1},
        {cp2ch2, 0, "a", "\f售票员脸色好看了点，对你说：“票给你，快给劳资滚！”\n", 0, 0},
        {cp2ch2, 0, "b", "\f“你还笑是吧，给爷死！”售票员说。\n你被一刀捅死了。\nEND 18:真·笑死我了\n", 18, 0},
        {cp2ch2, 0, "C",
         "\f“布什戈门，你TM装NM清高呢？给爷死！”售票员说。\n你被售票员一刀秒了。\nEND 16:礼貌也会过时。\n", 16, 0},
    };
    for (const Case& c : cases) {
        Harness h;
        h.st.bs = 200;
        h.st.cj[5] = c.cj5;
        h.p.keys(c.keys);
        EXPECT_EQ(h.run({c.scene}), RunEnd::InputEnded) << c.keys;
        // Both menus end with their C line here, because the smile option is not enabled in these
        // cases. Joining that line and the expected text into one string leaves no room for other
        // output between them.
        const std::string lastOption = c.scene == cp2ch1 ? "C.给他一巴掌。\n" : "C.你怎么能说脏话呢？这是不对的！\n";
        EXPECT_TRUE(inOrder(h.p.screen, {lastOption + c.shows})) << c.keys << "\n" << h.p.screen;
        EXPECT_EQ(endingReached(h.st), c.ending) << c.keys;
        EXPECT_EQ(h.st.cj[5], c.cj5After) << c.keys;
    }
}

// The single space answers the pause after the ticket, and the script then runs out at the fork's
// question.
TEST(Booth, TheTicketThenTheFork) {
    Harness h;
    h.st.bs = 200;
    h.st.tim = 800;
    h.p.keys(" ");
    EXPECT_EQ(h.run({cp2ch3}), RunEnd::InputEnded);
    EXPECT_EQ(h.p.screen,
              "\f售票员脸色好看了点，对你说：“票给你，快给劳资滚！”\n你离开了售票口。\n现在，真正的考验开始了。\n"
              "Tip:本章难度较高，甚至大于第三章，如对通关方法有疑问，请询问作者@ketterby，谢谢。\n" +
                  kPause + "\n\f" + kFork);
    // The clock is a number read as hours and minutes, and printing the fork costs half an hour:
    // 800 becomes 830, and the next fork would make it 900, not 860.
    EXPECT_EQ(h.st.tim, 830);
}

// Left, middle and right all reach the same death. Only the middle adds a line and a pause first,
// hence the space in its keys.
TEST(Road, EveryWayForwardKills) {
    struct Case {
        const char* keys;
        std::string shows;
    };
    const Case cases[] = {
        {"a", kFork + "\f你一脚踏入虚空。\n你死了。\nEND 19:哪里有路？\n"},
        {"C", kFork + "\f你一脚踏入虚空。\n"},
        {"b ", kFork + "明知没路你还走，这不找死吗？\n" + kPause + "\n\f\f你一脚踏入虚空。\n"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.st.bs = 200;
        h.st.tim = 800;
        h.p.keys(c.keys);
        EXPECT_EQ(h.run({cp2ch4}), RunEnd::InputEnded) << c.keys;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test: whatever the ending screen prints after the expected text is left
        // unchecked.
        EXPECT_EQ(h.p.screen.rfind(c.shows, 0), 0u) << c.keys << "\n" << h.p.screen;
        EXPECT_EQ(h.st.allend[20], 1) << c.keys;
        EXPECT_EQ(h.st.tim, 830) << c.keys;
    }
}

// The has flag decides what turning back does: at 0 it leads to the seller again, at 1 it is
// refused and the fork is printed once more. Standing still reprints the fork in either case.
TEST(Road, StandingStillAndTurningBackPrintTheForkBelowAndMoveTheClock) {
    struct Case {
        int has;
        const char* keys;
        std::string screen;  // from the first fork on
        int tim;
    };
    // The clock follows the number of forks printed, not the keys pressed. "dEd" prints one on
    // entry and one after each key, four in all, so 800 goes through 830, 900 and 930 to 1000. In
    // "xD" the x is ignored and the D leaves, so one fork gives 830.
    const Case cases[] = {
        {0, "Ee", kFork + kFork + kFork, 930},
        {1, "D", kFork + "你无法后退了。\n" + kFork, 900},
        {1, "dEd", kFork + "你无法后退了。\n" + kFork + kFork + "你无法后退了。\n" + kFork, 1000},
        {0, "xD", kFork + "\f你又回到了售票员所在的地方。\n", 830},
    };
    for (const Case& c : cases) {
        Harness h;
        h.st.bs = 200;
        h.st.tim = 800;
        h.st.has = c.has;
        h.p.keys(c.keys);
        EXPECT_EQ(h.run({cp2ch4}), RunEnd::InputEnded) << c.keys;
        EXPECT_EQ(h.p.screen.rfind(c.screen, 0), 0u) << c.keys << "\n" << h.p.screen;
        EXPECT_EQ(h.st.tim, c.tim) << c.keys;
    }
}

// Tries 3 prefixes with 4 suffixes, each pair in a new game. BA moves on to the seller's doubt;
// the other eleven send the player back to the fork.
TEST(TwoKeyAnswer, OnlyIAmHumanIsAcceptedOfAllTwelvePairs) {
    const std::string menu =
        "前缀A:你\n前缀B:我\n前缀C:我们\n后缀A.是人。\n后缀B.是动物。\n后缀C.是人也是动物。\n后缀D."
        "不是人也不是动物。\n";
    for (char prefix : std::string("ABC")) {
        for (char suffix : std::string("ABCD")) {
            Harness h;
            h.st.bs = 200;
            h.st.tim = 800;
            h.p.keys(std::string{prefix, suffix});
            EXPECT_EQ(h.run({cp2ch5}), RunEnd::InputEnded);
            const std::string pair{prefix, suffix};
            // The accepted letters appear directly after the last option line, with no line break
            // before or after them, so the seller's reply continues on the same line.
            const std::string echo = menu + pair;
            if (pair == "BA") {
                EXPECT_EQ(
                    h.p.lastScreen(),
                    "你又回到了售票员所在的地方。\n售票员看到你，气不打一处来，对你说：“lz都放你走了，你还想干啥？”\n"
                    "你也许需要说点什么。\n特殊：双重选择：选择前缀与后缀，用两个字母表示。\n" +
                        menu +
                        "BA“你是人类？我凭什么相信你？”售票员有一瞬间的震惊，但很快平静下来。\n"
                        "快，再说点什么！\nA.那么，你是人类吗？\nB.我如果不是人，你早死了。\nC.(沉默)\n"
                        "D.我能看见规则。\nE.我是在浓雾中被传进来的。\n");
                // No fork is printed on this path, so the clock stands still.
                EXPECT_EQ(h.st.tim, 800);
            } else {
                EXPECT_TRUE(inOrder(h.p.lastScreen(),
                                    {echo + "“你想表达什么？”售票员不解地看向你，你被迫回到路口。\n" + kFork}))
                    << pair;
                EXPECT_EQ(h.st.tim, 830) << pair;  // the fork again, with its half hour
            }
            // The answer and the seller's words come with the sound paused.
            EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3"})) << pair;
        }
    }
}

// Keys that do not fit the current half of the answer must be read and dropped without a trace on
// the screen. D is a good probe: it is a valid suffix but no prefix.
TEST(TwoKeyAnswer, OnlyAcceptedKeysAreEchoedAndAsCapitals) {
    Harness h;
    h.st.bs = 200;
    // The \xE6 escape has to stay last in the literal, as a hex digit after it would be taken as
    // part of the escape.
    h.p.keys("Dd1x\xE6");  // none of these is a prefix
    h.p.keyAt(0, KeyCode::Special);
    h.p.keys("b");
    h.p.keys("eE?");  // nor a suffix
    h.p.keys("a");
    EXPECT_EQ(h.run({cp2ch5}), RunEnd::InputEnded);
    EXPECT_TRUE(inOrder(h.p.screen, {"后缀D.不是人也不是动物。\nBA“你是人类？"}));
    // Nothing is left over, so the rejected keys were really consumed and not left waiting for a
    // later question.
    EXPECT_FALSE(h.p.inputLeft());

    Harness h2;
    h2.st.bs = 200;
    h2.p.keys("cd");
    h2.run({cp2ch5});
    EXPECT_TRUE(inOrder(h2.p.screen, {"后缀D.不是人也不是动物。\nCD“你想表达什么？”"}));
}

// Four of the five replies end the game at allend[21], printed as END 20; only E goes on to the
// seller's story. The x after BA checks that this question skips unknown keys too.
TEST(TwoKeyAnswer, TheFogIsTheOnlyAnswerToTheSellersDoubt) {
    struct Case {
        char key;
        int ending;
    };
    for (Case c : {Case{'a', 21}, Case{'B', 21}, Case{'c', 21}, Case{'D', 21}, Case{'e', 0}}) {
        Harness h;
        h.st.bs = 200;
        // The explicit std::string matters: adding a char to a bare literal would move the pointer
        // instead of appending the key.
        h.p.keys(std::string("BAx") + c.key);
        EXPECT_EQ(h.run({cp2ch5}), RunEnd::InputEnded) << c.key;
        EXPECT_EQ(endingReached(h.st), c.ending) << c.key;
        if (c.ending)
            EXPECT_TRUE(inOrder(h.p.lastScreen(), {"你死了。\nEND 20:你是人类吗?\n"})) << c.key;
        else
            EXPECT_TRUE(inOrder(h.p.screen, {"E.我是在浓雾中被传进来的。\n\f售票员如释重负"}));
    }
}

TEST(Ointment, ApplyingItKillsAndRefusingLeadsToTheIdentification) {
    for (char key : {'A', 'b'}) {
        Harness h;
        h.st.bs = 200;
        h.p.keys(std::string(" x") + key);
        EXPECT_EQ(h.run({cp2ch6}), RunEnd::InputEnded);
        // The screen text begins with a clear at index 0, so the search starts at 1 to find the
        // second one; everything before it is the first screen.
        const auto first = h.p.screen.find('\f', 1);
        EXPECT_EQ(h.p.screen.substr(0, first),
                  "\f售票员如释重负:“啊，终于有人来了！”随后跌倒在地。\n你连忙扶起他，问他怎么了。\n"
                  "他告诉你，他是上一任挑战者，死亡后被发配到这里当售票员。\n"
                  "直到下一个挑战者到来，且他成功识别，他才能解放。如果错误，则永世都要留在这里。\n" +
                      kPause + "\n");
        EXPECT_TRUE(
            inOrder(h.p.screen, {"\f“小伙子，”售票员说，“我知道你肯定在想为什么我要刁难你，你照照镜子就知道了。”\n"
                                 "你拿起镜子，你一看镜子中的你，人都傻了，因为镜子里的你明明不是人！\n"
                                 "随后，那售票员递给你一个东西，说是涂了就没事了，你接了过来，决定：\n"
                                 "A.涂\nB.不涂\n\f"}));
        if (key == 'A') {
            EXPECT_TRUE(inOrder(h.p.lastScreen(), {"你死了。死因中毒。\nEND 21:陌生人的东西你也敢要？\n"}));
            EXPECT_EQ(endingReached(h.st), 22);
        } else {
            EXPECT_EQ(endingReached(h.st), 0);
            EXPECT_EQ(h.st.has, 1);  // cp2paper2 is waiting
        }
    }
}

// Enters the release scene directly and stops the seller. The has flag is already 1 by then, while
// cj[8], which goes with letting him go, stays 0.
TEST(Release, StoppingTheSellerIsEndingTwentyTwoAndHeHasNamedYouAnyway) {
    Harness h;
    h.st.bs = 200;
    h.p.keys("b");
    EXPECT_EQ(h.run({cp2paper2}), RunEnd::InputEnded);
    EXPECT_EQ(h.p.screen.substr(0, h.p.screen.find('\f', 1)),
              "\f“你很谨慎。这是我最后一次试探。官方！我要指认他是挑战者！”售票员先对你说了一句，随后朝天大喊。\n"
              "一阵沉默。\n你要做点什么吗？\nA.算了。\nB.阻止他。\n");
    EXPECT_EQ(h.st.has, 1);
    EXPECT_EQ(h.st.cj[8], 0);
    EXPECT_EQ(endingReached(h.st), 23);
    EXPECT_TRUE(
        inOrder(h.p.lastScreen(), {"“打断者......死......!”天空飘来一阵声音。\n你死了。\nEND 22:别打断我！\n"}));
}

TEST(Release, LettingHimGoRecitesTheRoadRulesAndTheLastPromptRepeatsThem) {
    Harness h;
    h.st.bs = 200;
    h.st.tim = 800;
    h.p.keys("a  ");  // let him; the achievement's pause; the rules' pause
    h.p.keys("xA ");  // forward: the passage again
    h.p.keys("b");    // back to the gate: the sky has the last word
    EXPECT_EQ(h.run({cp2paper2}), RunEnd::InputEnded);
    // One joined string, so the two recitals must follow each other exactly, with the same prompt
    // after each. Going forward repeats only the rules, which is why the achievement is counted
    // once and the rules twice below.
    EXPECT_TRUE(inOrder(h.p.screen, {"B.阻止他。\n获得成就：职业外交官\n" + kPause + "\n\f\f" + kRoadRules + kPause +
                                     "\n\f听完了规则，你决定：\nA.向前\nB.后退至大门口\n\f" + kRoadRules + kPause +
                                     "\n\f听完了规则，你决定：\nA.向前\nB.后退至大门口\n\f“打断者"}));
    EXPECT_EQ(count(h.p.screen, "获得成就：职业外交官"), 1);
    EXPECT_EQ(count(h.p.screen, kRoadRules), 2);
    EXPECT_EQ(h.st.cj[8], 1);
    EXPECT_EQ(h.st.tim, 900);  // half an hour per recital
    EXPECT_EQ(endingReached(h.st), 23);
}

TEST(Release, AnAchievementEarnedBeforeGivesNoLineAndNoPause) {
    Harness h;
    h.st.bs = 200;
    h.st.cj[8] = 1;
    // One space fewer than in the test above. If the achievement still paused, that pause would
    // take the space and the prompt after the rules would never be reached.
    h.p.keys("A ");
    EXPECT_EQ(h.run({cp2paper2}), RunEnd::InputEnded);
    EXPECT_TRUE(inOrder(h.p.screen, {"B.阻止他。\n\f" + kRoadRules + kPause + "\n\f听完了规则，你决定："}));
    EXPECT_EQ(count(h.p.screen, "获得成就"), 0);
}

// Plays one script from the chapter 1 ending to leaving the game, so each scene gets its state
// from the one before it and not from the test. It catches broken hand-overs that the single-scene
// tests cannot see.
TEST(Walkthrough, FromTheTrueEndingThroughTheZooToTheRoadRules) {
    Harness h;
    State& s = h.st;
    s.bs = 200;
    // As a finished chapter 1 leaves things.
    s.resetChapter1();
    // These leftovers are deliberately not zero, so that the start of chapter 2 has something to
    // clear: MathMasterOpen must go from -1 to 0 and the day from 2 to 0, while the level stays 1.
    s.thing[Ch1::FloorMemory] = -1;
    s.thing[Ch1::BFavour] = 2;
    s.thing[Ch1::SwordCarried] = -1;
    s.thing[Ch1::GunCarried] = -1;
    s.thing[Ch1::MathMasterOpen] = -1;
    s.thing[Ch1::ShieldCarried] = -1;
    s.thing[Ch1::BWaitsOnT4] = 0;
    // A value that would show up if it were kept: the two hours spent later would then end at 1630
    // and not at 1000.
    s.tim = 1430;
    s.day = 2;
    s.danger = 3;
    s.bsd = 7;
    s.jl = 5;
    s.level = 1;
    s.cn = 4;
    s.allend[9] = 1;

    h.p.keys("C");  // end15: next chapter
    h.p.keys(
        "    "
        "  "
        " ");                                           // opening, rule sheet, the game's rules
    // Each line break ends a word and the space after it answers the pause; the space is not part
    // of the next word.
    h.p.keys("所有\n 杀人\n 一定\n 没有\n 一定。\n ");  // five words, each with its pause
    // D works here only because the keyword game has just enabled the smile; nothing in this test
    // sets that flag.
    h.p.keys(
        "D"
        "a"
        " ");  // smile, stop smiling, the ticket
    h.p.keys(
        "E"
        "d");  // wait once, then turn back
    h.p.keys(
        "ba"
        "E");  // "I am human", came through the fog
    h.p.keys(
        " "
        "B");  // his story; refuse the ointment
    h.p.keys(
        "A"
        "  "
        "A"
        " ");  // let him; hear the rules twice
    // The first B goes back to the gate and brings the ending; the second picks leaving at the
    // ending's menu, so the run finishes as Exited and not by running out of keys.
    h.p.keys(
        "B"
        "B");  // stop him; leave the game
    EXPECT_EQ(h.run({end15}), RunEnd::Exited);
    // The script has to fit exactly: a leftover key would mean that some scene asked for fewer
    // keys than expected.
    EXPECT_FALSE(h.p.inputLeft());

    // These are landmarks in order, with other text allowed between them; only the pieces joined
    // within one string must be adjacent.
    EXPECT_TRUE(inOrder(
        h.p.screen, {
                        "C.下一章。\n第二章 动物园怪谈\n",
                        "{c 4}10.终焉时......\n{c 7}",
                        "所有......人也算动物吧？",
                        "万一......杀的不是人呢？",
                        "这也许......也是规则的一部分？",
                        "动物园没有，假如......",
                        "请输入关键词。\n" + kPause,
                        "D.给他笑一个。\n",
                        "你离开了售票口。\n",
                        kFork + kFork + "\f你又回到了售票员所在的地方。\n",
                        "BA“你是人类？",
                        "售票员如释重负",
                        "获得成就：职业外交官\n",
                        kRoadRules,
                        kRoadRules,
                        "B.后退至大门口\n\f“打断者......死......!”天空飘来一阵声音。\n你死了。\nEND 22:别打断我！\n",
                    }));
    EXPECT_EQ(s.maxchapter, 2);
    EXPECT_EQ(s.has, 1);
    EXPECT_EQ(s.thing[Ch2::MaySmile], 1);
    EXPECT_EQ(s.thing[Ch1::MathMasterOpen], 0);
    EXPECT_EQ(s.cj[7], 1);
    EXPECT_EQ(s.cj[8], 1);
    EXPECT_EQ(s.allend[15], 1);
    EXPECT_EQ(s.allend[23], 1);
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.day, 0);
    EXPECT_EQ(s.tim, 1000);  // two forks and two recitals from 08:00
}
