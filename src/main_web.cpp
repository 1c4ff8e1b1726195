// rulehorror in a browser page: the page starts this once the player has
// pressed a key or clicked, and the game runs until it ends. The page's
// settings come as the command-line options the other editions read (web/main.js
// passes --more-time when the player asked for more time); nobody types that
// command line, so there is no --help or misused option to answer.
#include "platform/run/run.hpp"
#include "platform/web/web_host.hpp"

int main(int argc, char** argv) {
    WebHost host;
    return runGame(host, parseCommandLine(argc, argv).options);
}
