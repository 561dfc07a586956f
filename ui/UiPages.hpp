#pragma once
// Page prefabs: assets/ui/pages/<Name>.json, each a JSON tree of widgets (format in ui/API.md), and
// parts: assets/ui/parts/<Name>.json, smaller trees in the same format that pages instantiate many
// times (list rows, shop cells). Load and LoadPart build a fresh tree every time. A part file is
// parsed once and kept, since rows are built again and again; a page file is read each time it is
// built, since every page builds its tree once and keeping its parsed JSON would only hold memory
// (several times the file's size). Page names are plain
// names (letters, digits, '_', '-', '.'; no folders). Every problem is logged with the file and the
// JSON path of the faulty value ("pages/Shop.json: /children/2/rect/size: ..."): a broken field is
// skipped, a broken child is left out, and the rest of the page still loads.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ui/Widget.hpp"

namespace fr {

class Log;
class UiTheme;

class UiPages {
  public:
    // Reads the theme (assets/ui/theme.json) over the built-in one when the file is there.
    UiPages(std::filesystem::path assetsRoot, Log& log);
    ~UiPages();
    UiPages(const UiPages&) = delete;
    UiPages& operator=(const UiPages&) = delete;

    // The palette, font scale and styles the pages are built with.
    const UiTheme& theme() const { return *theme_; }
    // Pages built from now on use `theme` (tests, a skin chosen at run time).
    void SetTheme(const UiTheme& theme);

    // A new widget tree, or nullptr when the page is missing, unreadable or not a JSON object.
    std::unique_ptr<Widget> Load(std::string_view name);
    bool Exists(std::string_view name) const;
    // A page held in memory (tests, generated pages); wins over a file of the same name.
    void RegisterPage(std::string_view name, nlohmann::json page);
    // The same for parts.
    std::unique_ptr<Widget> LoadPart(std::string_view name);
    bool PartExists(std::string_view name) const;
    void RegisterPart(std::string_view name, nlohmann::json part);
    void ClearCache();

    static bool IsValidName(std::string_view name);
    // "ui/pages/<name>.json" and "ui/parts/<name>.json", relative to the assets folder.
    static std::string FileName(std::string_view name);
    static std::string PartFileName(std::string_view name);
    // Builds a tree from JSON; `source` names it in log lines.
    static std::unique_ptr<Widget> Build(const nlohmann::json& page, std::string_view source, Log& log);
    // The same with a theme for "@name" colours and sizes and "style" keys (else the built-in one).
    static std::unique_ptr<Widget> Build(const nlohmann::json& page, std::string_view source, Log& log,
                                         const UiTheme& theme);

  private:
    // Keyed by file name relative to the assets folder ("ui/parts/Row.json"). A registered tree,
    // else the file parsed: into the cache when `keep`, else into `scratch`.
    const nlohmann::json* Parsed(const std::string& file, bool keep, nlohmann::json& scratch);
    bool Known(const std::string& file, std::string_view name) const;
    void Register(const std::string& file, std::string_view name, nlohmann::json tree);
    std::unique_ptr<Widget> LoadFile(const std::string& file, std::string_view name, bool keep);

    std::filesystem::path assetsRoot_;
    Log& log_;
    std::unique_ptr<UiTheme> theme_;
    std::map<std::string, nlohmann::json, std::less<>> cache_;  // registered trees and parts
    std::set<std::string, std::less<>> broken_;                 // missing or unparsable files, not retried
};

}  // namespace fr
