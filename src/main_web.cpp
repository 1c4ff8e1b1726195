// rulehorror in a browser page: the page starts this once the player has
// pressed a key or clicked, and the game runs until it ends. The page's one
// setting comes as the option the other editions read: web/main.js passes
// --more-time when the player asked for more time, and nothing else. Nobody
// types that command line, so the other editions' reader of it (its other
// options, --help, a misused option's line) stays out of the page's bytes.
#include <string_view>

#include "platform/run/run.hpp"
#include "platform/web/web_host.hpp"

int main(int argc, char** argv) {
    WebHost host;
    Options options;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--more-time") options.moreTime = true;
    return runGame(host, options);
}
