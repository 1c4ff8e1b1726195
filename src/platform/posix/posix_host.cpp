/*
 * Connects the game to the process around it: language from the environment, printed text in the
 * locale's character set, and replays and keeping handed to the disk code. The terminal is created
 * on first request and owned here, so platform() has to run before keep(), which dereferences it.
 */
#include "platform/posix/posix_host.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/posix/quiet_stderr.hpp"
#include "platform/run/catalogs.hpp"
#include "platform/shared/disk/keeping.hpp"

namespace {

// Writes a UTF-8 text in the locale's character set, as the game's own texts
// are: GBK or Big5 where the locale's is one of those, else UTF-8.
void print(std::FILE* to, const std::string& utf8) {
    // Until this call the C library stays in the "C" locale, and the codeset asked for below would
    // not be the user's.
    std::setlocale(LC_CTYPE, "");
    std::string out = utf8;
    const char* codeset = nl_langinfo(CODESET);
    if (isBig5Codeset(codeset))
        GbkCodec("BIG5").toGbk(utf8, out);
    else if (isGbkCodeset(codeset))
        GbkCodec().toGbk(utf8, out);
    std::fwrite(out.data(), 1, out.size(), to);
}

}  // namespace

void fillClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        // With 0 open and 1 closed, open() returns the lowest free number, 1, which already is fd
        // and stays open; dup2 serves only when a lower number is still free.
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

Language PosixHost::systemLanguage() {
    return languageFromEnvironment([](const char* name) { return std::getenv(name); });
}

const Catalog* PosixHost::catalog(Language l) { return catalogFor(l); }

void PosixHost::out(const std::string& text) { print(stdout, text); }

void PosixHost::say(const std::string& text) {
    const std::lock_guard<std::mutex> held(stderrLock());
    print(stderr, text);
}

// Only the first call's mute counts; later calls return the same terminal.
Platform& PosixHost::platform(bool mute) {
    // --mute: no sound at all, no audio library loaded.
    if (!terminal_) terminal_ = std::make_unique<PosixTerminal>(mute ? makeSilentMediaPlayer() : makeMediaPlayer());
    return *terminal_;
}

std::optional<Replay> PosixHost::replay(const Options& o) { return disk::replayNamed(o); }

std::string PosixHost::ownFileRecordedOver(const Options& o) { return disk::ownFileRecordedOver(o); }

std::unique_ptr<Keeping> PosixHost::keep(const Options& o, const Speech& speech) {
    return disk::keep(*terminal_, o, speech, [this](const std::string& text) { say(text); });
}
