#pragma once
// The desktop preferences store: the cache of PrefsStore backed by one SQLite file. Every commit
// writes the changed keys in one transaction on a WAL journal, so a crash or power loss leaves
// either the previous or the new values on disk, never a mix of both.
//
// The file holds one plain table, readable with the sqlite3 tool:
//   prefs(key TEXT PRIMARY KEY, value) WITHOUT ROWID
// with ints stored as INTEGER, floats as REAL and texts as TEXT, so each value keeps its kind.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/PrefsStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace fr {

class Log;

class SqlitePrefsStore : public PrefsStore {
  public:
    // Opens (creating folders and file when missing) and loads every row into the cache. A file
    // that is not a database, is damaged or has a foreign layout is moved aside as
    // "<name>.broken-<unix seconds>" (its -wal/-shm alongside) and the store starts empty.
    // Returns nothing, after logging why, only when no usable file can be had at all (the folder
    // cannot be created, the file cannot be opened or moved aside); the caller then runs on a
    // memory-only store. `log` must outlive the store.
    static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& file, Log& log);

    // Saves what is still pending, then closes the file cleanly (folding the journal back in).
    ~SqlitePrefsStore() override;

    const std::filesystem::path& File() const { return file_; }
    // The file could only be opened for reading (a read-only folder or disk): values read as
    // stored, and every save fails.
    bool ReadOnly() const { return readOnly_; }

  protected:
    bool Persist(bool clearedAll,
                 const std::map<std::string, std::optional<PrefValue>, std::less<>>& changed) override;

  private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

    enum class OpenResult { Ok, Broken, Failed };

    SqlitePrefsStore(std::filesystem::path file, Log& log);

    OpenResult TryOpen();
    bool CheckIntegrity();
    bool CheckLayout();
    // True for a file with no pages yet (just created).
    bool IsEmptyDatabase();
    bool Configure();
    bool PrepareStatements();
    bool LoadRows();
    void LoadRow(sqlite3_stmt* row);
    bool MoveBrokenFileAside();
    void CloseWithoutCheckpoint();

    bool Exec(const char* sql, const char* what);
    bool Prepare(const char* sql, Statement& into, const char* what);
    bool Step(sqlite3_stmt* stmt, const char* what);
    bool WriteChanges(bool clearedAll,
                      const std::map<std::string, std::optional<PrefValue>, std::less<>>& changed);
    bool BindValue(sqlite3_stmt* stmt, int index, const PrefValue& value);
    void Fail(const char* what);
    void ReportSaveFailure();
    void RollBack();

    Log& log_;
    std::filesystem::path file_;
    // Declared before the statements so that they are finalized before the connection closes.
    DbHandle db_;
    Statement begin_, commit_, rollback_, upsert_, erase_, eraseAll_;
    std::string lastError_;    // the first failure of the current open / save step
    bool brokenFile_ = false;  // the last failure says the file itself is unusable
    int failedSaves_ = 0;
    bool readOnly_ = false;  // consecutive failed commits, so a full disk does not flood the log
};

}  // namespace fr
