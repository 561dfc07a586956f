/*
 * Exercises the SQLite preferences store on real files in a temporary folder: values are set and
 * committed, then the store is closed and opened again to see what reached the disk. A second,
 * plain SQLite connection inspects or spoils the same file behind the store's back. Further tests
 * damage the file, make an insert fail and kill a saving process, then check what survives. Stores
 * often sit in inner blocks because closing is a step of its own: it saves pending values and
 * folds the journal into the main file.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "app/persistence/SqlitePrefsStore.hpp"
#include "engine/core/Log.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

// A second, plain connection to the same file: what the sqlite3 tool (or a curious player) sees.
class RawDb {
  public:
    // Opening also creates a missing file, which the ForeignTable damage relies on.
    explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
    }
    // The first column of the first row as text ("<none>" when there is no row).
    std::string Text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out = "<none>";
        // SQL that does not compile yields SQLite's message as the text, so the failed comparison
        // in the test shows the reason.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            out = sqlite3_column_text(stmt, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                                               : "NULL";
        // The text was copied into `out` before this, as finalizing frees SQLite's buffer. An
        // unfinalized statement would also make sqlite3_close refuse to close the connection.
        sqlite3_finalize(stmt);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class SqlitePrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
        // folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "flipride-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Neither "data" nor "nested" exists yet, so a first Open has to create both.
        file_ = dir_ / "data" / "nested" / "prefs.sqlite3";
        log_.SetCapture(true);
        log_.SetEchoLevel(LogLevel::Error);
    }
    void TearDown() override {
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A null store is a non-fatal failure here, so callers assert the pointer themselves before
    // using it.
    std::unique_ptr<SqlitePrefsStore> Open() {
        auto store = SqlitePrefsStore::Open(file_, log_);
        EXPECT_NE(store, nullptr) << "log: " << (log_.Captured().empty() ? "" : log_.Captured().back());
        return store;
    }

    // Files in the folder whose name starts with `prefix`.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(file_.parent_path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
        return out;
    }

    fs::path dir_;
    fs::path file_;
    Log log_;
};

TEST_F(SqlitePrefsStoreTest, EveryKindSurvivesReopenAndIsStoredAsItsOwnSqlType) {
    // Pasted into SQL, this would end the literal and drop the table. It serves as both key and
    // value, so both have to be passed intact.
    const std::string tricky = "it's \"quoted\"'); DROP TABLE prefs; --";
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("coins", 1250);
        store->SetInt("negative", -7);
        store->SetInt("max", INT_MAX);
        // SQLite keeps reals as 8-byte doubles, which hold every finite float exactly, so the
        // reloaded values can be compared with ==.
        store->SetFloat("Diamond", 2.75f);
        store->SetFloat("volume", -0.125f);
        store->SetString("haveBikeStr", "2,11,200,300,400,");
        store->SetString("PlayerName", "Rider \xE9\xA3\x9E");  // non-ASCII text
        store->SetString("empty", "");
        store->SetString(tricky, tricky);
        EXPECT_TRUE(store->Commit());
        EXPECT_FALSE(store->HasPendingChanges());
    }
    auto store = Open();
    ASSERT_TRUE(store);
    // Three ints, two floats and four strings; the empty string counts as a stored value, not as a
    // missing one.
    EXPECT_EQ(store->Size(), 9u);
    EXPECT_EQ(store->TryGetInt("coins"), 1250);
    EXPECT_EQ(store->TryGetInt("negative"), -7);
    EXPECT_EQ(store->TryGetInt("max"), INT_MAX);
    EXPECT_EQ(store->TryGetFloat("Diamond"), 2.75f);
    EXPECT_EQ(store->TryGetFloat("volume"), -0.125f);
    EXPECT_EQ(store->TryGetString("haveBikeStr"), "2,11,200,300,400,");
    EXPECT_EQ(store->TryGetString("PlayerName"), "Rider \xE9\xA3\x9E");
    EXPECT_EQ(store->TryGetString("empty"), "");
    EXPECT_EQ(store->TryGetString(tricky), tricky);
    EXPECT_FALSE(store->HasPendingChanges());  // loading is not a change

    RawDb raw(file_);
    EXPECT_EQ(raw.Text("SELECT typeof(value) FROM prefs WHERE key = 'coins'"), "integer");
    EXPECT_EQ(raw.Text("SELECT typeof(value) FROM prefs WHERE key = 'Diamond'"), "real");
    EXPECT_EQ(raw.Text("SELECT typeof(value) FROM prefs WHERE key = 'haveBikeStr'"), "text");
    // WAL mode is recorded in the database file, so this separate connection reports it as well.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
}

TEST_F(SqlitePrefsStoreTest, DeletesAndDeleteAllSurviveReopen) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        for (const char* key : {"a", "b", "c"}) store->SetInt(key, 1);
        ASSERT_TRUE(store->Commit());
        // One save mixes a delete with an overwrite of keys already on disk, while the untouched
        // "a" has to stay.
        store->DeleteKey("b");
        store->SetInt("c", 2);
        ASSERT_TRUE(store->Commit());
    }
    {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "c"}));
        EXPECT_EQ(store->TryGetInt("c"), 2);
        // Order matters within one save: the key set after DeleteAll must outlive it.
        store->DeleteAll();
        store->SetString("fresh", "start");
        ASSERT_TRUE(store->Commit());
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"fresh"}));
}

TEST_F(SqlitePrefsStoreTest, ClosingSavesWhatIsPending) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("coins", 5);  // no Commit(): the store saves on close
    }
    EXPECT_FALSE(fs::exists(fs::path(file_.string() + "-wal")));  // closed cleanly, journal folded in
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->TryGetInt("coins"), 5);
}

TEST_F(SqlitePrefsStoreTest, ValuesOfAnotherKindLoadAsTheyAreAndReadAsMissing) {
    // The temporary store closes at the end of this statement, before the raw connection writes.
    ASSERT_TRUE(Open());  // creates the file and table
    {
        RawDb raw(file_);
        // One row per case: text under a name read as an int, a real, an integer above INT_MAX
        // (2147483647), a NULL, and an ordinary integer that must still load beside the others.
        raw.Exec(
            "INSERT INTO prefs VALUES('coins', 'lots'), ('Diamond', 2.5), ('huge', 1000000000000), "
            "('nothing', NULL), ('level', 3)");
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->TryGetInt("coins"), std::nullopt);
    EXPECT_TRUE(log_.Contains("coins"));
    // The row keeps its stored kind; asking for a different kind is what finds nothing.
    EXPECT_EQ(store->TryGetString("coins"), "lots");
    EXPECT_EQ(store->TryGetInt("Diamond"), std::nullopt);
    EXPECT_EQ(store->TryGetFloat("Diamond"), 2.5f);
    EXPECT_EQ(store->TryGetInt("huge"), std::nullopt);  // beyond an int: never silently truncated
    EXPECT_TRUE(log_.Contains("huge"));
    // A NULL does not become a key at all, but it is still logged.
    EXPECT_FALSE(store->HasKey("nothing"));
    EXPECT_TRUE(log_.Contains("nothing"));
    EXPECT_EQ(store->TryGetInt("level"), 3);
}

// NotADatabase has no valid header and a stray journal beside it, DamagedPages keeps its header
// but loses later content, and ForeignTable is a sound database whose "prefs" table has other
// columns.
enum class Damage { NotADatabase, DamagedPages, ForeignTable };

class SqlitePrefsStoreBrokenFileTest : public SqlitePrefsStoreTest,
                                       public ::testing::WithParamInterface<Damage> {
  protected:
    void Spoil(Damage damage) {
        // Two of the cases write the file without opening a store first, so the folder must
        // already be there.
        fs::create_directories(file_.parent_path());
        switch (damage) {
            case Damage::NotADatabase:
                WriteAll(file_, std::string(2000, 'x') + " certainly not a database");
                WriteAll(file_.string() + "-wal", "stray journal bytes");
                break;
            case Damage::DamagedPages: {
                {
                    // No Commit is needed: leaving this block closes the store, which puts the
                    // rows into the main file before it is read back.
                    auto store = Open();
                    ASSERT_TRUE(store);
                    for (int i = 0; i < 300; ++i)
                        store->SetString("key" + std::to_string(i), std::string(100, 'v'));
                }
                std::string bytes = ReadAll(file_);
                // 300 values of 100 bytes make at least 30000 bytes, well over the 12288 needed
                // for the overwrite below.
                ASSERT_GT(bytes.size(), 3 * 4096u);
                // Bytes 4096 to 12287 are overwritten. The first 4096, with the database header,
                // stay, so the file still begins like a real database.
                for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
                WriteAll(file_, bytes);
                break;
            }
            case Damage::ForeignTable: {
                RawDb raw(file_);
                raw.Exec("CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2)");
                break;
            }
        }
    }
};

TEST_P(SqlitePrefsStoreBrokenFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
    Spoil(GetParam());
    // A failed ASSERT inside Spoil returns from Spoil alone; without this check the test would go
    // on with a file that was never damaged.
    if (HasFatalFailure()) return;
    const std::string original = ReadAll(file_);
    // Spoil may have opened a store itself, and its messages must not satisfy the log checks
    // below.
    log_.ClearCaptured();

    {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Size(), 0u);
        EXPECT_TRUE(log_.Contains(file_.string()));
        EXPECT_TRUE(log_.Contains("moved the unusable"));
        store->SetInt("coins", 9);
        EXPECT_TRUE(store->Commit());
    }

    const auto moved = FilesStartingWith("prefs.sqlite3.broken-");
    ASSERT_FALSE(moved.empty());
    // Journal companions share the "broken-" prefix, so the main file is the one with neither
    // "-wal" nor "-shm" in its name.
    const auto mainFile = std::find_if(moved.begin(), moved.end(), [](const fs::path& p) {
        const std::string name = p.filename().string();
        return name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos;
    });
    ASSERT_NE(mainFile, moved.end());
    EXPECT_TRUE(ReadAll(*mainFile) == original)
        << "the broken file was changed";  // nothing silently destroyed
    if (GetParam() == Damage::NotADatabase) {
        // The stray journal must move along under the matching name, the moved file's name plus
        // "-wal".
        EXPECT_EQ(ReadAll(mainFile->string() + "-wal"), "stray journal bytes");
    }

    // The replacement has to be an ordinary store: a second opening finds the saved value and
    // reports nothing unusable.
    log_.ClearCaptured();
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->TryGetInt("coins"), 9);
    EXPECT_FALSE(log_.Contains("unusable"));
}

INSTANTIATE_TEST_SUITE_P(Damages, SqlitePrefsStoreBrokenFileTest,
                         ::testing::Values(Damage::NotADatabase, Damage::DamagedPages, Damage::ForeignTable));

TEST_F(SqlitePrefsStoreTest, AFailedSaveRollsBackKeepsTheValuesAndIsRetried) {
    auto store = Open();
    ASSERT_TRUE(store);
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Commit());

    RawDb raw(file_);
    // The trigger makes just the row "zzz" fail, so the save breaks partway through while the file
    // itself stays usable.
    raw.Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'zzz' BEGIN SELECT RAISE(ABORT, 'no "
        "room'); END");
    store->DeleteKey("a");  // written before the refused key: must be undone
    store->SetInt("b", 2);
    store->SetInt("zzz", 3);
    EXPECT_FALSE(store->Commit());
    // The second attempt fails too, which gives the count of 2 in the recovery message.
    EXPECT_FALSE(store->Commit());
    EXPECT_TRUE(store->HasPendingChanges());
    EXPECT_TRUE(log_.Contains("could not save to " + file_.string()));
    EXPECT_TRUE(log_.Contains("no room"));
    // Read through the other connection, the file shows the state before the failed save: "a" is
    // back and "b" never arrived.
    EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'a'"), "1");
    EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'b'"), "<none>");
    EXPECT_EQ(store->TryGetInt("b"), 2);  // the cache still holds the new values

    raw.Exec("DROP TRIGGER refuse");
    // Nothing is set again before this Commit, so it succeeds with the changes kept from the
    // failed attempts, the delete of "a" included.
    EXPECT_TRUE(store->Commit());
    EXPECT_TRUE(log_.Contains("works again after 2 failed attempts"));
    store.reset();
    store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"b", "zzz"}));
}

TEST_F(SqlitePrefsStoreTest, AFolderThatCannotBeMadeIsReported) {
    fs::create_directories(dir_);
    // A regular file stands where the folder should be, so creating the folder fails whatever the
    // user's rights. Open must return null and leave that file in place.
    WriteAll(dir_ / "plainfile", "a file, not a folder");
    EXPECT_EQ(SqlitePrefsStore::Open(dir_ / "plainfile" / "prefs.sqlite3", log_), nullptr);
    EXPECT_TRUE(log_.Contains("cannot create the folder"));
    EXPECT_TRUE(fs::is_regular_file(dir_ / "plainfile"));
}

// --- a process killed while saving -------------------------------------------------------------

constexpr int kCrashKeys = 60;

// All kCrashKeys keys get the same number in each save, so a half-written save would show up as
// differing numbers.
std::string CrashKey(int i) {
    return "gen" + std::to_string(i);
}

// Runs in the forked child: saves ever higher generations until it is killed. It never returns
// into the test framework (no gtest teardown, no sanitizer exit checks), it only _exit()s.
[[noreturn]] void SaveGenerationsUntilKilled(const fs::path& file, int readyFd) {
    // The exit codes tell the parent which step failed: 3 opening, 4 signalling readiness, 5 a
    // save, 6 an exception.
    try {
        Log log;
        log.SetEchoLevel(LogLevel::Error);
        auto store = SqlitePrefsStore::Open(file, log);
        if (!store) _exit(3);
        // Continues from the number the previous round left on disk, so generations keep rising
        // across rounds.
        int generation = store->GetInt(CrashKey(0), 0);
        const char ready = 1;
        // One byte tells the parent that the store is open; its delay before the kill starts from
        // there.
        if (write(readyFd, &ready, 1) != 1) _exit(4);
        close(readyFd);
        for (;;) {
            ++generation;
            for (int i = 0; i < kCrashKeys; ++i) store->SetInt(CrashKey(i), generation);
            if (!store->Commit()) _exit(5);
        }
    } catch (...) {
        _exit(6);
    }
}

// A new file starts quietly; a store whose table was dropped by hand starts fresh and says so.
TEST_F(SqlitePrefsStoreTest, ADroppedTableIsReportedAndANewFileIsNot) {
    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        store->SetInt("coins", 950);
        ASSERT_TRUE(store->Commit());
    }
    // Checked before the drop: creating the table in a new file must not be reported as a lost
    // one.
    EXPECT_FALSE(log_.Contains("no \"prefs\" table"));
    // This connection lasts for the one statement and is closed before the store opens again.
    RawDb(file_).Exec("DROP TABLE prefs");
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_TRUE(log_.Contains("holds no \"prefs\" table (dropped?); the profile starts fresh"));
}

// Ten rounds on one file: fork a saver, wait for its ready byte, kill it 0 to 30 ms later, then
// reopen the file and compare all the keys.
TEST_F(SqlitePrefsStoreTest, AProcessKilledWhileSavingLeavesOneWholeGeneration) {
    fs::create_directories(file_.parent_path());
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicros(0, 30000);
    int lastGeneration = 0;
    for (int round = 0; round < 10; ++round) {
        const int delay = delayMicros(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(delay) +
                     " us after opening");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // The parent holds no open store here, as the previous round's closed with its loop body.
        // SQLite connections must not be carried across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveGenerationsUntilKilled(file_, pipeFds[1]);
        }
        // With the parent's write end closed, a child that dies early gives end-of-file: read
        // returns 0 and `opened` is false without waiting the full five seconds.
        close(pipeFds[1]);
        pollfd waitReady{pipeFds[0], POLLIN, 0};
        char ready = 0;
        const bool opened = poll(&waitReady, 1, 5000) == 1 && read(pipeFds[0], &ready, 1) == 1;
        close(pipeFds[0]);
        if (opened) usleep(static_cast<useconds_t>(delay));
        // Killing and reaping come before the assertions, so a failed round leaves no child
        // behind.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(opened) << "the saving process did not start";
        // A child that had already left through _exit keeps its own exit code, which the message
        // prints.
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the saving process stopped by itself with " << WEXITSTATUS(status);

        Log log;
        log.SetCapture(true);
        log.SetEchoLevel(LogLevel::Error);
        auto store = SqlitePrefsStore::Open(file_, log);
        ASSERT_NE(store, nullptr);
        // A journal left by the kill is normal and must be recovered, not treated as damage.
        EXPECT_FALSE(log.Contains("unusable"));
        // Empty when the child died before the first save ever completed; the other keys must then
        // be missing too.
        const std::optional<int> generation = store->TryGetInt(CrashKey(0));
        for (int i = 1; i < kCrashKeys; ++i)
            ASSERT_EQ(store->TryGetInt(CrashKey(i)), generation) << CrashKey(i);
        // Equal is allowed: if the last round ended at 40 and this child died before 41 was saved,
        // 40 is right. A lower number would mean a completed save was lost.
        EXPECT_GE(generation.value_or(0), lastGeneration);
        lastGeneration = generation.value_or(0);
    }
    // Without this, ten rounds that each found an empty store would pass.
    EXPECT_GT(lastGeneration, 0) << "no save ever completed";
}

}  // namespace
}  // namespace fr
