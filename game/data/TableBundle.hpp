#pragma once
// The downloadable table bundle: one JSON document holding catalogue tables by asset name,
// {"map": {"Entities": [...]}, "stage": {...}, ...}. Built from a folder of table files for the
// content server, parsed from a download or the cache at start-up.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/TableProblem.hpp"

namespace fr {

class TableBundle {
  public:
    // A bundle file larger than this is refused unread.
    static constexpr size_t kMaxBundleBytes = 32u * 1024u * 1024u;

    TableBundle() = default;

    // Every "<asset name>.json" table file in the folder. Files that do not parse or are not a
    // table container are left out and reported; other files are ignored.
    static TableBundle Build(const std::filesystem::path& tablesDir,
                             std::vector<TableProblem>* problems = nullptr);

    // Nothing when the text is not a JSON object. Entries that are not a known table or not a
    // table container are reported and left out; the rest of the bundle stays usable.
    static std::optional<TableBundle> Parse(std::string_view text, std::string sourceName,
                                            std::vector<TableProblem>& problems);
    // Reads and parses a bundle file (the source name is the file name).
    static std::optional<TableBundle> ReadFile(const std::filesystem::path& path,
                                               std::vector<TableProblem>& problems);

    // The whole bundle as text, and written to a file through a temporary file so an interrupted
    // write never leaves half a bundle behind. False (and `error` set) on failure.
    std::string ToText() const;
    bool Write(const std::filesystem::path& path, std::string* error = nullptr) const;

    bool Has(std::string_view name) const;
    // The table container {"Entities": [...]}, or nullptr.
    const nlohmann::json* Table(std::string_view name) const;
    void SetTable(std::string_view name, nlohmann::json container);
    std::vector<std::string> Names() const;
    const std::string& SourceName() const { return sourceName_; }

    // The value of the first `basics` row keyed "最小版本号" (lowest app version allowed to use
    // this bundle); nothing when the bundle has no such row.
    std::optional<float> MinimumVersion() const;

  private:
    nlohmann::json doc_ = nlohmann::json::object();
    std::string sourceName_ = "bundle";
};

}  // namespace fr
