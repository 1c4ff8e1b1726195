// rulehorror for the Windows console.
#include "platform/run/run.hpp"
#include "platform/windows/windows_host.hpp"

int main(int argc, char** argv) {
    WindowsHost host;
    return runGame(host, parseCommandLine(argc, argv));
}
