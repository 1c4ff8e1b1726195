// The data folder on a POSIX file system: its modes whatever the umask, a
// recording line that cannot be written whole leaving the file at its last
// whole line, and games saving the collection at once keeping the union.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/collection.hpp"
#include "temp_folder.hpp"
#include "platform/shared/disk/collection_file.hpp"
#include "platform/shared/disk/data_folder.hpp"
#include "platform/shared/disk/recording_files.hpp"

namespace fs = std::filesystem;

namespace {

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs body in a child process and hands back its exit status.
template <class Body>
int inChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace

TEST(DataFolderPosix, TheFolderAndEveryFileArePrivateWhateverTheUmask) {
    TempFolder tmp;
    const mode_t old = ::umask(0);
    const fs::path folder = tmp.path / "made" / "rulehorror";
    ASSERT_TRUE(DataFolder::make(folder.string()));
    auto made = DataFolder::File::createNew((folder / "new").string());
    auto emptied = DataFolder::File::createOrEmpty((tmp.path / "named.rec").string());
    ASSERT_TRUE(CollectionFile(folder.string()).save("rulehorror collection 1\nendings 1\nachievements\nchapter 1\n"));
    // A folder an older game left open to everyone is closed again.
    const fs::path older = tmp.path / "older";
    ::mkdir(older.c_str(), 0755);
    ASSERT_TRUE(DataFolder::make(older.string()));
    ::umask(old);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder / "new"), 0600u);
    EXPECT_EQ(modeOf(tmp.path / "named.rec"), 0600u);
    EXPECT_EQ(modeOf(folder / "collection.txt"), 0600u);
    EXPECT_EQ(modeOf(older), 0700u);
    // A name already taken, by a file or by a link, is never opened as new.
    ::symlink((tmp.path / "nowhere").c_str(), (folder / "link").c_str());
    EXPECT_EQ(DataFolder::File::createNew((folder / "new").string()), nullptr);
    EXPECT_EQ(DataFolder::File::createNew((folder / "link").string()), nullptr);
    EXPECT_FALSE(fs::exists(tmp.path / "nowhere"));
}

// A file size limit makes a write stop part way, as a full disk does.
TEST(DataFolderPosix, ALineThatCannotBeWrittenWholeEndsTheRecordingAtItsLastWholeLine) {
    TempFolder tmp;
    const fs::path path = tmp.path / "run";
    const std::string first(60, 'a'), second(60, 'b');
    const int status = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        recording::FileSink sink;
        sink.add(DataFolder::File::createNew(path.string()));
        sink.put(first + "\n");
        sink.put(second + "\n");  // 22 bytes of it fit: cut back
        sink.put("c\n");          // the file was dropped: nothing more
        return sink.empty() ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(slurp(path), first + "\n");
}

TEST(DataFolderPosix, GamesSavingAtOnceKeepEveryEndingEachOfThemReached) {
    TempFolder tmp;
    const std::string folder = (tmp.path / "rulehorror").string();
    constexpr int kGames = 4, kSaves = 5;
    std::vector<pid_t> games;
    for (int g = 0; g < kGames; ++g) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each game reaches endings of its own, one more at each save,
            // and knows nothing of the others'.
            CollectionFile store(folder);
            Collection mine;
            int failed = 0;
            for (int i = 0; i < kSaves * 20; ++i) {
                mine.endings[static_cast<std::size_t>(1 + g * kSaves + i / 20)] = true;
                failed += !store.save(mine.text());
            }
            ::_exit(failed);
        }
        games.push_back(pid);
    }
    for (pid_t pid : games) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto kept = Collection::parse(CollectionFile(folder).load().text);
    ASSERT_TRUE(kept);
    for (int e = 1; e <= kGames * kSaves; ++e) EXPECT_TRUE(kept->endings[static_cast<std::size_t>(e)]) << "END " << e;
}
