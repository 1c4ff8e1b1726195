// Finding the sounds: the working directory first, then the installed data
// folder beside the executable's folder, on a real temporary tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data_files.hpp"
#include "platform/posix/sound_path.hpp"

namespace fs = std::filesystem;

namespace {

// A temporary prefix with games/, bin/, share/rulehorror/sounds/ and an
// unrelated working directory; the working directory is restored at the end.
class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "rulehorror-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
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

TEST(ExecutableFolder, IsTheFolderOfTheRunningProgram) {
    EXPECT_EQ(executableFolder(), fs::canonical("/proc/self/exe").parent_path());
}
