// Staff of the mall: who turns up when the player asks for help, what the
// player may ask, and what each kind of staff answers.
#include <initializer_list>
#include <string>
#include <string_view>

#include "chapter1/chapter1.hpp"
#include "story/story.hpp"

namespace {

// Who was met: the rules trust only blue staff, the blue chairman and the red
// president; everyone else wears the wrong colour. B hides behind "？？？".
enum StaffType { WrongColour = 0, BlueStaff = 1, BlueChairman = 2, RedPresident = 3, FigureB = 4 };

struct Encounter {
    int upTo;  // highest draw (mod 100) that meets this one
    std::string_view line1;
    std::string_view line2;  // empty when the staff says nothing
    int type;
};

const Encounter kEncounters[] = {
    {60, N_("你遇到了一名蓝衣IOI工作人员。"), N_("他向你询问：请问您需要帮助吗？"), BlueStaff},
    {70, N_("你遇到了一名蓝衣IOI委员会主席。"), {}, BlueChairman},
    {80, N_("你遇到了一名红衣IOI委员会会长。"), {}, RedPresident},
    {85, N_("你遇到了一名蓝衣IOI委员会会长。"), {}, WrongColour},
    {90, N_("你遇到了一名红衣IOI工作人员。"), N_("他向你询问：请问您需要帮助吗？"), WrongColour},
    {95, N_("你遇到了一名红衣IOI委员会主席。"), {}, WrongColour},
    {99, N_("你遇到了？？？"), {}, FigureB},
};

// The red president talks the player out of the toy sword.
void swordTrick(Game& g) {
    Console& c = g.con;
    g.st.cj[3] = 1;
    c.media(std::string("play ").append(kSwindleSound));
    c.CoutStr("你 被 骗 了！");
    c.CoutStr("你失去了玩具剑。");
    c.CoutStr("获得成就：你被骗了。");
    g.st.thing[Ch1::SwordCarried] = 0;
    c.inal();
    c.media(std::string("close ").append(kSwindleSound));
    c.media(std::string("play ").append(kTypingSound).append(" repeat"));
}

// The staff member falls, and half the mall with him.
Scene kill(Game& g, std::string_view weaponLine) {
    Console& c = g.con;
    c.CoutStr("他一脸震惊地看向你，倒在了血泊中。");
    c.CoutStr(weaponLine);
    c.CoutStr("你脚下突然出现了一个传送门，将你传到了其他地方。");
    c.CoutStr("走之前，你隐隐听到一句话：“TM的这个人是有冰吧！”");
    c.inal();
    return {end11};
}

}  // namespace

Scene help(Game& g, int floor) {
    Console& c = g.con;
    c.start();
    const int r = g.rng.rand() % 100;
    if (r <= 40) {
        // Nobody there, and then a blue staff member turns up all the same.
        c.CoutStr("可是并没有人。");
        c.inal();
    }
    int type = BlueStaff;
    for (const Encounter& e : kEncounters) {
        if (r > e.upTo) continue;
        for (std::string_view line : {e.line1, e.line2}) {
            if (line.empty()) continue;
            c.CoutStr(line);
            c.inal();
        }
        type = e.type;
        break;
    }
    if (auto ending = ask(g, type)) return *ending;
    switch (floor) {
        case 1:
            return {Level1};
        case 2:
            return {Level2};
        case 3:
            return {Level3};
        default:
            return {Level4};
    }
}

std::optional<Scene> ask(Game& g, int staffType) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    c.CoutStr("你决定向他询问：");
    c.CoutStr("A.对不起打扰了。");
    std::string keys = "A";
    auto offer = [&](bool shown, char key, std::string_view line) {
        if (!shown) return;
        c.CoutStr(line);
        keys += key;
    };
    offer(s.thing[Ch1::FloorMemory] == -1, 'B', N_("B.这里的空间是有问题吗？"));
    offer(s.thing[Ch1::TimeChecks] == -1, 'C', N_("C.这里的时间是有问题吗？"));
    offer(s.danger > 2, 'D', N_("D.我感觉有些烦躁。"));
    offer(staffType == FigureB, 'E', N_("E.你是谁？"));
    offer(s.thing[Ch1::SwordCarried] == -1, 'F', N_("F.(拿出玩具剑砍向他)"));
    offer(s.thing[Ch1::GunCarried] == -1, 'G', N_("G.(拿出玩具枪给他一枪)"));
    c.end();

    switch (c.choice(keys)) {
        case 'B':
        case 'C':
            question1(g, staffType);
            break;
        case 'D':
            c.start();
            c.CoutStr("没有回答。");
            c.inal();
            s.danger += 3;
            break;
        case 'E':
            if (s.thing[Ch1::NoteCarried] == -1) {
                c.CoutStr("我是B，就是入口的第二个红色字迹，这里有问题，快去T5!来不及了!");
                c.CoutStr("你身上“B”给的信物消失了。");
                c.inal();
                s.thing[Ch1::NoteCarried] = 0;
            } else {
                c.CoutStr("没有回答。");
                c.inal();
                s.danger += 5;
            }
            break;
        case 'F':
            return kill(g, N_("你拿着刀，将这的人杀了大半。"));
        case 'G':
            return kill(g, N_("你拿着枪，将这的人杀了大半。"));
        default:
            break;
    }
    return std::nullopt;
}

void question1(Game& g, int staffType) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    switch (staffType) {
        case BlueStaff:
            c.CoutStr("他四处看看，确定没人后告诉你：");
            c.CoutStr("不该问的事少问！");
            s.danger += 1;
            break;
        case BlueChairman:
            if (s.cs != 0) {
                c.CoutStr("这个吗......虽然不想告诉你，但是确实有问题。");
                s.cs -= 1;
            } else {
                c.CoutStr("没有回答。");
                s.danger += 2;
            }
            break;
        case RedPresident:
            if (s.thing[Ch1::SwordCarried] == -1) {
                swordTrick(g);
                return;
            }
            c.CoutStr("没有回答。");
            s.danger += 5;
            break;
        default:
            c.CoutStr("没有回答。");
            s.danger += 5;
            break;
    }
    c.inal();
}
