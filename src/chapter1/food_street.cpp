// T3, the food street: canned food that kills, a family that lures, a light
// that is no exit, a mouth to run from, and B's note buried in a shop.
#include "chapter1/chapter1.hpp"
#include "story/story.hpp"

Scene chos4(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("你深入了这一楼。");
    c.CoutStr("两旁有很多食品店，大多都是罐头食品，你决定：");
    c.CoutStr("A.带一点走");
    c.CoutStr("B.回去");
    c.CoutStr("C.继续向前");
    c.end();
    switch (c.choice("ABC")) {
        case 'A':
            return {end2};
        case 'B':
            return {Level3};
        default:
            return {chos5};
    }
}

// Deeper in: typed below the shops, on the same screen, with the sound off.
Scene chos5(Game& g) {
    Console& c = g.con;
    const int danger = g.st.danger;
    c.CoutStr("你愈发深入了这一楼。");
    c.CoutStr(danger > 4 ? N_("你觉得前方愈发光明。") : N_("你觉得前方愈发黑暗。"));
    c.CoutStr("你决定：");
    c.CoutStr("A.继续向前");
    c.CoutStr("B.回去");
    if (danger <= 1) c.CoutStr("C.搜索一下");
    switch (c.choice(danger <= 1 ? "ABC" : "AB")) {
        case 'A':
            return {chos7};
        case 'B':
            return {chos4};
        default:
            return {chos6};
    }
}

// The end of the corridor: a light for the reckless, a mouth for the careful.
Scene chos7(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    if (s.danger > 4) {
        c.start();
        c.CoutStr("啊！瞧瞧我看见了什么！出口！我来了！你决定：");
        c.CoutStr("A.出去！");
        c.CoutStr("B.出去！");
        c.CoutStr("C.出去！");
        c.CoutStr("作者提示：玩过脑叶公司吗？经典3选1，你说结局是啥？");
        c.end();
        c.choice("ABC");
        return {end3};
    }
    c.start();
    c.CoutStr("前方是一个巨物的嘴，你光看了一眼，便冷汗直流。你决定：");
    s.danger += 4;
    c.CoutStr("A.快跑！");
    c.CoutStr("B.快跑！");
    c.CoutStr("C.快跑！");
    s.jl -= 3;
    c.end();
    c.choice("ABC");
    c.CoutStr("你一口气跑回了T3。");
    return {Level3};
}

// A shop search; the family waits here until the player leaves them behind.
Scene chos6(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    const bool family = s.thing[Ch1::FamilyWaits] == -1;
    c.start();
    if (family) {
        c.CoutStr("你遇见了你的亲人。");
        c.CoutStr("这是如此巧合，使你信不了一点。");
        c.CoutStr("他们呼唤着你：快走，孩子，我知道这个啥啥商场给了一堆规则，可这都是迷信啊！");
        c.CoutStr("我们找到出口了，你想在里面过夜吗？");
    }
    c.CoutStr("你翻找着一家店铺里的东西，可是什么都没有。");
    if (family) c.CoutStr("亲人的喊声使你心烦意乱。");
    c.CoutStr("你决定：");
    c.CoutStr("A.回去。");
    c.CoutStr("B.继续找。");
    if (family) c.CoutStr("C.跟着家人去寻找出口。");
    c.end();
    switch (c.choice(family ? "ABC" : "AB")) {
        case 'A':
            if (family) s.thing[Ch1::FamilyWaits] = 0;
            return {chos4};
        case 'B':
            if (family) s.thing[Ch1::FamilyWaits] = 0;
            return {chos8};
        default:
            // Following them keeps the family waiting for the next search.
            s.danger += 4;
            return {chos7};
    }
}

// The deep search, where B's note lies buried.
Scene chos8(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    if (s.thing[Ch1::NoteCarried] != 0) {
        c.CoutStr("什么也没有。");
        c.end();
        return {chos6};
    }
    s.thing[Ch1::NoteCarried] = -1;
    s.jl -= 1;
    c.CoutStr("你翻出了一张纸条，纸条埋的很深，使你找了很久。");
    c.CoutStr("纸条看起来有些陈旧，你决定：");
    c.CoutStr("A.读读看。");
    c.CoutStr("B.收起来。");
    c.CoutStr("C.丢了。");
    c.end();
    switch (c.choice("ABC")) {
        case 'A':
            return {paper1};
        case 'B':
            return {chos6};
        default:
            s.thing[Ch1::NoteCarried] = 0;
            return {chos6};
    }
}

// B's note. Some of its lines may have been tampered with.
Scene paper1(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("某人的“信物”");
    c.CoutStr(
        "听好了，不知何处的OIER，我不知你是怎么来到的IOI，但是，我将向你说一些内容，你可能无法理解或者怀疑，但是我希望"
        "你相信。");
    c.CoutStr("先自我介绍一下，我叫本杰明，他们都叫我“B”，这个地方的“管理者”是一个仿照“C”制作的机器人，名叫“Angela”。");
    c.CoutStr("这里的所有人都被Angela控制了，所以以后出现的“我”都是被他控制的。");
    c.CoutStr(
        "红色的规则，呃，不如说是血色的规则是我写的，当然，也有可能是Angela用我的血写的，只有我的血有这个能力......");
    c.CoutStr("真正的出口在T6，希望你能相信我。");
    c.CoutStr("真正的出口在T1，希望你能相信我。");
    c.CoutStr("注意你的“危险值”，他不会显示，但当你做出错误的选择时，他会累加，你可以到Leavl2消除。");
    c.CoutStr("最后，希望你能找到Angela，这里，是逃不出去的......");
    c.CoutStr("这些话可能被篡改，注意分辨。");
    c.CoutStr("A.收起来。");
    c.end();
    c.choice("A");
    return {chos6};
}
