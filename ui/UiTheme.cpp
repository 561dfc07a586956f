/*
 * Keeps three tables keyed by name (colours, font sizes, style JSON) that start from the embedded
 * JSON and can then be overlaid by theme files. Both sources take the same route: Merge picks a
 * helper by top-level key, and the helper checks each entry before assigning it. A refused entry
 * is logged and skipped, so an earlier value survives; nothing here erases an entry, so a later
 * theme can replace or add names but not remove them. Style values are stored with their "@name"
 * references as plain text, and ApplyStyle only combines JSON without looking names up.
 */
#include "ui/UiTheme.hpp"

#include <cmath>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/resources/JsonText.hpp"

namespace fr {

namespace {

using nlohmann::json;

// The shipped theme, so a page still reads well when the file is missing or broken.
constexpr const char* kBuiltIn = R"json(
{
  "colors": {
    "panel": "#243a6ef2",
    "panelDark": "#17264df2",
    "panelBorder": "#7fd6ff",
    "card": "#32508ef0",
    "cardLight": "#e9f1ff",
    "primary": "#3cc84e",
    "secondary": "#2f8cff",
    "accent": "#ffc928",
    "danger": "#ff4b5c",
    "neutral": "#6a7796",
    "special": "#9b5cff",
    "reward": "#ffd23f",
    "disabled": "#8a93a6",
    "pressedTint": "#c9c9c9",
    "disabledTint": "#9a9a9acc",
    "text": "#ffffff",
    "textDark": "#1d2a48",
    "textMuted": "#b9c8ea",
    "outline": "#101a34",
    "shadow": "#00000080",
    "dim": "#000000a0",
    "track": "#0e1830c0",
    "coin": "#ffcc33",
    "diamond": "#63e6ff",
    "stamina": "#7cf06b",
    "key": "#ffb347"
  },
  "fontSizes": {
    "title": 140,
    "heading": 76,
    "button": 54,
    "number": 64,
    "body": 46,
    "small": 36,
    "tiny": 28
  },
  "styles": {
    "panel": {"image": {"sprite": "ui/panel", "color": "@panel", "slice": {"uv": 0.375, "border": 56}}},
    "panelDark": {"image": {"sprite": "ui/panel", "color": "@panelDark", "slice": {"uv": 0.375, "border": 56}}},
    "card": {"image": {"sprite": "ui/rounded", "color": "@card", "slice": {"uv": 0.375, "border": 36}}},
    "pill": {"image": {"sprite": "ui/pill", "color": "@track", "slice": {"uv": 0.375, "border": 40}}},
    "primaryButton": {"image": {"sprite": "ui/button", "color": "@primary", "slice": {"uv": 0.375, "border": 40}},
                      "button": {"pressed": "@pressedTint", "disabled": "@disabledTint"}},
    "secondaryButton": {"image": {"sprite": "ui/button", "color": "@secondary", "slice": {"uv": 0.375, "border": 40}},
                        "button": {"pressed": "@pressedTint", "disabled": "@disabledTint"}},
    "accentButton": {"image": {"sprite": "ui/button", "color": "@accent", "slice": {"uv": 0.375, "border": 40}},
                     "button": {"pressed": "@pressedTint", "disabled": "@disabledTint"}},
    "dangerButton": {"image": {"sprite": "ui/button", "color": "@danger", "slice": {"uv": 0.375, "border": 40}},
                     "button": {"pressed": "@pressedTint", "disabled": "@disabledTint"}},
    "neutralButton": {"image": {"sprite": "ui/button", "color": "@neutral", "slice": {"uv": 0.375, "border": 40}},
                      "button": {"pressed": "@pressedTint", "disabled": "@disabledTint"}},
    "specialButton": {"image": {"sprite": "ui/button", "color": "@special", "slice": {"uv": 0.375, "border": 40}},
                      "button": {"pressed": "@pressedTint", "disabled": "@disabledTint"}},
    "roundButton": {"image": {"sprite": "ui/roundButton", "color": "@secondary"},
                    "button": {"pressed": "@pressedTint", "disabled": "@disabledTint"}},
    "closeButton": {"image": {"sprite": "ui/roundButton", "color": "@danger"},
                    "button": {"pressed": "@pressedTint", "disabled": "@disabledTint"}},
    "badge": {"image": {"sprite": "ui/circle", "color": "@danger"}},
    "title": {"text": {"size": "@title", "color": "@text", "outline": {"color": "@outline", "width": 8},
                       "shadow": {"color": "@shadow", "offset": [0, -10]}}},
    "heading": {"text": {"size": "@heading", "color": "@text", "outline": {"color": "@outline", "width": 5}}},
    "buttonLabel": {"text": {"size": "@button", "color": "@text", "outline": {"color": "@outline", "width": 4}}},
    "number": {"text": {"size": "@number", "color": "@text", "outline": {"color": "@outline", "width": 5},
                        "shadow": {"color": "@shadow", "offset": [0, -5]}}},
    "body": {"text": {"size": "@body", "color": "@text"}},
    "muted": {"text": {"size": "@small", "color": "@textMuted"}}
  }
}
)json";

// An empty path stands for the document root and is printed as "/"; an entry gives a line such as
// "built-in theme: /colors/panel: ...".
void Report(Log& log, std::string_view source, const std::string& at, std::string_view what) {
    log.Error(std::string(source) + ": " + (at.empty() ? "/" : at) + ": " + std::string(what));
}

}  // namespace

