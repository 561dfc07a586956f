#pragma once
// Page prefabs: assets/ui/pages/<Name>.json, each a JSON tree of widgets (format in ui/API.md).
// Each file is parsed once and kept; Load builds a fresh tree every time. Page names are plain
// names (letters, digits, '_', '-', '.'; no folders). Every problem is logged with the file and the
// JSON path of the faulty value ("pages/Shop.json: /children/2/rect/size: ..."): a broken field is
// skipped, a broken child is left out, and the rest of the page still loads.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ui/Widget.hpp"

namespace fr {

class Log;

class UiPages {
  public:
    UiPages(std::filesystem::path assetsRoot, Log& log);

    // A new widget tree, or nullptr when the page is missing, unreadable or not a JSON object.
    std::unique_ptr<Widget> Load(std::string_view name);
    bool Exists(std::string_view name) const;
    // A page held in memory (tests, generated pages); wins over a file of the same name.
    void RegisterPage(std::string_view name, nlohmann::json page);
    void ClearCache();

    static bool IsValidName(std::string_view name);
    // "ui/pages/<name>.json", relative to the assets folder.
    static std::string FileName(std::string_view name);
    // Builds a tree from JSON; `source` names it in log lines.
    static std::unique_ptr<Widget> Build(const nlohmann::json& page, std::string_view source, Log& log);

  private:
    const nlohmann::json* Parsed(std::string_view name);

    std::filesystem::path assetsRoot_;
    Log& log_;
    std::map<std::string, nlohmann::json, std::less<>> cache_;  // discarded JSON for broken files
    std::map<std::string, bool, std::less<>> broken_;
};

}  // namespace fr
