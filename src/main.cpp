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

#include "platform/posix/posix_terminal.hpp"
#include "platform/start.hpp"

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

// Writes a UTF-8 text in the locale's character set, as the game's own texts
// are: GBK or Big5 where the locale's is one of those, else UTF-8.
void print(std::FILE* to, const std::string& utf8) {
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

int main(int argc, char** argv) {
    fillClosedStandardStreams();
    Edition edition;
    edition.name = "linux";
    edition.out = [](const std::string& text) { print(stdout, text); };
    edition.err = [](const std::string& text) { print(stderr, text); };
    edition.make = [](std::unique_ptr<MediaPlayer> media) -> std::unique_ptr<PlatformWithCollectionFile> {
        return std::make_unique<PosixTerminal>(std::move(media));
    };
    edition.systemLanguage = [] { return languageFromEnvironment([](const char* name) { return std::getenv(name); }); };
    return startEdition(argc, argv, edition);
}
