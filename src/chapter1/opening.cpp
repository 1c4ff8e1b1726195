// The door of the mall: the chapter start and the rules note on the door.
#include "chapter1/chapter1.hpp"
#include "story/story.hpp"

Scene chapter1(Game& g) {
    Console& c = g.con;
    // No start: the title follows whatever is on screen (the prologue has
    // just cleared it; the menu's jump prompt has not).
    c.CoutStr("第一章 商场怪谈");
    g.st.resetChapter1();
    c.inal();
    c.CoutStr("商场门口贴着一张纸条。");
    c.CoutStr("你意识到你需要做些什么。");
    return {chos1};
}

Scene chos1(Game& g) {
    Console& c = g.con;
    c.CoutStr("A.看看吧。");
    c.CoutStr("B.进入商场。");
    c.pauseTyping();
    if (c.choice("AB") == 'A') return {chos2};
    return {Level2};
}

namespace {

// One line of the note in red, then straight back to grey.
void redLine(Console& c, std::string_view line) {
    c.SetColor(Color::Red);
    c.CoutStr(line);
    c.SetColor(Color::DefaultColor);
}

}  // namespace

Scene chos2(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    s.bsd -= 1;
    s.jl -= 1;
    c.CoutStr("纸条上写了一些东西。");
    c.CoutStr("欢迎游客来到IOI商场，为了您的购物体验，请遵守以下规则。");
    redLine(c, N_("1.请不要尝试离开商场，商场是安全的。"));
    c.CoutStr("2.商场内仅有6层，且分别为T1,T2,T3,T4,T5,T6，不 存 在 T 0！ ");
    c.CoutStr(
        "3.商场内可能会出现一些奇怪的现象，这种现象通常从T1至T6变多，若你感到心态崩溃，请寻找我们的工作人员帮助。");
    c.CoutStr("4.我们的工作人员分为3种：1.蓝衣IOI工作人员，你可以找他解决普通的问题。");
    c.CoutStr(
        "5.我们的工作人员分为3种：2.蓝衣IOI委员会主席，你可以找他解决大部分问题，但他不喜欢被打扰，你只有2次机会。");
    c.CoutStr(
        "6.我们的工作人员分为3种：3.红衣IOI委员会会长，你可以找他解决所有问题，但他不喜欢被打扰，你只有AK "
        "IOI(AKIOI,指去过所有楼层)才有可能获得他的帮助。");
    c.CoutStr("7.通常，工作人员的身份牌佩戴在胸前。若某工作人员“信息不完善”或衣服颜色不对，请勿寻求帮助。");
    c.CoutStr("8.商场内没有动物，若你看见了，一定是看错了，请尽快回到T2。");
    c.CoutStr("9.商场的食物区位于T3。");
    c.CoutStr("10.T1是绝对安全的。");
    c.CoutStr("11.商场的食物无处不在。");
    c.CoutStr("12.小心你的家人。");
    c.CoutStr("13.商场除你以外没有人。但是请与他们说话。");
    c.CoutStr("14.T4有一些“有趣的东西”，如果找到并带给IOI委员会会长，可能有一些奖励。");
    redLine(c, N_("15.想办法，这些都是...!(好像被人涂掉了)  "));
    c.CoutStr("15.可以破坏公物，但要照价赔偿。");
    redLine(c, N_("16.1......D.......3......(好像被人涂掉了)"));
    c.CoutStr("纸条看完了，你注意到了纸条下渗出了一些东西，你决定：");
    c.CoutStr("A.撕下来。");
    c.CoutStr("B.进入商场。");
    c.pauseTyping();
    if (c.choice("AB") == 'A') return {end1};
    c.CoutStr("你进入了商场。");
    c.pause();
    return {Level2};
}
