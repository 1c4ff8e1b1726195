// rulehorror: a rule-horror text adventure for the terminal.
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/catalogs.hpp"
#include "platform/options.hpp"
#include "platform/posix/posix_terminal.hpp"
#include "platform/session.hpp"
#include "story/story.hpp"

namespace {

// A standard stream closed by whoever started the game is /dev/null from now
// on, before anything else is opened: otherwise the first file opened (a
// sound) would take its number and be read as keys or written over.
void fillClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

// Writes a UTF-8 text in the locale's character set, as the game's own texts are.
void print(std::FILE* to, const std::string& utf8) {
    std::setlocale(LC_CTYPE, "");
    std::string out = utf8;
    if (isGbkCodeset(nl_langinfo(CODESET))) GbkCodec().toGbk(utf8, out);
    std::fwrite(out.data(), 1, out.size(), to);
}

}  // namespace

int main(int argc, char** argv) {
    fillClosedStandardStreams();
    CommandLine cl = parseCommandLine(argc, argv);
    // The player's --lang, else the system's; a replay plays in the language
    // it was recorded in.
    if (cl.options.language.empty())
        cl.options.language = languageCode(languageFromEnvironment([](const char* name) { return std::getenv(name); }));
    speak(cl.options.language);
    switch (cl.action) {
    case CommandLine::Help:
        print(stdout, usageText());
        return 0;
    case CommandLine::Version:
        print(stdout, versionText());
        return 0;
    case CommandLine::Misuse:
        print(stderr, errorText(cl));
        return kMisuseStatus;
    case CommandLine::Play:
        break;
    }
    PosixTerminal terminal(cl.options.mute ? makeSilentMediaPlayer() : makeMediaPlayer());
    // --no-save: nothing is read or written, a fresh start every time, and no
    // recording beside the collection. A replay keeps nothing either.
    const bool keep = !cl.options.noSave && cl.options.replay.empty();
    if (keep) terminal.keepCollectionIn(std::make_unique<CollectionFile>(CollectionFile::defaultFolder()));
    const std::string folder = keep ? CollectionFile::defaultFolder() : "";
    return playOrReplay(terminal, cl.options, folder, "linux", [](const std::string& line) { print(stderr, line); });
}
