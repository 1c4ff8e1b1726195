// rulehorror: a rule-horror text adventure for the terminal.
#include "platform/posix/posix_host.hpp"
#include "platform/run/run.hpp"

int main(int argc, char** argv) {
    fillClosedStandardStreams();
    PosixHost host;
    return runGame(host, parseCommandLine(argc, argv));
}
