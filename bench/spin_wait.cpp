// The key wait as a console game of the old school does it: test for a key
// without blocking, again and again, until one comes or the time is up. The
// CPU benchmark runs this beside the game's own wait.
//
//   bench_spin_wait SECONDS     prints "waiting" and spins on standard input
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A key waiting? Returns at once either way.
bool keyWaiting() {
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    return poll(&pfd, 1, 0) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double limit = argc > 1 ? std::atof(argv[1]) : 10.0;
    std::printf("waiting\n");
    std::fflush(stdout);
    const double start = seconds();
    unsigned long tests = 0;
    while (seconds() - start < limit) {
        ++tests;
        if (keyWaiting()) break;
    }
    std::printf("%lu key tests\n", tests);
    return 0;
}