// Parses the embedded text on each construction and runs it through the same checks as a file.
// Merge needs a log, so a local one with echo off is passed. json::parse throws on malformed text,
// so a syntax slip in kBuiltIn surfaces as an exception here, while a single refused entry would
// just be absent from the tables.
UiTheme::UiTheme() {
    Log quiet;
    quiet.SetEchoEnabled(false);
    Merge(json::parse(kBuiltIn), "built-in theme", quiet);
}

// Built on the first call and kept until the program ends, so callers may hold the reference; C++
// makes this first construction happen once even with several threads.
const UiTheme& UiTheme::BuiltIn() {
    static const UiTheme theme;
    return theme;
}

// Both early returns come before Merge, so the tables stay as they were. An unreadable file is
// only a warning, but one that is there and does not parse is an error. True means the root was an
// object, not that each entry was accepted.
bool UiTheme::LoadFile(const std::filesystem::path& file, std::string_view source, Log& log) {
    // The shared reader refuses pipes, folders, huge files and absurd nesting instead of hanging.
    std::string problem;
    const std::optional<std::string> text = JsonText::ReadFile(file, problem);
    if (!text) {
        log.Warning(std::string(source) + ": file not found or unreadable (" + problem +
                    "); using the built-in theme");
        return false;
    }
    const std::optional<json> parsed = JsonText::Parse(*text, problem);
    if (!parsed) {
        log.Error(std::string(source) + ": not valid JSON (" + problem + "); using the built-in theme");
        return false;
    }
    return Merge(*parsed, source, log);
}

bool UiTheme::Merge(const json& theme, std::string_view source, Log& log) {
    if (!theme.is_object()) {
        Report(log, source, "", "a theme must be a JSON object; using the built-in theme");
        return false;
    }
    // The order of the sections does not matter, because a style's "@name" references are not
    // resolved while merging. An unknown key costs only a warning and the remaining sections are
    // still read.
    for (const auto& [key, value] : theme.items()) {
        const std::string at = "/" + key;
        if (key == "colors")
            MergeColors(value, at, source, log);
        else if (key == "fontSizes")
            MergeFontSizes(value, at, source, log);
        else if (key == "styles")
            MergeStyles(value, at, source, log);
        else
            log.Warning(std::string(source) + ": " + at + ": unknown key; ignored");
    }
    return true;
}

