#pragma once
// The game's skin in one place: a palette of named colours, a scale of named font sizes and named
// widget styles, read from assets/ui/theme.json over a built-in copy of the shipped theme. Pages
// and parts name them instead of repeating values: a colour "@panel", a font size "@heading", and
// a widget "style": "primaryButton" whose keys the widget's own keys override one by one (within
// image, text, button, rect and the other blocks). A missing or broken theme file, or a broken
// entry in it, is logged with the file and the JSON path and leaves the built-in value in place.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/math/Color.hpp"

namespace fr {

class Log;

class UiTheme {
  public:
    // "ui/theme.json", relative to the assets folder.
    static constexpr const char* kFileName = "ui/theme.json";

    // The built-in theme.
    UiTheme();

    // Reads a theme file over what this theme holds. False (logged, nothing changed) when the file
    // is missing, unreadable or not a JSON object; a faulty entry is logged and skipped.
    bool LoadFile(const std::filesystem::path& file, std::string_view source, Log& log);
    // The same for a theme already parsed; `source` names it in log lines.
    bool Merge(const nlohmann::json& theme, std::string_view source, Log& log);

    // nullptr / nullopt when the theme has no such name.
    const Color* FindColor(std::string_view name) const;
    std::optional<float> FindFontSize(std::string_view name) const;
    const nlohmann::json* FindStyle(std::string_view name) const;

    size_t colorCount() const { return colors_.size(); }
    size_t fontSizeCount() const { return fontSizes_.size(); }
    size_t styleCount() const { return styles_.size(); }

    // A widget with its "style" expanded: the style's keys under the widget's own, objects merged a
    // level deep, "style" itself removed. The widget unchanged when it names no style.
    nlohmann::json ApplyStyle(const nlohmann::json& widget, const nlohmann::json& style) const;

    // The theme every page uses when none is given (built in; the game loads the file over it).
    static const UiTheme& BuiltIn();

  private:
    void MergeColors(const nlohmann::json& v, const std::string& at, std::string_view source, Log& log);
    void MergeFontSizes(const nlohmann::json& v, const std::string& at, std::string_view source, Log& log);
    void MergeStyles(const nlohmann::json& v, const std::string& at, std::string_view source, Log& log);

    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> fontSizes_;
    std::map<std::string, nlohmann::json, std::less<>> styles_;
};

}  // namespace fr
