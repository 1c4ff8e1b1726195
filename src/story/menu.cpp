// The main menu: the collection lists, credits, the save code and the chapter jump.
#include <iterator>
#include <string>
#include <string_view>

#include "chapter1/chapter1.hpp"
#include "chapter2/chapter2.hpp"
#include "core/savecode.hpp"
#include "story/story.hpp"

namespace {

constexpr std::string_view kThanks = N_("感谢您玩我的游戏！");
constexpr std::string_view kInvitation = N_("如果对后面的章节有想法或者想投角色的，欢迎到example.com私信ketterby!");

struct ListEntry {
    int index;               // 0 for a heading line
    std::string_view title;  // heading text, or the entry's title part
    bool hidden;             // unreached form shows "???" in place of the name
};

// Rows stand in display order, and index, not the printed number, selects the slot in allend: slot
// 19 is shown as END -1 and slot 20 as END 19. Renumbering a title must therefore leave its index
// alone.
constexpr ListEntry kEndings[] = {
    {0, N_("第一章结局："), false},
    {0, N_("坏结局："), false},
    {1, N_("END 1:不要破坏公物。"), false},
    {2, N_("END 2:是食物有问题吗？还是......没遵守规则呢？"), false},
    {3, N_("END 3:美好的死亡......吗？"), false},
    {4, N_("END 4:不要太相信自己的直觉"), false},
    {5, N_("END 5:认知滤网下，是什么呢？"), false},
    {6, N_("END 6:辟谷"), false},
    {7, N_("END 7:007加班"), false},
    {8, N_("END 8:不要作死"), false},
    {10, N_("END 10:密码错误"), false},
    {12, N_("END 12:真假难辨"), false},
    {14, N_("END 14:棋差一着"), false},
    {0, N_("好结局："), false},
    {9, N_("END 9:生还之人"), false},
    {11, N_("END 11:杀神"), false},
    {13, N_("END 13:职业侦探"), false},
    {0, N_("真结局："), false},
    {15, N_("END 15:斩断循环"), true},
    {0, N_("彩蛋结局："), false},
    {19, N_("END -1:我是个SB！"), true},
    {0, N_("第二章结局："), false},
    {0, N_("坏结局："), false},
    {16, N_("END 16:礼貌也会过时"), false},
    {17, N_("END 17:礼貌至极。"), false},
    {18, N_("END 18:真·笑死我了"), false},
    {20, N_("END 19:哪里有路？"), false},
    {21, N_("END 20:你是人类吗？"), false},
    {22, N_("END 21:陌生人的东西你也敢要？"), false},
    {23, N_("END 22:别打断我！"), false},
};

// Name k - 1 belongs to slot cj[k]: the fifth name, at position 4, is the one earnGuocuiXuejia
// grants through cj[5]. Reordering the names would attach them to other achievements.
constexpr std::string_view kAchievementNames[] = {
    N_("天命之子"), N_("我就是Dudu本人"), N_("你被骗了"),     N_("数学大师"),
    N_("国粹学家"), N_("*国警察"),        N_("斩断循环之人"), N_("职业外交官"),
};
// achievementsList indexes the names up to this count, so a missing name would be read past the
// end of the array and an extra one would never be listed.
static_assert(std::size(kAchievementNames) == Collection::kAchievements);

void endingsList(Game& g) {
    Console& c = g.con;
    int reached = 0;
    c.start();
    for (const ListEntry& e : kEndings) {
        std::string line;
        if (e.index == 0) {
            line = c.tr(e.title);
        } else if (g.st.allend[e.index] == 1) {
            ++reached;
            line = fillIn(c.tr("{0}——结局已达成。"), {c.tr(e.title)});
        } else if (e.hidden) {
            // The number stays, with the blanks after its colon; the name is hidden.
            const std::string_view title = c.tr(e.title);
            std::size_t cut = title.find(':') + 1;
            while (cut < title.size() && title[cut] == ' ') ++cut;
            line = fillIn(c.tr("{0}——结局未达成。"), {std::string(title.substr(0, cut)) + "???"});
        } else {
            line = fillIn(c.tr("{0}——结局未达成。"), {c.tr(e.title)});
        }
        c.typeLine(line);
    }
    // Heading rows never add to reached. The test is for equality, so a new ending row and
    // Collection::kEndings have to change together.
    if (reached == Collection::kEndings) {
        c.CoutStr("恭喜！当前全结局收集完成！");
        c.CoutStr(kThanks);
        c.CoutStr(kInvitation);
    }
    c.inal();
}

void achievementsList(Game& g) {
    Console& c = g.con;
    int done = 0;
    c.start();
    // Counts from 1 because the achievement slots do; slot 0 is not looked at here.
    for (int k = 1; k <= Collection::kAchievements; ++k) {
        std::string line;
        if (g.st.cj[k] == 1) {
            ++done;
            line = fillIn(c.tr("{0}——成就已完成。"), {c.tr(kAchievementNames[k - 1])});
        } else {
            // Number 7 is hidden by position, unlike the endings with their hidden flag, so this
            // test must follow that name if the list is reordered.
            line = fillIn(c.tr("{0}——成就未完成。"), {k == 7 ? "???" : c.tr(kAchievementNames[k - 1])});
        }
        c.typeLine(line);
    }
    if (done == Collection::kAchievements) {
        c.CoutStr("恭喜！当前全成就收集完成！");
        c.CoutStr(kThanks);
        c.CoutStr(kInvitation);
    }
    c.inal();
}

void load(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("请输入您的存档文件。");
    // The typing sound goes on while the player types. The word after a bad
    // seed is read all the same, and whatever else was typed on the code's
    // line is thrown away, so nothing of it is taken later as a key or a word.
    const std::string seed = c.word();
    // Two separate statements fix the order, seed first. As arguments of a single call the two
    // reads could happen in either order.
    const std::string code = c.word();
    const LoadResult r = readSaveCode(seed, code, g.st, g.rng);
    c.discardLine();
    // The message promises that nothing changed, so readSaveCode has to leave both g.st and g.rng
    // as they were whenever it returns something other than Loaded.
    if (r != LoadResult::Loaded) c.CoutStr("这不是有效的存档，什么都没有改变。");
    c.inal();
}

void credits(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("特别鸣谢：");
    c.CoutStr("@ketterby (写个自己不过分吧)完成了整个游戏的制作。");
    c.CoutStr("@lantern_moth 提出了中量游戏中存在的BUG。");
    c.CoutStr("@quiet_otter 提出了中量游戏中存在的BUG，写了游戏攻略。");
    c.CoutStr("@mossy_teapot 提出了大量游戏中存在的BUG（大贡献）。");
    c.CoutStr("@rain_on_tin 提出了中量游戏中存在的BUG。");
    c.CoutStr("@pixel_badger 写了游戏攻略。");
    c.CoutStr("@nine_lanterns 对游戏提出了优化建议，写了游戏的存档系统（重大贡献）。");
    c.CoutStr("所有游戏玩家。");
}

Scene save(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("存档已完成，即将退出游戏，再次开始游戏时输入下方字符串即可。");
    // The random generator goes into the code along with the progress, and load hands the same two
    // to readSaveCode, so what one side writes the other must take back.
    c.out(writeSaveCode(g.st, g.rng, c.calendarTime()));
    c.end();
    c.sleep(5000);
    // An empty Scene, as closing returns for leaving the game, not the way back to the menu.
    return {};
}

Scene jump(Game& g) {
    Console& c = g.con;
    c.CoutStr("请输入数字以跳至对应章节：");
    // The choices grow with maxchapter: 0 offers "0", 1 offers "01", and 2 or more offers "012".
    // Chapters not yet open are thus left out of the accepted keys, and the switch below does not
    // check again.
    std::string open = "0";
    if (g.st.maxchapter > 0) open += '1';
    if (g.st.maxchapter > 1) open += '2';
    switch (c.choice(open)) {
        case '1':
            return {chapter1};
        case '2':
            return {chapter2};
        default:
            return {chapter0};
    }
}

}  // namespace

// A, B and C return man itself, so the menu is printed afresh, after C with whatever state was
// loaded. E only leaves the switch, and the loop asks again without printing the options.
Scene man(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("主菜单");
    c.CoutStr("A.输出当前的结局。");
    c.CoutStr("B.输出当前的成就。");
    c.CoutStr("C.读档");
    c.CoutStr("D.退出");
    c.CoutStr("E.鸣谢名单");
    c.CoutStr("F.存档");
    c.CoutStr("G.跳章节");
    c.CoutStr("如果觉得好玩就关注ketterby吧！进度会在example.com的动态里实时更新。");
    c.end();
    for (;;) {
        switch (c.choice("ABCDEFG")) {
            case 'A':
                endingsList(g);
                return {man};
            case 'B':
                achievementsList(g);
                return {man};
            case 'C':
                load(g);
                return {man};
            case 'D':
                // Leads to chapter0 and does not end the program; of the menu's choices, F is the
                // one that returns an empty Scene.
                return {chapter0};
            case 'E':
                credits(g);  // back to the same wait, credits still on screen
                break;
            case 'F':
                return save(g);
            // G arrives here. A letter added to the choice string needs its own case above, or it
            // would open the chapter jump.
            default:
                return jump(g);
        }
    }
}
