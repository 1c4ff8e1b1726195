// One million scene changes on the scripted platform: the menu's leave to
// the prologue and back (speed 0, its pause, menu question A, then D),
// 500,000 times. Time runs on the platform's virtual clock, so only the
// game's own work is timed. Prints the wall time, the scene changes per
// second, and the resident memory before, along the way and after: a game
// that keeps nothing from one scene to the next stays flat.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "core/scene.hpp"
#include "platform/script/script_platform.hpp"
#include "story/story.hpp"

namespace {

// Keys without end, so the key queue itself takes no memory.
class EndlessKeys : public ScriptPlatform {
public:
    int keyWithin(std::int64_t) override {
        static constexpr char cycle[] = "0 ad";
        return cycle[next_++ % 4];
    }

private:
    std::uint64_t next_ = 0;
};

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t total = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    EndlessKeys p;
    p.recording = false;
    auto game = std::make_unique<Game>(p);
    game->st.bs = 200;
    const long before = residentKb();
    std::printf("resident before: %ld kB\n", before);
    const double start = now();
    Scene s{chapter0};
    std::uint64_t changes = 0;
    std::uint64_t mark = 1000;
    while (changes < total) {
        s = s.fn(*game);
        ++changes;
        if (changes == mark) {
            std::printf("resident after %8llu scene changes: %ld kB\n", static_cast<unsigned long long>(changes),
                        residentKb());
            mark *= 10;
        }
    }
    const double took = now() - start;
    const long after = residentKb();
    std::printf("scene changes: %llu in %.2f s (%.0f per second), virtual clock %lld ms\n",
                static_cast<unsigned long long>(changes), took, static_cast<double>(changes) / took,
                static_cast<long long>(p.clock));
    std::printf("resident after: %ld kB (%+ld kB)\n", after, after - before);
    return 0;
}
