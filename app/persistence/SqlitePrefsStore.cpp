#include "app/persistence/SqlitePrefsStore.hpp"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <system_error>
#include <type_traits>
#include <variant>

#include "engine/core/Log.hpp"

namespace fr {

namespace {

// Long enough to ride out a brief lock held by the sqlite3 tool, short enough not to freeze a frame
// for long when another copy of the game holds the file.
constexpr int kBusyTimeoutMs = 500;
// While saving keeps failing, remind the log about every ten seconds of frames, not every frame.
constexpr int kFailureReminderEvery = 600;

constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Errors that say the file itself is unusable (as opposed to locked, read-only or a full disk).
bool IsBrokenFileCode(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

long long UnixSecondsNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string& suffix) {
    std::filesystem::path out = path;
    out += suffix;
    return out;
}

// The file's path as a "file:" URI path: characters with a meaning in URIs are escaped.
std::string UriPath(const std::filesystem::path& path) {
    const std::string absolute = PathText(std::filesystem::absolute(path));
    std::string out;
    for (const char c : absolute) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            out += hex[static_cast<unsigned char>(c) & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

bool AnyExists(const std::filesystem::path& base) {
    std::error_code ec;
    return std::filesystem::exists(base, ec) || std::filesystem::exists(WithSuffix(base, "-wal"), ec) ||
           std::filesystem::exists(WithSuffix(base, "-shm"), ec);
}

}  // namespace

void SqlitePrefsStore::DbCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqlitePrefsStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

SqlitePrefsStore::SqlitePrefsStore(std::filesystem::path file, Log& log)
    : PrefsStore(&log), log_(log), file_(std::move(file)) {}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::filesystem::path& file, Log& log) {
    if (!file.has_filename()) {
        log.Error("prefs: no file name given for the preferences store (\"" + PathText(file) + "\")");
        return nullptr;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        log.Error("prefs: cannot create the folder " + PathText(file.parent_path()) + ": " + ec.message());
        return nullptr;
    }

    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(file, log));
    OpenResult result = store->TryOpen();
    if (result == OpenResult::Broken) {
        log.Error("prefs: " + PathText(file) + " is not a usable preferences database (" + store->lastError_ +
                  ")");
        store->CloseWithoutCheckpoint();
        if (!store->MoveBrokenFileAside()) return nullptr;
        // A fresh object, so that rows read before the damage showed up do not linger in the cache.
        store.reset(new SqlitePrefsStore(file, log));
        result = store->TryOpen();
    }
    if (result != OpenResult::Ok && std::filesystem::is_regular_file(file, ec)) {
        // The file is there but cannot be written (a read-only folder or disk): show the real
        // profile rather than a fresh one, and say that nothing will be saved.
        const std::string why = store->lastError_;
        store.reset(new SqlitePrefsStore(file, log));
        store->readOnly_ = true;
        result = store->TryOpen();
        if (result == OpenResult::Ok)
            log.Error("prefs: " + PathText(file) + " cannot be written (" + why +
                      "); it is read as it is and progress will not be saved");
    }
    if (result != OpenResult::Ok) {
        log.Error("prefs: cannot open " + PathText(file) + " (" + store->lastError_ + ")");
        return nullptr;
    }
    return store;
}

SqlitePrefsStore::~SqlitePrefsStore() {
    if (db_ && HasPendingChanges() && !Commit())
        log_.Error("prefs: closing " + PathText(file_) + " with changes that could not be saved");
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::TryOpen() {
    lastError_.clear();
    brokenFile_ = false;
    sqlite3* raw = nullptr;
    // Read-only opens treat the file as immutable: with the folder unwritable, SQLite could not
    // create the shared-memory file a WAL database otherwise needs.
    const std::string name = readOnly_ ? "file:" + UriPath(file_) + "?immutable=1" : PathText(file_);
    const int flags =
        readOnly_ ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    db_.reset(raw);  // SQLite hands back a handle even on failure; it must be closed either way
    if (rc != SQLITE_OK) {
        lastError_ = std::string("open: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return IsBrokenFileCode(rc) ? OpenResult::Broken : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
    if (!CheckIntegrity() || !CheckLayout() || !Configure() || !PrepareStatements() || !LoadRows())
        return brokenFile_ ? OpenResult::Broken : OpenResult::Failed;
    return OpenResult::Ok;
}

bool SqlitePrefsStore::Configure() {
    // WAL keeps every commit atomic, so with NORMAL syncing a killed process leaves the old or the
    // new values; only the last moments before a power cut may be lost.
    if (readOnly_) return true;
    Statement mode;
    if (!Prepare("PRAGMA journal_mode=WAL", mode, "set the journal mode")) return false;
    if (sqlite3_step(mode.get()) != SQLITE_ROW) {
        Fail("set the journal mode");
        return false;
    }
    const unsigned char* modeText = sqlite3_column_text(mode.get(), 0);
    const std::string granted = modeText ? reinterpret_cast<const char*>(modeText) : "";
    if (granted != "wal")
        log_.Warning("prefs: " + PathText(file_) + " cannot use a WAL journal here; using \"" + granted +
                     "\" (saves stay atomic, only slower)");
    mode.reset();
    if (readOnly_) return true;
    // The WAL is folded back into the file every few dozen pages and cut back to a small size, so
    // that it never grows to fill a small disk between checkpoints.
    return Exec("PRAGMA synchronous=NORMAL", "set the sync mode") &&
           Exec("PRAGMA wal_autocheckpoint=32", "set the checkpoint interval") &&
           Exec("PRAGMA journal_size_limit=262144", "limit the journal size") &&
           Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value) WITHOUT ROWID",
                "create the table");
}

bool SqlitePrefsStore::CheckIntegrity() {
    // The store is small, so a quick check at start-up is cheap and finds damage before it spreads.
    Statement check;
    if (!Prepare("PRAGMA quick_check(3)", check, "check the file")) return false;
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) {
        Fail("check the file");
        return false;
    }
    const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
    const std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
    if (text == "ok") return true;
    lastError_ = "integrity check: " + text;
    brokenFile_ = true;
    return false;
}

bool SqlitePrefsStore::CheckLayout() {
    // Checked before anything is written: a file holding someone else's "prefs" is left as found.
    Statement probe;
    if (!Prepare("SELECT 1 FROM sqlite_master WHERE name = 'prefs'", probe, "read the layout")) return false;
    const int rc = sqlite3_step(probe.get());
    if (rc == SQLITE_DONE) {
        // No table: a new file, whose table is created next, or a store whose table was dropped,
        // which starts over from a fresh profile and must say so.
        probe.reset();
        if (!IsEmptyDatabase())
            log_.Warning("prefs: " + PathText(file_) +
                         " holds no \"prefs\" table (dropped?); the profile starts fresh");
        return true;
    }
    if (rc != SQLITE_ROW) {
        Fail("read the layout");
        return false;
    }
    probe.reset();
    Statement upsert;
    if (Prepare(kUpsertSql, upsert, "read the layout")) return true;
    brokenFile_ = true;  // a "prefs" that is not our table
    return false;
}

bool SqlitePrefsStore::IsEmptyDatabase() {
    Statement pages;
    if (!Prepare("PRAGMA page_count", pages, "read the layout")) return true;
    return sqlite3_step(pages.get()) != SQLITE_ROW || sqlite3_column_int64(pages.get(), 0) == 0;
}

bool SqlitePrefsStore::PrepareStatements() {
    if (readOnly_) return true;
    return Prepare("BEGIN IMMEDIATE", begin_, "prepare") && Prepare("COMMIT", commit_, "prepare") &&
           Prepare("ROLLBACK", rollback_, "prepare") && Prepare(kUpsertSql, upsert_, "prepare") &&
           Prepare("DELETE FROM prefs WHERE key = ?1", erase_, "prepare") &&
           Prepare("DELETE FROM prefs", eraseAll_, "prepare");
}

bool SqlitePrefsStore::LoadRows() {
    Statement select;
    if (!Prepare("SELECT key, value FROM prefs", select, "read the values")) return false;
    for (;;) {
        const int rc = sqlite3_step(select.get());
        if (rc == SQLITE_DONE) return true;
        if (rc != SQLITE_ROW) {
            Fail("read the values");
            return false;
        }
        LoadRow(select.get());
    }
}

void SqlitePrefsStore::LoadRow(sqlite3_stmt* row) {
    const unsigned char* keyText = sqlite3_column_text(row, 0);
    std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "", sqlite3_column_bytes(row, 0));
    // Each value loads as the kind it was stored with; the typed getters refuse (and log) a
    // kind other than the one asked for.
    switch (sqlite3_column_type(row, 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(row, 1);
            if (v >= INT_MIN && v <= INT_MAX) {
                Load(std::move(key), static_cast<int>(v));
            } else {
                log_.Warning("prefs: key \"" + key + "\" in " + PathText(file_) +
                             " holds an integer too large for the game; loading it as a float");
                Load(std::move(key), static_cast<float>(v));
            }
            break;
        }
        case SQLITE_FLOAT:
            Load(std::move(key), static_cast<float>(sqlite3_column_double(row, 1)));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* bytes = sqlite3_column_blob(row, 1);
            const int size = sqlite3_column_bytes(row, 1);
            Load(std::move(key), std::string(bytes ? static_cast<const char*>(bytes) : "", size));
            break;
        }
        default:
            log_.Warning("prefs: key \"" + key + "\" in " + PathText(file_) + " holds no value; skipping it");
            break;
    }
}

