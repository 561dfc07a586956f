#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/persistence/SqlitePrefsStore.hpp"
#include "engine/core/Log.hpp"
#include "support/GameFixture.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

// A folder where nothing new can be created next to the file: here the journal's place is taken by
// a folder, which refuses writes exactly as a read-only folder does (and works for root too).
TEST(SqlitePrefsStoreLimitsTest, AnUnwritableStoreShowsTheRealProfileAndSaysNothingIsSaved) {
    test::TempFolder dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    Log log;
    log.SetCapture(true);
    log.SetEchoLevel(LogLevel::Error);
    {
        auto store = SqlitePrefsStore::Open(file, log);
        ASSERT_TRUE(store);
        store->SetInt("coins", 950);
        store->SetInt("CurrentStageLevel", 4);
        ASSERT_TRUE(store->Commit());
    }
    fs::create_directory(file.string() + "-wal");
    auto store = SqlitePrefsStore::Open(file, log);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->ReadOnly());
    EXPECT_EQ(store->GetInt("coins"), 950);
    EXPECT_EQ(store->GetInt("CurrentStageLevel"), 4);
    EXPECT_TRUE(log.Contains("progress will not be saved"));
    store->SetInt("coins", 1000);
    EXPECT_FALSE(store->Commit());
    EXPECT_TRUE(store->HasPendingChanges());
}

// Fills a small disk: the journal stays small, saving recovers when room returns, the last good save
// is kept throughout.
TEST(SqlitePrefsStoreLimitsTest, AFullDiskKeepsTheLastGoodSaveAndSavingRecovers) {
    test::TempFolder dir;
    const fs::path mountPoint = dir.path() / "small";
    fs::create_directories(mountPoint);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "); skipped";
    struct Unmount {
        fs::path at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    Log log;
    log.SetCapture(true);
    log.SetEchoEnabled(false);
    const fs::path file = mountPoint / "prefs.sqlite3";
    auto store = SqlitePrefsStore::Open(file, log);
    ASSERT_TRUE(store);
    // Many saves of a handful of keys: the journal must not grow to fill the disk on its own.
    for (int i = 0; i < 3000; ++i) {
        store->SetInt("coins", i);
        store->SetString("skinIdStr", std::string(200, static_cast<char>('a' + i % 26)));
        ASSERT_TRUE(store->Commit()) << "save " << i;
    }
    // Something else fills the disk: saves fail and stay pending.
    const fs::path filler = mountPoint / "filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'x');
        while (out.write(block.data(), block.size())) {
        }
    }
    bool failed = false;
    for (int i = 0; i < 200 && !failed; ++i) {
        store->SetString("skinIdStr", std::string(3000 + i, 'z'));
        failed = !store->Commit();
    }
    EXPECT_TRUE(failed) << "the disk never filled";
    fs::remove(filler);
    store->SetInt("coins", 123456);
    EXPECT_TRUE(store->Commit());
    store.reset();
    auto again = SqlitePrefsStore::Open(file, log);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("coins"), 123456);
}

}  // namespace
}  // namespace fr
