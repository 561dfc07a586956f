#pragma once
// The key-value preferences store (int, float, text per key). Values are cached in memory; the
// changed keys are handed to the backing store by Commit(), which the Game calls once at the end
// of every frame. A value of the wrong form (text where a number is expected) reads as missing and
// logs a line: a damaged store never crashes the game.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fr {

class Log;

using PrefValue = std::variant<int, float, std::string>;

class PrefsStore {
  public:
    explicit PrefsStore(Log* log = nullptr) : log_(log) {}
    virtual ~PrefsStore() = default;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Missing key or a value of another form: nothing (the latter is logged). A text that is wholly
    // a number of the asked kind ("500", as a hand edit stores it) reads as that number.
    std::optional<int> TryGetInt(std::string_view key) const;
    std::optional<float> TryGetFloat(std::string_view key) const;  // an int value reads as float
    std::optional<std::string> TryGetString(std::string_view key) const;

    int GetInt(std::string_view key, int fallback = 0) const { return TryGetInt(key).value_or(fallback); }
    float GetFloat(std::string_view key, float fallback = 0) const {
        return TryGetFloat(key).value_or(fallback);
    }
    std::string GetString(std::string_view key, std::string fallback = {}) const {
        return TryGetString(key).value_or(std::move(fallback));
    }

    void SetInt(std::string_view key, int value) { Set(key, value); }
    void SetFloat(std::string_view key, float value) { Set(key, value); }
    // An unchanged text costs nothing; a changed one is copied into the stored text's buffer.
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    void DeleteKey(std::string_view key);
    void DeleteAll();

    std::vector<std::string> Keys() const;
    // Every value as stored (tests copy a store to play a returning player).
    using Values = std::map<std::string, PrefValue, std::less<>>;
    const Values& Snapshot() const { return values_; }
    size_t Size() const { return values_.size(); }
    bool HasPendingChanges() const { return cleared_ || !dirty_.empty(); }

    // Hands the changes since the last commit to the backing store. Returns false when the
    // backing store refused them (they stay pending and are tried again at the next commit).
    bool Commit();

    void SetLog(Log* log) { log_ = log; }

  protected:
    // The backing store writes `changed` (key -> new value, or nothing for a deleted key), after
    // wiping everything first when `clearedAll`; all in one step. Memory-only stores do nothing.
    virtual bool Persist(bool clearedAll,
                         const std::map<std::string, std::optional<PrefValue>, std::less<>>& changed);
    // Fills the cache from the backing store (called by implementations when they open).
    void Load(std::string key, PrefValue value) { values_[std::move(key)] = std::move(value); }
    Log* log() const { return log_; }

  private:
    using Changes = std::map<std::string, std::optional<PrefValue>, std::less<>>;
    using DirtyKeys = std::set<std::string, std::less<>>;

    void Set(std::string_view key, PrefValue value);
    void MarkDirty(std::string_view key);
    void GatherChanges();
    void KeepChangeNodes();
    void WrongForm(std::string_view key, const char* wanted) const;

    Log* log_;
    std::map<std::string, PrefValue, std::less<>> values_;
    DirtyKeys dirty_;
    bool cleared_ = false;
    // The nodes of earlier commits, kept so that writing the same keys again every few seconds
    // reuses them (and their key texts) instead of allocating new ones.
    Changes changes_;
    std::vector<Changes::node_type> spareChanges_;
    std::vector<DirtyKeys::node_type> spareDirty_;
};

// The store for tests and headless runs: the cache is all there is.
class MemoryPrefsStore : public PrefsStore {
  public:
    using PrefsStore::PrefsStore;
    // A store that already holds `values`, as if restored from disk.
    MemoryPrefsStore(Log* log, const Values& values) : PrefsStore(log) {
        for (const auto& [key, value] : values) Load(key, value);
    }
};

}  // namespace fr
