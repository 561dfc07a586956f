/*
 * Loads the table of terms, looks texts up in the current language and fills their numbered
 * placeholders. LoadFile parses the JSON and hands it to LoadJson, which builds a whole new table
 * before it replaces the old one. Get falls back from the current language to EN and then to the
 * term itself. The set of terms already reported is shared: Get adds to it, while a load or a
 * change of language empties it, so a miss can be logged again.
 */
#include "engine/i18n/Localization.hpp"

#include <fstream>

#include "engine/core/Log.hpp"

namespace fr {

Localization::Localization(Log& log) : log_(log) {}

bool Localization::LoadFile(const std::filesystem::path& file) {
    const std::string source = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log_.Error("Localization: cannot open " + source);
        return false;
    }
    nlohmann::json table;
    try {
        table = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        log_.Error("Localization: " + source + " is broken JSON: " + e.what());
        return false;
    }
    return LoadJson(table, source);
}

bool Localization::LoadJson(const nlohmann::json& table, std::string_view source) {
    const std::string src(source);
    if (!table.is_object() || !table.contains("Entities") || !table["Entities"].is_array()) {
        log_.Error("Localization: " + src + " needs an object with an \"Entities\" array");
        return false;
    }
    std::map<std::string, Row, std::less<>> terms;
    std::set<std::string, std::less<>> languages;
    const auto& rows = table["Entities"];
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string where = src + " Entities[" + std::to_string(i) + "]";
        const auto& row = rows[i];
        if (!row.is_object() || !row.contains("term") || !row["term"].is_string() ||
            row["term"].get_ref<const std::string&>().empty()) {
            log_.Warning("Localization: " + where + " has no \"term\" text (row skipped)");
            continue;
        }
        const std::string term = row["term"].get<std::string>();
        if (terms.count(term))
            log_.Warning("Localization: " + where + " repeats term '" + term + "' (later wins)");
        // Starts empty even for a repeated term, so a later row replaces the earlier one whole:
        // after a row with only CN and then one with only EN, the term has no CN text left.
        Row texts;
        for (const auto& [column, value] : row.items()) {
            if (column == "term") continue;
            if (!value.is_string()) {
                log_.Warning("Localization: " + where + " column '" + column + "' is not text (ignored)");
                continue;
            }
            texts[column] = value.get<std::string>();
            languages.insert(column);
        }
        terms[term] = std::move(texts);
    }
    terms_ = std::move(terms);
    languages_ = std::move(languages);
    reported_.clear();
    if (!languages_.empty() && !languages_.count(language_))
        log_.Warning("Localization: " + src + " has no column for the current language '" + language_ + "'");
    return true;
}

bool Localization::SetLanguage(std::string_view language) {
    if (language.empty()) {
        log_.Warning("Localization: empty language code ignored");
        return false;
    }
    // Before a table is loaded there is nothing to compare with, so the check is left to LoadJson,
    // which repeats it against the new columns.
    if (!languages_.empty() && !languages_.count(language))
        log_.Warning("Localization: no term has a '" + std::string(language) + "' text");
    // Setting the same language again counts as success but calls no listener.
    if (language_ == language) return true;
    language_ = std::string(language);
    reported_.clear();
    // Copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    // The map runs in order of id, so listeners are called in the order they were added; one added
    // during this round is first called at the next change.
    for (const auto& [id, listener] : listeners) listener();
    return true;
}

std::vector<std::string> Localization::languages() const {
    return {languages_.begin(), languages_.end()};
}

std::string Localization::Get(std::string_view term) const {
    auto it = terms_.find(term);
    if (it != terms_.end()) {
        const Row& row = it->second;
        // An empty text counts as missing: with CN empty and EN "Perfect", the result under CN is
        // "Perfect" and nothing is logged.
        if (auto t = row.find(language_); t != row.end() && !t->second.empty()) return t->second;
        if (auto t = row.find("EN"); t != row.end() && !t->second.empty()) return t->second;
    }
    ReportMissing(term);
    return std::string(term);
}

void Localization::ReportMissing(std::string_view term) const {
    if (reported_.count(term)) return;
    reported_.emplace(term);
    log_.Warning("Localization: no '" + language_ + "' text for term '" + std::string(term) + "'");
}

// Goes through the pattern once and never scans inserted arguments, so braces inside an argument
// stay as they are. With the arguments 3 and 10, "{0}/{1}" gives "3/10", while "{{0}}" gives
// "{0}".
std::string Localization::FormatText(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;  // doubled brace: a literal one
            ++i;
            continue;
        }
        if (c == '{') {
            const size_t close = pattern.find('}', i);
            size_t index = 0;
            const char* first = pattern.data() + i + 1;
            const char* last = close == std::string_view::npos ? first : pattern.data() + close;
            const auto [ptr, ec] = std::from_chars(first, last, index);
            // The number must fill the whole space between the braces and name an existing
            // argument; "{}", "{1x}" or "{2}" with two arguments is copied unchanged.
            if (close != std::string_view::npos && ec == std::errc() && ptr == last && index < args.size()) {
                out += args[index];
                i = close;
                continue;
            }
        }
        out += c;  // not a placeholder we can fill: keep it as written
    }
    return out;
}

// Ids count up and are not reused after a removal, so an old id cannot remove a newer listener.
int Localization::AddLanguageListener(std::function<void()> listener) {
    const int id = nextListenerId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void Localization::RemoveLanguageListener(int id) {
    listeners_.erase(id);
}

}  // namespace fr