bool SqlitePrefsStore::MoveBrokenFileAside() {
    const std::string stamp = ".broken-" + std::to_string(UnixSecondsNow());
    std::filesystem::path target = WithSuffix(file_, stamp);
    for (int n = 2; AnyExists(target); ++n) target = WithSuffix(file_, stamp + "-" + std::to_string(n));

    // The journal goes first and keeps its pairing ("<target>-wal"), so the sqlite3 tool still sees
    // the broken file as it was. Were it left behind, a fresh file could pick up its stale pages.
    for (const char* side : {"-wal", "-shm"}) {
        const auto from = WithSuffix(file_, side);
        std::error_code ec;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, WithSuffix(target, side), ec);
        if (ec) {
            log_.Error("prefs: cannot move " + PathText(from) + " aside: " + ec.message() +
                       "; leaving the preferences file untouched");
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(file_, target, ec);
    if (ec) {
        log_.Error("prefs: cannot move " + PathText(file_) + " aside: " + ec.message() +
                   "; leaving it untouched");
        return false;
    }
    log_.Warning("prefs: moved the unusable " + PathText(file_) + " aside to " + PathText(target) +
                 "; starting with empty preferences");
    return true;
}

void SqlitePrefsStore::CloseWithoutCheckpoint() {
    if (!db_) return;
    // Closing would otherwise fold the journal into the damaged file; keep both exactly as found.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    for (Statement* s : {&begin_, &commit_, &rollback_, &upsert_, &erase_, &eraseAll_}) s->reset();
    db_.reset();
}

bool SqlitePrefsStore::Persist(bool clearedAll,
                               const std::map<std::string, std::optional<PrefValue>, std::less<>>& changed) {
    if (!db_ || readOnly_) return false;  // a read-only store was reported once when it opened
    lastError_.clear();
    brokenFile_ = false;
    bool written = WriteChanges(clearedAll, changed);
    if (!written && (sqlite3_errcode(db_.get()) & 0xff) == SQLITE_FULL) {
        // A full disk: roll back (the last good save stays), fold the journal into the file and
        // cut it to nothing, which often frees enough room for this save.
        RollBack();
        sqlite3_exec(db_.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        const std::string first = lastError_;
        lastError_.clear();
        written = WriteChanges(clearedAll, changed);
        if (!written && lastError_.empty()) lastError_ = first;
    }
    if (written) {
        if (failedSaves_ > 0)
            log_.Info("prefs: saving to " + PathText(file_) + " works again after " +
                      std::to_string(failedSaves_) + " failed attempts");
        failedSaves_ = 0;
        return true;
    }
    ReportSaveFailure();
    RollBack();
    return false;
}

void SqlitePrefsStore::RollBack() {
    if (sqlite3_get_autocommit(db_.get())) return;  // no transaction open
    sqlite3_step(rollback_.get());
    sqlite3_reset(rollback_.get());
}

bool SqlitePrefsStore::WriteChanges(
    bool clearedAll, const std::map<std::string, std::optional<PrefValue>, std::less<>>& changed) {
    if (!Step(begin_.get(), "begin the save")) return false;
    if (clearedAll && !Step(eraseAll_.get(), "clear the values")) return false;
    for (const auto& [key, value] : changed) {
        sqlite3_stmt* stmt = value ? upsert_.get() : erase_.get();
        // Keys and values only ever travel as bound parameters, never inside the SQL text.
        if (sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK ||
            (value && !BindValue(stmt, 2, *value))) {
            Fail("bind a value");
            sqlite3_clear_bindings(stmt);
            return false;
        }
        if (!Step(stmt, value ? "write a value" : "delete a value")) return false;
    }
    return Step(commit_.get(), "commit the save");
}

bool SqlitePrefsStore::BindValue(sqlite3_stmt* stmt, int index, const PrefValue& value) {
    const int rc = std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>)
                return sqlite3_bind_int64(stmt, index, v);
            else if constexpr (std::is_same_v<T, float>)
                return sqlite3_bind_double(stmt, index, static_cast<double>(v));
            else
                return sqlite3_bind_text64(stmt, index, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
        },
        value);
    return rc == SQLITE_OK;
}

