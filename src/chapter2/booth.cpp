// The ticket booth and the road: a hostile seller, a fork where every way
// kills, the way back to say who you are, and the seller's release.
#include "chapter2/chapter2.hpp"
#include "core/clock.hpp"
#include "story/story.hpp"

Scene cp2ch1(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    // No start and no end: the booth appears on the screen the keyword game
    // left clean, and the typing sound plays on while the player decides.
    c.CoutStr("你眼前突然出现了一个售票口。");
    c.CoutStr("为了获得票，你决定：");
    c.CoutStr("A.您好，请问可以给我一张票吗？");
    c.CoutStr("B.给他钱。");
    c.CoutStr("C.给他一巴掌。");
    const bool smile = s.thing[Ch2::MaySmile] != 0;  // only after the keyword "一定"
    if (smile) c.CoutStr("D.给他笑一个。");
    switch (c.choice(smile ? "ABCD" : "ABC")) {
        case 'A':
        case 'B':
            return {end16};
        case 'C':
            earnGuocuiXuejia(g);
            return {end17};
        default:
            return {cp2ch2};
    }
}

Scene cp2ch2(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("你对着售票员笑了一个，随后往前走了一步。");
    c.CoutStr("“你笑尼玛呢？lz天天工作，你还笑，我CNM!”售票员对你说。");
    c.CoutStr("你决定：");
    c.CoutStr("A.不笑了。");
    c.CoutStr("B.继续笑。");
    c.CoutStr("C.你怎么能说脏话呢？这是不对的！");
    switch (c.choice("ABC")) {
        case 'A':
            return {cp2ch3};
        case 'B':
            return {end18};
        default:
            return {end16};
    }
}

Scene cp2ch3(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("售票员脸色好看了点，对你说：“票给你，快给劳资滚！”");
    c.CoutStr("你离开了售票口。");
    c.CoutStr("现在，真正的考验开始了。");
    c.CoutStr("Tip:本章难度较高，甚至大于第三章，如对通关方法有疑问，请询问作者@ketterby，谢谢。");
    c.inal();
    return {cp2ch4};
}

Scene cp2ch4(Game& g) {
    Console& c = g.con;
    // No start: every visit to the fork prints under what is already there.
    c.CoutStr("你面前出现了两条路。");
    c.CoutStr("左边的路写着：人走的。");
    c.CoutStr("右边的路写着：动物走的。");
    c.CoutStr("你决定：");
    c.CoutStr("A.走左边");
    c.CoutStr("B.走中间");
    c.CoutStr("C.走右边");
    c.CoutStr("D.回头");
    c.CoutStr("E.原地不动");
    halfHourOn(g.st);
    switch (c.choice("ABCDE")) {
        case 'A':
        case 'C':
            return {end19};
        case 'B':
            c.CoutStr("明知没路你还走，这不找死吗？");
            c.inal();
            return {end19};
        case 'D':
            if (g.st.has == 0) return {cp2ch5};
            c.CoutStr("你无法后退了。");
            return {cp2ch4};
        default:
            return {cp2ch4};
    }
}

Scene cp2ch5(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("你又回到了售票员所在的地方。");
    c.CoutStr("售票员看到你，气不打一处来，对你说：“lz都放你走了，你还想干啥？”");
    c.CoutStr("你也许需要说点什么。");
    c.CoutStr("特殊：双重选择：选择前缀与后缀，用两个字母表示。");
    c.CoutStr("前缀A:你");
    c.CoutStr("前缀B:我");
    c.CoutStr("前缀C:我们");
    c.CoutStr("后缀A.是人。");
    c.CoutStr("后缀B.是动物。");
    c.CoutStr("后缀C.是人也是动物。");
    c.CoutStr("后缀D.不是人也不是动物。");
    c.end();
    // Each half of the two-key answer shows as its capital letter.
    const char prefix = c.choice("ABC", Console::Echo::On);
    const char suffix = c.choice("ABCD", Console::Echo::On);
    // The seller's answer goes on the line of the two letters.
    if (prefix != 'B' || suffix != 'A') {
        c.CoutStr("“你想表达什么？”售票员不解地看向你，你被迫回到路口。");
        return {cp2ch4};
    }
    c.CoutStr("“你是人类？我凭什么相信你？”售票员有一瞬间的震惊，但很快平静下来。");
    c.CoutStr("快，再说点什么！");
    c.CoutStr("A.那么，你是人类吗？");
    c.CoutStr("B.我如果不是人，你早死了。");
    c.CoutStr("C.(沉默)");
    c.CoutStr("D.我能看见规则。");
    c.CoutStr("E.我是在浓雾中被传进来的。");
    if (c.choice("ABCDE") == 'E') return {cp2ch6};
    return {end20};
}

Scene cp2ch6(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("售票员如释重负:“啊，终于有人来了！”随后跌倒在地。");
    c.CoutStr("你连忙扶起他，问他怎么了。");
    c.CoutStr("他告诉你，他是上一任挑战者，死亡后被发配到这里当售票员。");
    c.CoutStr("直到下一个挑战者到来，且他成功识别，他才能解放。如果错误，则永世都要留在这里。");
    c.inal();
    c.CoutStr("“小伙子，”售票员说，“我知道你肯定在想为什么我要刁难你，你照照镜子就知道了。”");
    c.CoutStr("你拿起镜子，你一看镜子中的你，人都傻了，因为镜子里的你明明不是人！");
    c.CoutStr("随后，那售票员递给你一个东西，说是涂了就没事了，你接了过来，决定：");
    c.CoutStr("A.涂");
    c.CoutStr("B.不涂");
    c.end();
    if (c.choice("AB") == 'A') return {end21};
    return {cp2paper2};
}

Scene cp2paper2(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    c.CoutStr("“你很谨慎。这是我最后一次试探。官方！我要指认他是挑战者！”售票员先对你说了一句，随后朝天大喊。");
    c.CoutStr("一阵沉默。");
    c.CoutStr("你要做点什么吗？");
    c.CoutStr("A.算了。");
    c.CoutStr("B.阻止他。");
    s.has = 1;  // named, whatever the player does now
    c.end();
    // The road rules end on a prompt of their own, but no scene lies beyond
    // it: the same loop answers it, so A recites the rules again and B is the
    // interruption the sky punishes.
    while (c.choice("AB") == 'A') {
        if (s.cj[8] == 0) {
            c.CoutStr("获得成就：职业外交官");
            s.cj[8] = 1;
            c.inal();
        }
        c.start();
        c.CoutStr("“恭...喜...指认成功！”天空缓缓传来这股声音。");
        c.CoutStr("那售票员喜极而泣，他已经待了500年了。");
        c.CoutStr("走之前，他给你口述了几条规则。");
        c.CoutStr("1.路必须整点走。");
        c.CoutStr("2.11:00~15:00是安全的，仅限你未违反规则时。");
        c.CoutStr("3.没路的地方有路，路要在正确的时候走。");
        c.CoutStr("4.动物园没人，动物园有人。");
        c.CoutStr("5.更衣室在门口。");
        c.CoutStr("6.正确的时间做正确的事。");
        halfHourOn(g.st);
        c.inal();
        c.CoutStr("听完了规则，你决定：");
        c.CoutStr("A.向前");
        c.CoutStr("B.后退至大门口");
    }
    return {end22};
}