void UiTheme::MergeColors(const json& v, const std::string& at, std::string_view source, Log& log) {
    if (!v.is_object()) return Report(log, source, at, "expected an object of name: colour");
    for (const auto& [name, value] : v.items()) {
        // The type is tested first because get<std::string>() throws on a number or an object;
        // such a value becomes an empty optional and is reported like a badly written colour.
        const std::optional<Color> c =
            value.is_string() ? Color::FromHtml(value.get<std::string>()) : std::optional<Color>{};
        if (!c) {
            Report(log, source, at + "/" + name,
                   "expected a colour \"#rrggbb\" or \"#rrggbbaa\"; kept the built-in one");
            continue;
        }
        colors_[name] = *c;
    }
}

void UiTheme::MergeFontSizes(const json& v, const std::string& at, std::string_view source, Log& log) {
    if (!v.is_object()) return Report(log, source, at, "expected an object of name: size");
    for (const auto& [name, value] : v.items()) {
        // The order of the tests matters: get<double>() throws on a string or an object, so
        // is_number must come first. Zero, negative and non-finite sizes are refused.
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0) {
            Report(log, source, at + "/" + name, "expected a font size above 0; kept the built-in one");
            continue;
        }
        fontSizes_[name] = value.get<float>();
    }
}

void UiTheme::MergeStyles(const json& v, const std::string& at, std::string_view source, Log& log) {
    if (!v.is_object()) return Report(log, source, at, "expected an object of name: widget keys");
    for (const auto& [name, value] : v.items()) {
        // Refusing "style" inside a style keeps expansion to a single step, so ApplyStyle needs no
        // recursion and no guard against styles naming each other.
        if (!value.is_object() || value.contains("children") || value.contains("style")) {
            Report(log, source, at + "/" + name,
                   "a style is an object of widget keys without children or styles; kept the built-in one");
            continue;
        }
        // Replaces the whole style, not key by key: a theme file whose "primaryButton" holds only
        // "image" loses the built-in "button" tints. The fields inside are not checked here.
        styles_[name] = value;
    }
}

// Names are stored as written in the JSON, so the lookup takes "panel", not "@panel". The pointer
// refers to the map's own element: adding other names leaves it valid, and merging the same name
// again changes the colour it points to.
const Color* UiTheme::FindColor(std::string_view name) const {
    const auto it = colors_.find(name);
    return it == colors_.end() ? nullptr : &it->second;
}

std::optional<float> UiTheme::FindFontSize(std::string_view name) const {
    const auto it = fontSizes_.find(name);
    return it == fontSizes_.end() ? std::nullopt : std::optional<float>(it->second);
}

const json* UiTheme::FindStyle(std::string_view name) const {
    const auto it = styles_.find(name);
    return it == styles_.end() ? nullptr : &it->second;
}

// Starts from a copy of the style and lays the widget's keys over it. With "primaryButton" and a
// widget holding {"image": {"color": "@accent"}}, the result keeps the style's sprite, slice and
// button block, and only the image colour changes. The stored style is left untouched, as many
// widgets share it. The style must be an object, which MergeStyles ensures for the ones in the
// table.
json UiTheme::ApplyStyle(const json& widget, const json& style) const {
    json merged = style;
    for (const auto& [key, value] : widget.items()) {
        if (key == "style") continue;
        // Creates a null slot when the style lacks this key; null is not an object, so the
        // widget's value is then taken whole.
        json& slot = merged[key];
        if (slot.is_object() && value.is_object()) {
            // Merging stops at this level: a widget giving "slice": {"border": 20} replaces the
            // style's entire slice, and its "uv" of 0.375 is gone, so a nested block has to be
            // written out in full.
            for (const auto& [field, fieldValue] : value.items()) slot[field] = fieldValue;
        } else {
            slot = value;
        }
    }
    return merged;
}

}  // namespace fr