bool SqlitePrefsStore::Exec(const char* sql, const char* what) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Fail(what);
    return false;
}

bool SqlitePrefsStore::Prepare(const char* sql, Statement& into, const char* what) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    into.reset(raw);
    if (rc == SQLITE_OK) return true;
    Fail(what);
    return false;
}

bool SqlitePrefsStore::Step(sqlite3_stmt* stmt, const char* what) {
    const int rc = sqlite3_step(stmt);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) Fail(what);  // read the message before reset() can touch it
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);  // the bound texts belong to the caller and are about to go away
    return ok;
}

void SqlitePrefsStore::Fail(const char* what) {
    if (!lastError_.empty()) return;  // keep the first cause; later errors follow from it
    lastError_ = std::string(what) + ": " + sqlite3_errmsg(db_.get());
    brokenFile_ = IsBrokenFileCode(sqlite3_errcode(db_.get()));
}

void SqlitePrefsStore::ReportSaveFailure() {
    ++failedSaves_;
    if (failedSaves_ == 1)
        log_.Error("prefs: could not save to " + PathText(file_) + " (" + lastError_ +
                   "); the values stay in memory and saving is retried");
    else if (failedSaves_ % kFailureReminderEvery == 0)
        log_.Warning("prefs: still cannot save to " + PathText(file_) + " after " +
                     std::to_string(failedSaves_) + " attempts (" + lastError_ + ")");
}

}  // namespace fr
