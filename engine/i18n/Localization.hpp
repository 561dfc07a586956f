#pragma once
// The game's texts: a table of terms with a column per language ("CN", "EN"), read from
// assets/localization/terms.json in the form {"Entities":[{"term":"Perfect","CN":"完美","EN":"Perfect"}]}.
// A term with no text shows as the term itself (logged once), so a missing translation never
// blanks a label.
#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace fr {

class Log;

class Localization {
  public:
    explicit Localization(Log& log);
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // Replaces the table. A broken file or table is logged with what and where and leaves the
    // previous table in place; bad rows are skipped with a line each.
    bool LoadFile(const std::filesystem::path& file);
    bool LoadJson(const nlohmann::json& table, std::string_view source = "terms");

    // Any non-empty code is taken (the table may load later); a code no loaded term carries is logged.
    bool SetLanguage(std::string_view language);
    const std::string& language() const { return language_; }
    // Language columns found in the table, sorted.
    std::vector<std::string> languages() const;

    bool Has(std::string_view term) const { return terms_.find(term) != terms_.end(); }
    // Text in the current language; else the "EN" text; else the term itself (logged once per term).
    std::string Get(std::string_view term) const;
    // Get(term) with "{0}", "{1}", ... replaced by the arguments ("{{" and "}}" are literal braces).
    template <typename... Args>
    std::string Format(std::string_view term, const Args&... args) const {
        return FormatText(Get(term), {ToText(args)...});
    }
    static std::string FormatText(std::string_view pattern, const std::vector<std::string>& args);

    // Called after every language change (labels re-read their terms).
    int AddLanguageListener(std::function<void()> listener);
    void RemoveLanguageListener(int id);

    int termCount() const { return static_cast<int>(terms_.size()); }

  private:
    using Row = std::map<std::string, std::string, std::less<>>;

    template <typename T>
    static std::string ToText(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_arithmetic_v<T>) {
            char buf[64];
            const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
            return ec == std::errc() ? std::string(buf, end) : std::string();
        } else {
            return std::string(std::string_view(value));
        }
    }
    void ReportMissing(std::string_view term) const;

    Log& log_;
    std::string language_ = "EN";
    std::map<std::string, Row, std::less<>> terms_;
    std::set<std::string, std::less<>> languages_;
    mutable std::set<std::string, std::less<>> reported_;
    std::map<int, std::function<void()>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace fr
