// T4: B's sigh on the first visit, the two dark forks and the toy sword at
// their end.
#include "chapter1/chapter1.hpp"
#include "story/story.hpp"

namespace {

// B's favour, 0..2: decides the hints at the forks and the extra doors above.
int& favour(Game& g) { return g.st.thing[Ch1::BFavour]; }

// Full favour: B speaks, and the first time it earns the achievement.
Scene trustB(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    c.CoutStr("不错，很谨慎，你有机会出去。");
    c.CoutStr("B 好感等级：2");
    favour(g) = 2;
    if (s.cj[2] == 0) {
        c.CoutStr("获得成就：我就是Dudu本人");
        c.inal();
        s.cj[2] = 1;
    }
    c.CoutStr("既然你对规则的把控如此熟练，我就告诉你一些事吧。");
    c.CoutStr("我知道你可能不信，但是听我说一句话：");
    c.CoutStr("A.听");
    c.CoutStr("B.不听");
    c.end();
    if (c.choice("AB") == 'A') {
        c.start();
        c.CoutStr("你是外来者。");
        c.inal();
        c.CoutStr("下面是这里最核心的秘密，希望你能听。");
        c.CoutStr("1.这里并不是不可逃离的，我发现了逃脱的方法。那张纸条被Angela修改过。");
        c.CoutStr("2.Angela在T0，T0很危险，需要在T4，T5，T6分别找到一个东西，才能打败她。");
        c.CoutStr("3.T4的东西在我手上，可是我只剩一个灵魂了，等会听我的，我给你指路。");
        c.CoutStr("4.T5，T6的东西被Angela藏起来了，她会用一些“障眼法”，细心一点。");
        c.inal();
        return {Level4};
    }
    c.start();
    c.CoutStr("好吧，但是，不要对自己过度自信哦。");
    c.CoutStr("B 好感等级：1");
    c.end();
    favour(g) = 1;
    return {Level4};
}

// Both forks begin alike: half an hour, a step of energy and food, and the
// dark gets to the player.
void enterFork(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    s.tim += 30;
    if (s.tim % 100 >= 60) s.tim += 40;
    s.jl -= 1;
    s.bsd -= 1;
    s.danger += 1;
    c.CoutStr("前方有一个三叉路口。");
    c.CoutStr("你的直觉告诉你，选错了会有可怕的事情发生。");
}

void forkOptions(Console& c) {
    c.CoutStr("A.回去");
    c.CoutStr("B.左边");
    c.CoutStr("C.中间");
    c.CoutStr("D.右边");
    c.end();
}

// The right turn leads on, deeper into the dark.
void deeper(Console& c) {
    c.start();
    c.CoutStr("前方愈发黑暗。");
    c.CoutStr("你真的要继续走吗？");
    c.inal();
}

}  // namespace

Scene firstVisitT4(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    s.jl -= 2;
    s.thing[Ch1::BWaitsOnT4] = 0;
    c.CoutStr("这里的环境十分阴森。");
    c.CoutStr("这一层很小，空气中弥漫着腐烂的气息。");
    c.CoutStr("这时，你的身边响起了一声叹息：");
    c.CoutStr("看来，这一层的认知滤网失效了啊......");
    c.CoutStr("你现在有一句话的机会，获得他的好感。【作者提示：该选择会改变剧情的走向，请慎重选择。】");
    c.CoutStr("A.什么也不说。");
    c.CoutStr("B.你是谁？");
    c.CoutStr("C.你是门口的血字？");
    const bool hasNote = s.thing[Ch1::NoteCarried] == -1;
    if (hasNote) {
        c.CoutStr("D.你是“B”？");
        c.CoutStr("E.你不是死了吗？");
    }
    c.end();
    // After D the same wait goes on, still taking A to E.
    for (;;) {
        switch (c.choice(hasNote ? "ABCDE" : "ABC")) {
            case 'D':
                c.start();
                c.CoutStr("你认识我？何出此言？");
                c.CoutStr("B 好感等级：1");
                c.end();
                favour(g) = 1;
                continue;
            case 'E':
                return trustB(g);
            default:
                c.start();
                c.CoutStr("什么也没发生。");
                c.end();
                return {chos9};
        }
    }
}

Scene chos9(Game& g) {
    Console& c = g.con;
    enterFork(g);
    if (favour(g) == 2) {
        g.st.jl += 1;
        c.CoutStr("左边。");
    } else if (favour(g) == 1) {
        c.CoutStr("友情给你个提示：左边。");
    }
    forkOptions(c);
    switch (c.choice("ABCD")) {
        case 'A':
            return {Level4};
        case 'B':
            deeper(c);
            return {chos10};
        default:
            return {end4};
    }
}

Scene chos10(Game& g) {
    Console& c = g.con;
    enterFork(g);
    if (favour(g) == 2) {
        g.st.jl += 1;
        c.CoutStr("中间。");
    }
    forkOptions(c);
    switch (c.choice("ABCD")) {
        case 'A':
            return {Level4};
        case 'C':
            deeper(c);
            return {Get_Thing1};
        default:
            return {end4};
    }
}

Scene Get_Thing1(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    if (s.thing[Ch1::SwordCarried] != 0 || s.thing[Ch1::SwordFound] != 0) {
        c.CoutStr("可惜，尽头什么都没有。");
        c.CoutStr("......你被传回了T4。");
        c.inal();
        return {Level4};
    }
    s.thing[Ch1::SwordFound] = -1;
    c.CoutStr("你找到了一把剑。");
    c.CoutStr("看上去是把玩具剑，不知为何，你想丢掉它。");
    c.CoutStr("A.不丢");
    s.thing[Ch1::SwordCarried] = -1;
    // With B fully on the player's side there is no throwing it away.
    const bool mayThrow = favour(g) != 2;
    if (mayThrow)
        c.CoutStr("B.丢");
    else
        c.CoutStr("呵呵，Angela学会用认知滤网了啊......");
    if (favour(g) == 0) {
        c.CoutStr("获得成就：天命之子");
        c.CoutStr("条件：在没有获得B的帮助下来到这里。");
        s.cj[1] = 1;
    }
    c.end();
    if (c.choice(mayThrow ? "AB" : "A") == 'A') {
        c.start();
        c.CoutStr("光之种剧本错误！");
        c.CoutStr("尝试重启！");
        c.CoutStr("重启失败！");
        c.CoutStr("启动应急预案！");
        c.CoutStr("......你被传回了T4。");
        c.inal();
        c.end();
        return {Level4};
    }
    s.thing[Ch1::SwordCarried] = 0;
    s.danger += 3;
    c.start();
    c.CoutStr("......你被传回了T4。");
    c.inal();
    return {Level4};
}
