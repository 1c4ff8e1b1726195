// Achievements that more than one chapter can grant.
#include "story/story.hpp"

void earnGuocuiXuejia(Game& g) {
    if (g.st.cj[5] != 0) return;
    g.con.CoutStr("获得成就：国粹学家。");
    g.st.cj[5] = 1;
    g.con.inal();
}
