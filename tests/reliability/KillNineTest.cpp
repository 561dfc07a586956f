// A simulator run killed with SIGKILL at random moments: the profile it leaves must open, pass
// SQLite's integrity check, and hold every race but at most the one under way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "app/persistence/SqlitePrefsStore.hpp"
#include "engine/core/Log.hpp"
#include "support/GameFixture.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

// A plain read-only connection, as a second program would open the file.
class ReadOnlyDb {
  public:
    explicit ReadOnlyDb(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) Close();
        if (db_) sqlite3_busy_timeout(db_, 2000);
    }
    ~ReadOnlyDb() { Close(); }
    ReadOnlyDb(const ReadOnlyDb&) = delete;
    ReadOnlyDb& operator=(const ReadOnlyDb&) = delete;

    // The first column of the first row as text; nothing when the query fails or has no row.
    std::optional<std::string> Text(const char* sql) {
        if (!db_) return std::nullopt;
        sqlite3_stmt* stmt = nullptr;
        std::optional<std::string> out;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(stmt);
        return out;
    }

  private:
    void Close() {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }
    sqlite3* db_ = nullptr;
};

int CompletedRaces(const fs::path& file) {
    if (!fs::exists(file)) return 0;
    const auto text = ReadOnlyDb(file).Text("SELECT value FROM prefs WHERE key = 'GameCompletedTimes'");
    return text ? std::stoi(*text) : 0;
}

// A long simulator run whose race lines come through a pipe.
class SimRun {
  public:
    SimRun(const fs::path& dataDir, int seed) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            const std::string seedText = std::to_string(seed);
            execl(FLIPRIDE_BINARY, "flipride", "sim", "--races", "1000", "--seed", seedText.c_str(), "--json",
                  "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~SimRun() {
        if (pid_ > 0) Kill();
        if (out_ >= 0) close(out_);
    }
    SimRun(const SimRun&) = delete;
    SimRun& operator=(const SimRun&) = delete;

    // Waits until `lines` more race lines have arrived; false when the run stopped or hung.
    bool WaitForRaces(int lines) {
        while (lines > 0) {
            pollfd ready{out_, POLLIN, 0};
            if (poll(&ready, 1, 60000) != 1) return false;
            char buffer[4096];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) return false;
            pending_.append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1)) {
                --lines;
                // Reward levels are not counted as completed games.
                if (end > 0 && pending_.substr(0, end).find("\"reward_level\":true") == std::string::npos)
                    ++counted_;
            }
        }
        return true;
    }
    // SIGKILL; true when the process died of it (not of something else before).
    bool Kill() {
        kill(pid_, SIGKILL);
        int status = 0;
        const bool reaped = waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // Races printed so far that count as completed games.
    int countedRaces() const { return counted_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int counted_ = 0;
    std::string pending_;
};

TEST(KillNineTest, AKilledRunLeavesASoundProfileThatLosesAtMostOneRace) {
    test::TempFolder data;
    const fs::path file = data.path() / "prefs.sqlite3";
    std::mt19937 random(20261225);  // fixed: a failure replays with the same moments
    std::uniform_int_distribution<int> racesBefore(1, 3);
    std::uniform_int_distribution<int> extraMillis(0, 400);
    int lastSeen = 0;
    for (int round = 0; round < 4; ++round) {
        const int wait = racesBefore(random);
        const int extra = extraMillis(random);
        SCOPED_TRACE("round " + std::to_string(round) + ": killed " + std::to_string(extra) +
                     " ms after race " + std::to_string(wait));
        const int atStart = CompletedRaces(file);
        SimRun run(data.path(), round + 1);
        ASSERT_TRUE(run.WaitForRaces(wait)) << "the simulator stopped or hung";
        usleep(static_cast<useconds_t>(extra) * 1000);
        const int before = CompletedRaces(file);
        ASSERT_TRUE(run.Kill()) << "the simulator ended before it was killed";

        ASSERT_EQ(ReadOnlyDb(file).Text("PRAGMA integrity_check"), "ok");
        Log log;
        log.SetCapture(true);
        log.SetEchoLevel(LogLevel::Error);
        auto store = SqlitePrefsStore::Open(file, log);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(log.Contains("not a usable")) << "the profile was damaged";
        const int after = store->TryGetInt("GameCompletedTimes").value_or(0);
        store.reset();
        EXPECT_GE(after, before - 1) << "saved races were lost";
        EXPECT_GE(after, atStart + run.countedRaces() - 1) << "more than the race under way was lost";
        EXPECT_GE(after, lastSeen);
        lastSeen = after;
    }
    EXPECT_GT(lastSeen, 0);
}

}  // namespace
}  // namespace fr
