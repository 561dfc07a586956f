/*
 * Keeps preferences in an in-memory map and records which keys changed, so that a commit passes on
 * just the differences. Setters and deletes change the map and then mark the key; Commit turns the
 * marked keys into a change map, gives it to Persist, and forgets the marks once Persist accepts.
 * Map and set nodes circulate between the live containers and spare lists.
 */
#include "engine/prefs/PrefsStore.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/Log.hpp"

namespace fr {
namespace {

// A text that is wholly a number of the wanted kind (someone edited the store by hand), e.g. "500".
template <class T>
std::optional<T> NumberInText(const std::string& text) {
    std::string_view s(text);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // from_chars does not accept a leading plus, so it is dropped first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T value{};
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    // The whole text must be consumed: "1.5" read as an int stops at the dot and gives nothing. A
    // number out of range for T sets ec and gives nothing either.
    if (s.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    // from_chars also reads "inf" and "nan" as floating-point values; they count as missing.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

void PrefsStore::WrongForm(std::string_view key, const char* wanted) const {
    if (log_)
        log_->Warning("prefs: key \"" + std::string(key) + "\" holds a value of another form; expected " +
                      wanted + ", reading it as missing");
}

std::optional<int> PrefsStore::TryGetInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    if (const std::string* text = std::get_if<std::string>(&it->second))
        if (auto v = NumberInText<int>(*text)) return v;
    // A stored float ends here too: it is not rounded to an int.
    WrongForm(key, "an integer");
    return std::nullopt;
}

std::optional<float> PrefsStore::TryGetFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    if (const int* v = std::get_if<int>(&it->second)) return static_cast<float>(*v);
    if (const std::string* text = std::get_if<std::string>(&it->second))
        if (auto v = NumberInText<float>(*text)) return v;
    WrongForm(key, "a number");
    return std::nullopt;
}

std::optional<std::string> PrefsStore::TryGetString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    WrongForm(key, "a text");
    return std::nullopt;
}

void PrefsStore::Set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Variants compare the held type before the value, so replacing int 1 with float 1.0
        // counts as a change.
        if (it->second == value) return;  // unchanged values cost nothing at commit
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    MarkDirty(key);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (std::string* text = std::get_if<std::string>(&it->second)) {
        if (*text == value) return;
        text->assign(value);
    } else {
        it->second = std::string(value);
    }
    MarkDirty(key);
}

void PrefsStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) != dirty_.end()) return;
    if (spareDirty_.empty()) {
        dirty_.emplace(key);
        return;
    }
    // Once extracted from the set, a node has a writable key. The check at the top rules out a
    // duplicate, so the insert takes the node.
    DirtyKeys::node_type node = std::move(spareDirty_.back());
    spareDirty_.pop_back();
    node.value().assign(key);
    dirty_.insert(std::move(node));
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // A marked key without a value becomes an empty optional in GatherChanges, which tells Persist
    // to delete it.
    MarkDirty(key);
}

void PrefsStore::DeleteAll() {
    values_.clear();
    // The wipe covers earlier changes, so their marks can go. Keys set after this are marked again
    // and reach Persist along with the clear flag.
    dirty_.clear();
    cleared_ = true;
}

std::vector<std::string> PrefsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

bool PrefsStore::Commit() {
    if (!HasPendingChanges()) return true;
    GatherChanges();
    const bool persisted = Persist(cleared_, changes_);
    // Runs before the result is checked, so the nodes are recovered on failure as well. The marks
    // and cleared_ then stay, and the next Commit gathers the values current at that time.
    KeepChangeNodes();
    if (!persisted) return false;
    while (!dirty_.empty()) spareDirty_.push_back(dirty_.extract(dirty_.begin()));
    cleared_ = false;
    return true;
}

// Fills `changes_` from the dirty keys, reusing the nodes of earlier commits.
void PrefsStore::GatherChanges() {
    changes_.clear();
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        if (spareChanges_.empty()) {
            changes_.emplace(key, it == values_.end() ? std::nullopt : std::optional<PrefValue>(it->second));
            continue;
        }
        Changes::node_type node = std::move(spareChanges_.back());
        spareChanges_.pop_back();
        node.key().assign(key);
        if (it == values_.end())
            node.mapped().reset();
        else
            node.mapped() = it->second;
        // Dirty keys arrive in the order the change map sorts by, so the end is the right hint and
        // no search is needed.
        changes_.insert(changes_.end(), std::move(node));
    }
}

void PrefsStore::KeepChangeNodes() {
    while (!changes_.empty()) spareChanges_.push_back(changes_.extract(changes_.begin()));
}

bool PrefsStore::Persist(bool, const std::map<std::string, std::optional<PrefValue>, std::less<>>&) {
    return true;
}

}  // namespace fr
