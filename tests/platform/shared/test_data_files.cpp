// Finding the sounds, the same in every edition: the working directory first,
// then the installed data folder beside the executable's folder, then the
// executable's own folder, on a real temporary tree.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/shared/data_files.hpp"

namespace fs = std::filesystem;

namespace {

// A temporary prefix with games/, bin/, share/rulehorror/sounds/ and an
// unrelated working directory; the working directory is restored at the end.
class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("rulehorror-data-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        ASSERT_TRUE(fs::create_directories(root_));
        sounds_ = root_ / "share" / "rulehorror" / "sounds";
        fs::create_directories(sounds_);
        fs::create_directories(root_ / "games");
        fs::create_directories(root_ / "elsewhere");
        oldCwd_ = fs::current_path();
        fs::current_path(root_ / "elsewhere");
    }
    void TearDown() override {
        fs::current_path(oldCwd_);
        fs::remove_all(root_);
    }
    static void touch(const fs::path& p) { std::ofstream(p) << "x"; }

    fs::path root_, sounds_, oldCwd_;
};

const std::string kTyping = "打字.mp3";

fs::path u8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

}  // namespace

TEST(SoundFolders, BesideGamesOrBinThenTheExecutablesOwn) {
    struct Case {
        const char* exeDir;
        const char* installed;
        const char* own;
    };
    for (const Case& c : {Case{"/usr/games", "/usr/share/rulehorror/sounds", "/usr/games"},
                          Case{"/usr/games/", "/usr/share/rulehorror/sounds", "/usr/games"},
                          Case{"/home/p/.local/bin", "/home/p/.local/share/rulehorror/sounds", "/home/p/.local/bin"},
                          Case{"C:/Games/rulehorror", "C:/Games/share/rulehorror/sounds", "C:/Games/rulehorror"}}) {
        EXPECT_EQ(soundFolders(c.exeDir), (std::vector<fs::path>{c.installed, c.own})) << c.exeDir;
    }
    EXPECT_TRUE(soundFolders("").empty());
}

TEST_F(DataFiles, WorkingDirectoryFirstThenInstalledThenTheNameItself) {
    const auto folders = soundFolders(root_ / "games");
    // Nowhere: the bare name, which then fails to open quietly.
    EXPECT_EQ(findDataFile(kTyping, folders), u8(kTyping));
    // Installed only: found from the executable's folder.
    touch(sounds_ / u8(kTyping));
    EXPECT_EQ(findDataFile(kTyping, folders), sounds_ / u8(kTyping));
    EXPECT_EQ(findDataFile("你被骗了.mp3", folders), u8("你被骗了.mp3"));
    // A file of that name in the working directory wins.
    touch(u8(kTyping));
    EXPECT_EQ(findDataFile(kTyping, folders), u8(kTyping));
}

TEST_F(DataFiles, TheExecutablesOwnFolderComesLast) {
    // An unpacked zip or tarball: the sounds beside the program, none installed.
    const fs::path own = root_ / "games";
    touch(own / u8(kTyping));
    EXPECT_EQ(findDataFile(kTyping, soundFolders(own)), own / u8(kTyping));
    touch(sounds_ / u8(kTyping));
    EXPECT_EQ(findDataFile(kTyping, soundFolders(own)), sounds_ / u8(kTyping));
}

TEST(ExecutableFolder, IsTheFolderOfTheRunningProgram) {
    const fs::path dir = executableFolder();
    EXPECT_TRUE(fs::exists(dir / "rulehorror_tests") || fs::exists(dir / "rulehorror_tests.exe")) << dir;
}
