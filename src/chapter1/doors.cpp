// The doors of the two top floors: the password door and the wooden door of
// T5 (the toy shield), the silent passage, the fake mall and the waiting door
// of T6 (the toy gun).
#include "chapter1/chapter1.hpp"
#include "story/story.hpp"

namespace {

bool fullFavour(const Game& g) { return g.st.thing[Ch1::BFavour] == 2; }

}  // namespace

Scene chos11(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    c.CoutStr("你来到了一个漆黑的走廊上。");
    c.CoutStr("你遇到了一个密码门。");
    c.CoutStr("上面显示已经试过两次错了。");
    c.CoutStr("第一次：1234，返回：1152");
    c.CoutStr("第二次：1465，返回：1097");
    c.CoutStr("你大胆推断答案只会是2651,2908,3861,2431中的一个，你决定：");
    c.CoutStr("A.破门一脚踹了。");
    c.CoutStr("B.回去。");
    c.CoutStr("C.4894");
    c.CoutStr("D.2908");
    c.CoutStr("E.3861");
    c.CoutStr("F.4380");
    c.end();
    // The dark corridor tires the player whatever the answer.
    s.jl -= 2;
    switch (c.choice("ABCDEF")) {
        case 'A':
            return {end1_2};
        case 'B':
            return {Level5};
        case 'D':
            if (s.thing[Ch1::MathMasterOpen] == -1) {
                c.CoutStr("获得成就：数学大师");
                s.cj[4] = 1;
            }
            return {chos12};
        default:
            // One wrong code and the achievement is out of reach for good.
            s.thing[Ch1::MathMasterOpen] = 0;
            return {end10};
    }
}

Scene chos12(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("你遇到了一扇木门。");
    c.CoutStr("你决定：");
    c.CoutStr("A.破门一脚踹了。");
    c.CoutStr("B.回去。");
    if (fullFavour(g)) {
        c.CoutStr("C.左转创墙。");
        c.CoutStr("听我的，直接穿墙，保你没事！");
    }
    c.end();
    // The wall gives way to anyone who tries it, told or not.
    switch (c.choice("ABC")) {
        case 'A':
            return {end1_2};
        case 'B':
            return {Level5};
        default:
            return {Get_Thing2};
    }
}

Scene Get_Thing2(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    if (s.thing[Ch1::ShieldCarried] != 0) {
        c.CoutStr("可惜，尽头什么都没有。");
        c.CoutStr("......你被传回了T5。");
        c.end();
        return {Level5};
    }
    s.thing[Ch1::ShieldCarried] = -1;
    c.CoutStr("你找到了一个盾。");
    c.CoutStr("看上去是个玩具盾。");
    c.CoutStr("......你被传回了T5。");
    c.inal();
    c.end();
    return {Level5};
}

Scene chos13(Game& g) {
    Console& c = g.con;
    c.start();
    for (const char* step : {"...", "......", ".........", N_("寂静无声。")}) {
        c.CoutStr(step);
        c.inal();
    }
    c.CoutStr("你走着走着，遇到了一扇门。");
    c.CoutStr("你决定：");
    c.CoutStr("A.破门一脚踹了。");
    c.CoutStr("B.回去。");
    if (fullFavour(g)) {
        c.CoutStr("C.直接走过去。");
        c.CoutStr("小心......人和......我没办......");
        c.CoutStr("时间......空间......");
        c.CoutStr("你隐约听到了B说的话。");
    }
    c.end();
    switch (c.choice("ABC")) {
        case 'A':
            return {end1_2};
        case 'B':
            return {Level6};
        default:
            return {chos14};
    }
}

Scene chos14(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    c.CoutStr("“我去！”你看到眼前的景象，当场愣住了。");
    c.CoutStr("眼前是人来人往的商场，与你来时没有区别。");
    c.CoutStr("一个游客看到了你，一脸错愕，走过来，问你：");
    c.CoutStr("这里不是施工区吗，你怎么出来的？");
    c.CoutStr("你决定回答：");
    c.CoutStr("A.我也不知道。");
    c.CoutStr("B.（沉默）");
    c.CoutStr("C.CNM!");
    c.CoutStr("D.啊？我不是从菜市场出来的吗？");
    if (s.thing[Ch1::FloorMemory] == -1) c.CoutStr("E.这里空间有问题，我从这出来不是很正常嘛？");
    c.end();
    // The true answer works even for a player who never checked the floors.
    switch (c.choice("ABCDE")) {
        case 'C':
            earnGuocuiXuejia(g);
            return {end12};
        case 'D':
            return {chos15};
        case 'E':
            return {end13};
        default:
            return {end12};
    }
}

Scene chos15(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("他什么都没说。");
    c.CoutStr("你看到了一扇门。");
    c.CoutStr("上面显示：请等待30分钟。");
    c.CoutStr("你决定等待：");
    c.CoutStr("A.破门一脚踹了。");
    c.CoutStr("B.不打扰先走了。");
    c.CoutStr("C.30分钟");
    c.CoutStr("D.60分钟");
    c.CoutStr("E.0分钟");
    c.CoutStr("F.45分钟");
    c.end();
    // The waiting is only a choice: the mall clock does not move.
    switch (c.choice("ABCDEF")) {
        case 'A':
            return {end1_2};
        case 'B':
            g.st.danger += 4;
            return {Level6};
        case 'F':
            return {Get_Thing3};
        default:
            return {end10};
    }
}

Scene Get_Thing3(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    if (s.thing[Ch1::GunCarried] != 0) {
        c.CoutStr("可惜，这里什么都没有。");
        c.CoutStr("......你被传回了T6。");
        c.end();
        return {Level6};
    }
    s.thing[Ch1::GunCarried] = -1;
    c.CoutStr("你找到了一把枪。");
    c.CoutStr("看上去是把玩具枪。");
    c.CoutStr("好样的，你成功了！");
    c.CoutStr("B说。");
    c.inal();
    // The typing sound runs on into T6, which clears this line at once.
    c.CoutStr("......你被传回了T6。");
    return {Level6};
}
