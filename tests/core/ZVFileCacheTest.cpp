#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "core/ZVFileCache.h"
#include "platform/foundation/FileLocations.h"

namespace {

namespace fs = std::filesystem;

class FileCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("zelvano-core-filecache-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        useDocuments(root_ / "Documents");
    }

    void TearDown() override { fs::remove_all(root_); }

    void useDocuments(const fs::path& documents) {
        documents_ = documents;
        FileLocations::setDocumentsDirectory(documents.string());
    }

    fs::path cacheFolder() const { return documents_ / "filecache"; }

    std::set<std::string> cachedNames() const {
        std::set<std::string> names;
        std::error_code error;
        for (fs::directory_iterator entry(cacheFolder(), error), end; !error && entry != end;
             entry.increment(error)) {
            names.insert(entry->path().filename().string());
        }
        return names;
    }

    // The console lines that the action writes.
    static std::size_t consoleLines(const std::function<void()>& action) {
        ::testing::internal::CaptureStdout();
        action();
        const auto output = ::testing::internal::GetCapturedStdout();
        return static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
    }

    static void writeFile(const fs::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }

    ZVFileCache& cache() { return *ZVFileCache::shared(); }

    fs::path root_;
    fs::path documents_;
};

TEST_F(FileCacheTest, KeepsReplacesAndRemovesFilesByKey) {
    const std::string audio("ID3\0\xff\x01 bytes", 12);
    EXPECT_EQ(consoleLines([&] { cache().set("audio_cache_abc_Kate", audio); }), 0u);
    EXPECT_EQ(cache().get("audio_cache_abc_Kate"), audio);
    EXPECT_EQ(cachedNames(), (std::set<std::string>{"audio_cache_abc_Kate"}));

    cache().set("audio_cache_abc_Kate", "newer");
    EXPECT_EQ(cache().get("audio_cache_abc_Kate"), "newer");
    cache().set("empty", "");
    EXPECT_EQ(cache().get("empty"), "");

    EXPECT_EQ(consoleLines([&] { cache().unset("audio_cache_abc_Kate"); }), 0u);
    EXPECT_EQ(cachedNames(), (std::set<std::string>{"empty"}));
}

TEST_F(FileCacheTest, MissingKeysReadAsNothingSilentlyAndRemoveWithOneLine) {
    std::optional<std::string> read = "unset";
    EXPECT_EQ(consoleLines([&] { read = cache().get("never-set"); }), 0u);
    EXPECT_FALSE(read);
    EXPECT_EQ(consoleLines([&] { cache().unset("never-set"); }), 1u);
    EXPECT_TRUE(cachedNames().empty());
}

TEST_F(FileCacheTest, KeysThatAreNotOneFileNameAreRefused) {
    writeFile(documents_.parent_path() / "outside", "keep");
    fs::create_directories(cacheFolder() / "inner");
    const std::string keys[] = {"",           ".",           "..",     "a/b",
                                "../outside", "/etc/passwd", "inner/", std::string("a\0b", 3)};
    for (const auto& key : keys) {
        EXPECT_EQ(consoleLines([&] { cache().set(key, "x"); }), 1u) << key;
        EXPECT_EQ(consoleLines([&] { EXPECT_FALSE(cache().get(key)); }), 1u) << key;
        EXPECT_EQ(consoleLines([&] { cache().unset(key); }), 1u) << key;
    }
    EXPECT_EQ(cachedNames(), (std::set<std::string>{"inner"}));
    EXPECT_TRUE(fs::is_empty(cacheFolder() / "inner"));
    std::ifstream outside(documents_.parent_path() / "outside");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "keep");
}

TEST_F(FileCacheTest, ClearAllRemovesEverythingButHiddenFiles) {
    for (const char* key : {"a", "b", ".hidden"}) {
        cache().set(key, key);
    }
    fs::create_directories(cacheFolder() / "folder" / "deeper");
    EXPECT_EQ(consoleLines([&] { cache().clearAll(); }), 0u);
    EXPECT_EQ(cachedNames(), (std::set<std::string>{".hidden"}));
    EXPECT_EQ(cache().get(".hidden"), ".hidden");
}

TEST_F(FileCacheTest, ClearAllOnAMissingFolderCreatesItAndRemovesNothing) {
    EXPECT_FALSE(fs::exists(cacheFolder()));
    EXPECT_EQ(consoleLines([&] { cache().clearAll(); }), 0u);
    EXPECT_TRUE(fs::is_directory(cacheFolder()));
    EXPECT_TRUE(cachedNames().empty());
}

TEST_F(FileCacheTest, APlainFileInPlaceOfTheFolderFailsWithConsoleLines) {
    fs::create_directories(documents_);
    writeFile(cacheFolder(), "not a folder");
    EXPECT_EQ(consoleLines([&] { cache().set("a", "x"); }), 1u);
    EXPECT_EQ(consoleLines([&] { EXPECT_FALSE(cache().get("a")); }), 0u);
    EXPECT_EQ(consoleLines([&] { cache().unset("a"); }), 1u);
    EXPECT_EQ(consoleLines([&] { cache().clearAll(); }), 1u);
    std::ifstream file(cacheFolder());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "not a folder");
}

TEST_F(FileCacheTest, NoDocumentsDirectoryMeansEveryOperationDoesNothing) {
    writeFile(root_ / "blocker", "file");
    useDocuments(root_ / "blocker" / "Documents");
    EXPECT_EQ(consoleLines([&] { cache().set("a", "x"); }), 1u);
    EXPECT_EQ(consoleLines([&] { EXPECT_FALSE(cache().get("a")); }), 1u);
    EXPECT_EQ(consoleLines([&] { cache().clearAll(); }), 1u);
}

}  // namespace
