// Chapter 1's ending screens: how the run ended in the mall, its title, and
// the way on (the survivors' endings lead to the zoo).
#include "chapter1/chapter1.hpp"
#include "chapter2/chapter2.hpp"
#include "story/story.hpp"

// Plays out the chapter's endings, each a function that another scene returns as the next one to
// run. Nearly all are plain data: a record that starts with the ending's number and the lines to
// show, both handed to screen, whose result is the scene to go to. The record names chapter2 as a
// fourth entry only in end9, end11, end13, end15 and egg1. State is changed in two places: the
// door count and cj[6] in end1_2, and cj[7] in end15.
Scene end1(Game& g) {
    return screen(g, {1, true, true},
                  {N_("你越撕，身体越痛，当你将规则完全撕下时，你的身体裂成了两半。"), N_("END 1:不要破坏公物。")});
}

// Shares number 1 with end1 but prints its lines itself, because what follows the title depends on
// the door count.
Scene end1_2(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    c.CoutStr("你把门踹开了。");
    c.CoutStr("你的身体出现了一个大洞。");
    c.CoutStr("END 1:不要破坏公物。");
    s.thing[Ch1::DoorsKicked] += 1;
    // The count is raised first, so a stored 2 becomes 3 and passes on this kick. Setting cj[6]
    // keeps the remark and the achievement from repeating at 4 and beyond.
    if (s.thing[Ch1::DoorsKicked] > 2 && s.cj[6] == 0) {
        c.CoutStr("你说说你，怎么就喜欢踹门呢？");
        s.cj[6] = 1;
        c.CoutStr("获得成就：*国警察");
    }
    return closing(g, {1, true, true});
}

Scene end2(Game& g) {
    return screen(g, {2, true, true},
                  {N_("你带走了食物，可是，过了一会，你身上出现了食物中毒的症状，你死了。"),
                   N_("END 2:是食物有问题吗？还是......没遵守规则呢？")});
}

Scene end3(Game& g) {
    return screen(g, {3, true, true}, {N_("你死了。走得很安详。"), N_("END 3:美好的死亡......吗？")});
}

Scene end4(Game& g) {
    return screen(g, {4, true, true},
                  {N_("你走入了一片黑暗。"), N_("你迷失了方向。"), N_("你饿死了。"), N_("END 4:不要太相信自己的直觉")});
}

Scene end5(Game& g) {
    return screen(g, {5, true, true},
                  {N_("兔子这么可爱，怎么能不摸呢？"), N_("你生出了这样的想法。"), N_("你摸了摸兔子。"),
                   N_("你变成了兔子。"), N_("END 5:认知滤网下，是什么呢？")});
}

Scene end6(Game& g) { return screen(g, {6, true, true}, {N_("你饿死了。"), N_("END 6:辟谷")}); }

Scene end7(Game& g) { return screen(g, {7, true, true}, {N_("你累死了。"), N_("END 7:007加班")}); }

Scene end8(Game& g) {
    return screen(g, {8, true, true}, {N_("你刚踏入这一层，一股侵蚀力量将你当场抹除。"), N_("END 8:不要作死")});
}

Scene end9(Game& g) {
    return screen(g, {9, true, true, chapter2},
                  {N_("你离开了商场。"), N_("你心有余悸的回头看了一眼，商场除了没有人之外显得那么正常。"),
                   N_("你连忙跑离了商场，你发誓，绝对不想再来一次了。"), N_("END 9:生还之人")});
}

Scene end10(Game& g) {
    return screen(g, {10, true, false}, {N_("随着一声密码错误，你坠入了无底深渊。"), N_("END 10:密码错误")});
}

Scene end11(Game& g) { return screen(g, {11, true, false, chapter2}, {N_("END 11:杀神")}); }

Scene end12(Game& g) {
    return screen(g, {12, true, false},
                  {N_("不知为何，当你说完这句话后，游客的身体扭曲了。"), N_("看来，你不属于......“它”隐约挤出一句话。"),
                   N_("在一瞬间，你的记忆被清空了。"), N_("我要干嘛来着，哦，我要去买菜。"), N_("END 12:真假难辨")});
}

Scene end13(Game& g) {
    return screen(g, {13, true, false, chapter2},
                  {N_("他听完，像是什么都没发生一样走了。"), N_("你意识到现实中不可能有这种情况。"),
                   N_("你意识到自己进入了幻境。"), N_("眼前幻境破碎。"), N_("提示音响起：恭喜，通关成功。"),
                   N_("END 13:职业侦探")});
}

// Reached from a late or wrong block in the duel and from running out of steps in the maze, so the
// text has to suit both.
Scene end14(Game& g) { return screen(g, {14, false, false}, {N_("你死了。"), N_("END 14:棋差一着")}); }

Scene end15(Game& g) {
    g.st.cj[7] = 1;
    return screen(g, {15, false, false, chapter2},
                  {N_("好机会！就是现在！"), N_("B喊道。"), N_("你拿出玩具刀，狠狠地朝Angela挥过去。"),
                   N_("你抽出玩具枪，连射几枪，Angela倒在了地上。"), N_("B的身影变的虚幻。"),
                   N_("感谢你......外来者......循环被打破了......我的任务也就结束了......祝你.......一路顺风......"),
                   N_("你想说两句，用手去抓他的身影。"), N_("可他已经走了。"), N_("恭喜玩家通关真结局：斩断循环。"),
                   N_("恭喜玩家获得成就：斩断循环之人。"), N_("呵......游戏吗......又是谁的呢？")});
}

// The duel comes here when B is pressed at the eighth attack. The record says 19 while the title
// shows -1, so neither can be derived from the other.
Scene egg1(Game& g) {
    return screen(g, {19, false, true, chapter2},
                  {N_("我是个SB!"), N_("你大声喊道。"), N_("Angela愣了一下。"), N_("趁着这个瞬间，你给了她一枪。"),
                   N_("谁也想不到Angela会以这样的方式死亡。"), N_("END -1:我是个SB!")});
}
