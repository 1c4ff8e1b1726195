// The collection's file on a real temporary folder, the same cases for every
// edition that keeps it in a file: the round trip in a folder it makes, the
// size cap, a damaged file set aside under a dated name, what cannot be read.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared/disk/collection_file.hpp"
#include "platform/shared/disk/data_folder.hpp"

namespace fs = std::filesystem;
using Kept = Platform::Kept;

namespace {

struct TempFolder {
    fs::path path;
    TempFolder() {
        static int n = 0;
        path = fs::temp_directory_path() /
               ("rulehorror-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                std::to_string(++n));
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string utf8() const {
        const std::u8string s = path.u8string();
        return std::string(s.begin(), s.end());
    }
};

fs::path u8path(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

}  // namespace

TEST(CollectionFile, KeepsTheTextInAFolderItMakesAndLeavesNothingElse) {
    TempFolder tmp;
    const fs::path folder = tmp.path / "data" / "rulehorror";
    CollectionFile store(tmp.utf8() + "/data/rulehorror");
    EXPECT_EQ(store.load().kind, Kept::Nothing);  // first run: not even the folder
    ASSERT_TRUE(store.save("first\n"));
    ASSERT_TRUE(store.save("second, longer\n"));
    const Kept k = store.load();
    EXPECT_EQ(k.kind, Kept::Found);
    EXPECT_EQ(k.text, "second, longer\n");
    EXPECT_EQ(names(folder), std::set<std::string>{"collection.txt"});
}

TEST(CollectionFile, WhatIsTooBigOrNotAFileIsUnreadable) {
    struct Case {
        const char* what;
        std::size_t bytes;  // a file of this many bytes; 0: a folder in its place
        Kept::Kind want;
    };
    for (const Case& c :
         {Case{"the most the game writes", CollectionFile::kMaxBytes, Kept::Found},
          Case{"one byte more", CollectionFile::kMaxBytes + 1, Kept::Unreadable},
          Case{"far more", 100 * CollectionFile::kMaxBytes, Kept::Unreadable}, Case{"a folder", 0, Kept::Unreadable}}) {
        TempFolder tmp;
        CollectionFile store(tmp.utf8());
        if (c.bytes == 0) {
            fs::create_directory(u8path(store.path()));
        } else {
            put(u8path(store.path()), std::string(c.bytes, 'x'));
        }
        const Kept k = store.load();
        EXPECT_EQ(k.kind, c.want) << c.what;
        EXPECT_EQ(k.text.size(), c.want == Kept::Found ? c.bytes : 0u) << c.what;
        if (c.bytes == 0) {
            // Nothing can be saved over a folder, and no temporary file stays.
            EXPECT_FALSE(store.save("text"));
            EXPECT_EQ(names(tmp.path), std::set<std::string>{"collection.txt"});
        }
    }
}

TEST(CollectionFile, ADamagedFileIsRenamedAsideUnderADatedNameNeverOverwritten) {
    TempFolder tmp;
    CollectionFile store(tmp.utf8());
    std::vector<std::string> asides;
    for (const char* text : {"damaged once", "damaged twice", "damaged three times"}) {
        put(u8path(store.path()), text);
        const std::string aside = store.setAside();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(u8path(aside).parent_path(), tmp.path);
        // collection.txt.damaged-<date>-<time>, then -2, -3 in the same second.
        static const std::regex named(R"(collection\.txt\.damaged-\d{8}-\d{6}(-\d+)?)");
        EXPECT_TRUE(std::regex_match(u8path(aside).filename().string(), named)) << aside;
        EXPECT_EQ(slurp(u8path(aside)), text);
        EXPECT_FALSE(fs::exists(u8path(store.path())));
        asides.push_back(aside);
    }
    EXPECT_EQ(std::set<std::string>(asides.begin(), asides.end()).size(), 3u);
    EXPECT_EQ(slurp(u8path(asides[0])), "damaged once");
    EXPECT_EQ(store.setAside(), "");  // nothing left to move
    EXPECT_EQ(names(tmp.path).size(), 3u);
}

TEST(CollectionFile, TheSetAsideNameCountsFromTheSecondTry) {
    EXPECT_EQ(damagedName("f/collection.txt", "20260101-120000", 1), "f/collection.txt.damaged-20260101-120000");
    EXPECT_EQ(damagedName("f/collection.txt", "20260101-120000", 2), "f/collection.txt.damaged-20260101-120000-2");
}

TEST(CollectionFile, AFolderThatCannotBeMadeKeepsNothingAndChangesNothing) {
    TempFolder tmp;
    put(tmp.path / "file", "a file, not a folder");
    CollectionFile under(tmp.utf8() + "/file/rulehorror");
    EXPECT_FALSE(under.save("text\n"));
    EXPECT_EQ(under.load().kind, Kept::Nothing);
    EXPECT_EQ(under.setAside(), "");
    EXPECT_FALSE(CollectionFile("").save("text\n"));
    EXPECT_EQ(CollectionFile("").load().kind, Kept::Nothing);
    EXPECT_EQ(slurp(tmp.path / "file"), "a file, not a folder");
    EXPECT_EQ(names(tmp.path), std::set<std::string>{"file"});
}

// Two games keeping one folder: each save adds to what the other kept since,
// and a damaged file met on the way is set aside, never written over.
TEST(CollectionFile, ASaveMergesWithWhatAnotherGameKeptMeanwhile) {
    TempFolder tmp;
    CollectionFile first(tmp.utf8()), second(tmp.utf8());
    ASSERT_TRUE(first.save("rulehorror collection 1\nendings 1\nachievements 2\nchapter 1\n"));
    ASSERT_TRUE(second.save("rulehorror collection 1\nendings 3\nachievements\nchapter 2\n"));
    EXPECT_EQ(first.load().text, "rulehorror collection 1\nendings 1 3\nachievements 2\nchapter 2\n");

    put(u8path(first.path()), "rulehorror collection 1\nendings 99\n");
    ASSERT_TRUE(first.save("rulehorror collection 1\nendings 4\nachievements\nchapter 1\n"));
    EXPECT_EQ(first.load().text, "rulehorror collection 1\nendings 4\nachievements\nchapter 1\n");
    const auto all = names(tmp.path);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(slurp(tmp.path / *std::next(all.begin())), "rulehorror collection 1\nendings 99\n");
}

// A game starting while another keeps its ending reads under the folder's
// lock: on Windows a file held open cannot be renamed over, so an unlocked
// read could make the other game's save fail. Here the read must wait for
// the lock and then see the whole text.
TEST(CollectionFile, ReadingWaitsForTheGameThatHoldsTheFolder) {
    TempFolder tmp;
    CollectionFile file(tmp.utf8());
    ASSERT_TRUE(file.save("rulehorror collection 1\nendings 1\nachievements\nchapter 1\n"));
    std::atomic<bool> read{false};
    Kept kept;
    std::thread reader;
    {
        const DataFolder::Lock held(tmp.utf8());
        reader = std::thread([&] {
            kept = CollectionFile(tmp.utf8()).load();
            read = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(read) << "the collection was read while another game held the folder";
    }
    reader.join();
    EXPECT_EQ(kept.kind, Kept::Found);
    EXPECT_EQ(kept.text, "rulehorror collection 1\nendings 1\nachievements\nchapter 1\n");
}
