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
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T value{};
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    if (s.empty() || ec != std::errc() || ptr != end) return std::nullopt;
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
        if (it->second == value) return;  // unchanged values cost nothing at commit
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    dirty_.emplace(key);
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_.emplace(key);
}

void PrefsStore::DeleteAll() {
    values_.clear();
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
    std::map<std::string, std::optional<PrefValue>, std::less<>> changed;
    for (const auto& key : dirty_) {
        auto it = values_.find(key);
        changed.emplace(key, it == values_.end() ? std::nullopt : std::optional<PrefValue>(it->second));
    }
    if (!Persist(cleared_, changed)) return false;
    dirty_.clear();
    cleared_ = false;
    return true;
}

bool PrefsStore::Persist(bool, const std::map<std::string, std::optional<PrefValue>, std::less<>>&) {
    return true;
}

}  // namespace fr
