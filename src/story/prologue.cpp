// The program's first scene and the prologue every run passes through.
#include "chapter1/chapter1.hpp"
#include "story/story.hpp"

Scene gameMain(Game& g) {
    g.st.thing[Ch1::MathMasterOpen] = -1;  // "数学大师" can be earned from now on
    g.rng.srand(static_cast<std::uint32_t>(g.con.calendarTime()));
    // The collection of earlier runs. A line about a damaged one stays until
    // the player has seen it: the speed prompt clears the screen.
    const std::string notice = g.keeper.start();
    if (!notice.empty()) {
        g.con.typeLine(notice);
        g.con.pause();
    }
    return {chapter0};
}

Scene chapter0(Game& g) {
    Console& c = g.con;
    c.Tip();
    c.start();
    c.CoutStr("是否进入主菜单？（可以看收集的结局,成就,读档等）");
    c.CoutStr("A.是");
    c.CoutStr("B.否");
    c.end();
    if (c.choice("AB") == 'A') return {man};

    c.start();
    c.CoutStr("序章 误入歧途");
    c.inal();
    c.CoutStr("你正在路上走着，一辆车飞驰而来，你妄图躲避，却还是被车一头创上。");
    c.inal();
    c.CoutStr("你听着耳边嘈杂的人声，一生的画面如同走马灯般掠过。");
    c.CoutStr("难道，我就这样死了吗？你想。");
    c.CoutStr("你逐渐失去了意识。");
    c.inal();
    c.CoutStr("等你再睁开眼时，你已经来到了一个陌生的地方。");
    c.inal();
    c.CoutStr("一个声音告诉你，只要能通过它给出的所有“关卡”，便能重获生命，回到社会。");
    c.CoutStr("而且，还能向它许下一个愿望，只要在它的能力范围之内，都可以实现。 ");
    c.CoutStr("你虽不情不愿，死了都要被人拉来做这种事，但是“复活”与“愿望”吸引了你。");
    c.CoutStr("“反正都死了，试一试也未必不可。” ");
    c.inal();
    c.CoutStr("那就开始吧，如果我没记错的话，这应该是第......");
    c.out("             ");
    c.out(g.st.num);
    c.out("\n");
    c.sleep(1000);
    c.CoutStr("   次了吧。");
    c.inal();
    c.CoutStr("未待你仔细思考这句话，那个声音便消失了。");
    c.CoutStr("等你再抬头时，眼前出现了一个建筑物，看起来似乎是一个巨大的商场。");
    c.CoutStr("你意识到你可以移动了。 ");
    c.inal();
    return {chapter1};
}
