// Chapter 2's ending screens: how the run ended at the zoo and its title.
#include "chapter2/chapter2.hpp"
#include "story/story.hpp"

// Two scenes lead here, cp2ch1 on A or B and cp2ch2 on C, so the text has to fit both.
Scene end16(Game& g) {
    return screen(g, {16, true, false},
                  {N_("“布什戈门，你TM装NM清高呢？给爷死！”售票员说。"), N_("你被售票员一刀秒了。"),
                   N_("END 16:礼貌也会过时。")});
}

Scene end17(Game& g) {
    return screen(g, {17, true, false},
                  {N_("“你TM敢骂我？”售票员十分生气，给了你一刀。"), N_("你被一刀捅死了。"), N_("END 17:礼貌至极。")});
}

Scene end18(Game& g) {
    return screen(g, {18, true, false},
                  {N_("“你还笑是吧，给爷死！”售票员说。"), N_("你被一刀捅死了。"), N_("END 18:真·笑死我了")});
}

// From here on the first number runs one ahead of the END number in the text: 20 goes with END 19,
// and so on up to 23 with END 22. Neither can be worked out from the other by a single rule.
Scene end19(Game& g) {
    return screen(g, {20, true, false}, {N_("你一脚踏入虚空。"), N_("你死了。"), N_("END 19:哪里有路？")});
}

Scene end20(Game& g) {
    return screen(
        g, {21, true, false},
        {N_("“看来这下就没问题了。你过来吧。”售票员表情缓和了下来。"), N_("你慢慢走了过去，却没想到......"),
         N_("售票员猛然跳起，一刀抹了你的喉，嘴里大喊：“去死吧，怪物！”"), N_("你死了。"), N_("END 20:你是人类吗?")});
}

Scene end21(Game& g) {
    return screen(g, {22, true, false}, {N_("你死了。死因中毒。"), N_("END 21:陌生人的东西你也敢要？")});
}

Scene end22(Game& g) {
    return screen(g, {23, true, false},
                  {N_("“打断者......死......!”天空飘来一阵声音。"), N_("你死了。"), N_("END 22:别打断我！")});
}
