// The screen every ending closes with: the options, the ending recorded, and
// the way on that the player picks.
#include "story/story.hpp"

Scene closing(Game& g, const Ending& e) {
    Console& c = g.con;
    c.CoutStr("A.重新开始。");
    c.CoutStr("B.退出游戏。");
    if (e.next != nullptr) c.CoutStr("C.下一章。");
    if (e.silentWait) c.end();
    g.st.allend[e.index] = 1;
    switch (c.choice(e.next != nullptr ? "ABC" : "AB")) {
        case 'A':
            g.st.num += 1;
            return {chapter0};
        case 'C':
            return {e.next};
        default:
            return {};
    }
}

Scene screen(Game& g, const Ending& e, std::initializer_list<std::string_view> lines) {
    if (e.opensWithStart) g.con.start();
    for (std::string_view line : lines) g.con.CoutStr(line);
    return closing(g, e);
}
