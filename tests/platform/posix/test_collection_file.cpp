// The collection's file on a POSIX file system: what only POSIX has (file and
// folder permissions, games saving at the same moment from other processes,
// the folder from XDG_DATA_HOME). The cases every edition shares are in
// tests/platform/shared/.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "temp_folder.hpp"
#include "platform/shared/disk/collection_file.hpp"

namespace fs = std::filesystem;
using Kept = Platform::Kept;

namespace {

// A set, because a directory is listed in no fixed order. Comparing it whole also shows a
// temporary file left beside the collection.
std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

}  // namespace

TEST(CollectionFilePosix, FolderIsPrivateAndAFileThatCannotBeReadIsUnreadableYetSetAside) {
    TempFolder tmp;
    CollectionFile store((tmp.path / "data/rulehorror").string());
    ASSERT_TRUE(store.save("kept\n"));
    // The mask keeps only the read, write and execute bits, which must come to 0700: nothing for
    // group or others.
    EXPECT_EQ(fs::status(tmp.path / "data/rulehorror").permissions() & fs::perms::all, fs::perms::owner_all);
    if (::geteuid() != 0) {  // root reads whatever the permissions say
        fs::permissions(store.path(), fs::perms::none);
        EXPECT_EQ(store.load().kind, Kept::Unreadable);
        // Moving it aside needs only the folder: the file keeps its bytes.
        const std::string aside = store.setAside();
        EXPECT_FALSE(aside.empty());
        // Asking for the size needs no right to read the file, so this works although its mode is
        // still empty; "kept\n" is 5 bytes.
        EXPECT_EQ(fs::file_size(aside), 5u);
    }
}

TEST(CollectionFilePosix, AFolderThatCannotBeWrittenKeepsWhatItHad) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes whatever the permissions say";
    TempFolder tmp;
    CollectionFile store(tmp.path.string());
    ASSERT_TRUE(store.save("kept\n"));
    // Without write permission on the folder no name in it can be made or changed, while read and
    // execute still let load open the file.
    fs::permissions(tmp.path, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(store.save("lost\n"));
    EXPECT_EQ(store.setAside(), "");
    EXPECT_EQ(store.load().text, "kept\n");
    // Given back before TempFolder's destructor runs: it could not delete the file from a
    // read-only folder, and it ignores the error.
    fs::permissions(tmp.path, fs::perms::owner_all);
    EXPECT_EQ(names(tmp.path), (std::set<std::string>{"collection.txt"}));
}

// Games saving at the same moment: whoever reads finds one whole text,
// never a mix, and no temporary file is left behind.
TEST(CollectionFilePosix, GamesSavingAtOnceLeaveOneWholeText) {
    TempFolder tmp;
    const std::string folder = (tmp.path / "rulehorror").string();
    constexpr int kGames = 4;
    constexpr int kSaves = 150;
    std::vector<std::string> texts;
    // Runs of 200, 900, 1600 and 2300 letters, a different letter for each game, so a text cut
    // short or pieced together from two saves equals none of them.
    for (int g = 0; g < kGames; ++g) texts.push_back(std::string(200 + 700 * g, static_cast<char>('a' + g)) + "\n");
    // Saved before any game starts, so that even the first read below must find a file.
    ASSERT_TRUE(CollectionFile(folder).save(texts[0]));
    std::vector<pid_t> games;
    for (int g = 0; g < kGames; ++g) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child leaves through _exit, which runs no destructors; returning normally would
            // let its copy of tmp delete the folder the others are using.
            CollectionFile store(folder);
            int failed = 0;
            for (int i = 0; i < kSaves; ++i) failed += !store.save(texts[g]);
            ::_exit(failed == 0 ? 0 : 1);
        }
        games.push_back(pid);
    }
    CollectionFile reader(folder);
    int mixed = 0;
    int reads = 0;
    // Reads at least once, and goes on until a round finds no game still running.
    for (bool running = true; running; ++reads) {
        const Kept k = reader.load();
        if (k.kind != Kept::Found || std::find(texts.begin(), texts.end(), k.text) == texts.end()) ++mixed;
        running = false;
        // With WNOHANG, waitpid gives 0 while that game runs; any other answer counts as finished.
        // The || stops asking at the first one still running.
        for (pid_t pid : games) running = running || ::waitpid(pid, nullptr, WNOHANG) == 0;
    }
    for (pid_t pid : games) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    const std::string last = reader.load().text;
    // Which game saves last is left to chance, so any of the four texts will do.
    EXPECT_NE(std::find(texts.begin(), texts.end(), last), texts.end());
    EXPECT_EQ(names(folder), std::set<std::string>{"collection.txt"});
}

TEST(CollectionFilePosix, TheFolderComesFromTheEnvironment) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied because setenv and unsetenv may invalidate what getenv returned; afterwards the two
    // pointers serve only to tell unset from set.
    const std::string data = savedData ? savedData : "", home = savedHome ? savedHome : "";
    struct Case {
        const char* data;  // nullptr: unset
        const char* home;
        const char* want;
    };
    // An absolute XDG_DATA_HOME wins; unset, empty or relative, it gives way to .local/share under
    // HOME. If HOME is unset or relative too, the answer is an empty string.
    for (const Case& c :
         {Case{"/x/data", "/home/p", "/x/data/rulehorror"}, Case{nullptr, "/home/p", "/home/p/.local/share/rulehorror"},
          Case{"", "/home/p", "/home/p/.local/share/rulehorror"},
          Case{"relative/data", "/home/p", "/home/p/.local/share/rulehorror"}, Case{nullptr, nullptr, ""},
          Case{nullptr, "relative", ""}}) {
        c.data ? ::setenv("XDG_DATA_HOME", c.data, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(CollectionFile::defaultFolder(), c.want) << (c.data ? c.data : "(unset)");
    }
    // A variable that was unset is unset again, not left empty, so later tests in this process see
    // the environment as it was.
    savedData ? ::setenv("XDG_DATA_HOME", data.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}
