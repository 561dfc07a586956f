// The skin: the palette, font scale and styles from the theme file, the built-in fallback, and how
// pages use them; button states; outlined text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/UiTheme.hpp"
#include "ui/render/DrawList.hpp"
#include "ui/text/Font.hpp"

namespace fr {
namespace {

using nlohmann::json;

// Looks for a plain substring in each captured line, so a test pins only the telling part of a
// message. False when nothing was captured.
bool Mentions(const Log& log, const std::string& what) {
    for (const std::string& line : log.Captured())
        if (line.find(what) != std::string::npos) return true;
    return false;
}

// Makes the parent folders first, because an ofstream does not create them. The stream is a
// temporary that closes at the end of its statement, so the text is fully on disk before a test
// loads it.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// GoogleTest builds this anew for each test, so captured lines and files never carry over from one
// test to another.
class UiThemeTest : public ::testing::Test {
  protected:
    UiThemeTest() { log.SetCapture(true); }
    Log log;
    test::UiTempFolder folder;
};

TEST_F(UiThemeTest, TheShippedThemeLoadsCleanlyAndHoldsEveryBuiltInName) {
    UiTheme theme;
    EXPECT_TRUE(theme.LoadFile(test::UiAssets() / UiTheme::kFileName, "theme.json", log));
    // The streamed front() runs only when the check fails, which is when there is a line to show,
    // so it is not called on an empty list.
    EXPECT_TRUE(log.Captured().empty()) << log.Captured().front();
    const UiTheme& builtIn = UiTheme::BuiltIn();
    // The file adds nothing the built-in copy lacks: a missing file loses no name.
    EXPECT_EQ(theme.colorCount(), builtIn.colorCount());
    // Names a file lacks are filled in from the built-in theme, so equal counts do not prove that
    // the file lists every name itself.
    EXPECT_EQ(theme.fontSizeCount(), builtIn.fontSizeCount());
    EXPECT_EQ(theme.styleCount(), builtIn.styleCount());
    for (const char* name : {"panel", "panelBorder", "primary", "secondary", "disabled", "text", "outline",
                             "accent", "danger", "reward"})
        EXPECT_NE(theme.FindColor(name), nullptr) << name;
    for (const char* name : {"title", "heading", "body", "number"})
        EXPECT_TRUE(theme.FindFontSize(name)) << name;
}

TEST_F(UiThemeTest, AFileOverridesNamesAndBrokenEntriesKeepTheBuiltInOnes) {
    // No case below names "panel", so this value must survive every one of them.
    const Color builtInPanel = *UiTheme::BuiltIn().FindColor("panel");
    // A null logged means that the log must stay empty. One bad entry still counts as loaded and
    // costs only that entry; a text that is unusable as a whole makes LoadFile return false.
    struct Case {
        const char* what;
        const char* file;  // nullptr: no file
        bool loads;
        const char* logged;
        Color primary;
        float title;
    } cases[] = {
        {"good", R"({"colors": {"primary": "#ff0000"}, "fontSizes": {"title": 99}})", true, nullptr,
         Color::red, 99},
        {"broken colour and size", R"({"colors": {"primary": "green-ish"}, "fontSizes": {"title": -4}})",
         true, "/colors/primary", *UiTheme::BuiltIn().FindColor("primary"),
         *UiTheme::BuiltIn().FindFontSize("title")},
        {"not JSON", "{\"colors\": ", false, "not valid JSON", *UiTheme::BuiltIn().FindColor("primary"),
         *UiTheme::BuiltIn().FindFontSize("title")},
        {"not an object", "[1, 2]", false, "a theme must be a JSON object",
         *UiTheme::BuiltIn().FindColor("primary"), *UiTheme::BuiltIn().FindFontSize("title")},
        {"missing", nullptr, false, "file not found", *UiTheme::BuiltIn().FindColor("primary"),
         *UiTheme::BuiltIn().FindFontSize("title")},
        {"nested past any theme", "deep", false, "not valid JSON", *UiTheme::BuiltIn().FindColor("primary"),
         *UiTheme::BuiltIn().FindFontSize("title")},
    };
    for (const Case& c : cases) {
        // Otherwise a message left by the previous case could satisfy this one's check, or spoil
        // the case that expects silence.
        log.ClearCaptured();
        const std::filesystem::path file = folder.path() / c.what / "theme.json";
        // "deep" is a marker, replaced by 100000 opening brackets: the parser must report an error
        // on such nesting, not run out of stack. The string_view makes this compare the text; two
        // char pointers would compare addresses.
        if (c.file) Write(file, std::string_view(c.file) == "deep" ? std::string(100000, '[') : c.file);
        UiTheme theme;
        EXPECT_EQ(theme.LoadFile(file, "ui/theme.json", log), c.loads) << c.what;
        // The lookups are dereferenced even after a failed load, which relies on the theme still
        // holding the built-in names then.
        EXPECT_EQ(*theme.FindColor("primary"), c.primary) << c.what;
        EXPECT_EQ(*theme.FindFontSize("title"), c.title) << c.what;
        EXPECT_EQ(*theme.FindColor("panel"), builtInPanel) << c.what << ": names the file lacks stay";
        if (c.logged) {
            EXPECT_TRUE(Mentions(log, c.logged))
                << c.what << ": " << (log.Captured().empty() ? "" : log.Captured()[0]);
            // The message must carry the label given to LoadFile. The path on disk ends in the
            // case's name and theme.json, so it cannot match by accident.
            EXPECT_TRUE(Mentions(log, "ui/theme.json")) << c.what;
        } else {
            EXPECT_TRUE(log.Captured().empty()) << c.what;
        }
    }
}

TEST_F(UiThemeTest, PagesNamePaletteColoursSizesAndStylesAndTheirOwnKeysWin) {
    // "primary" replaces a built-in colour, while "ink", "label" and "go" are names that only this
    // file has.
    Write(folder.path() / "ui/theme.json",
          R"({"colors": {"primary": "#00ff00", "ink": "#102030"}, "fontSizes": {"label": 50},
              "styles": {"go": {"image": {"sprite": "ui/button", "color": "@primary",
                                          "slice": {"uv": 0.375, "border": 40}},
                                "button": {"pressed": "#808080"}}}})");
    UiPages pages(folder.path(), log);
    // The page is handed over as JSON instead of being read from the folder. An "@" makes a value
    // a name to look up: in the palette for a colour, in the font scale for a size.
    pages.RegisterPage("P", json::parse(R"({"name": "P", "children": [
        {"name": "Go", "style": "go", "rect": {"size": [400, 140]}, "button": {},
         "children": [{"name": "Label", "text": {"text": "GO", "size": "@label", "color": "@ink",
                                                 "outline": {"color": "@primary", "width": 4}}}]},
        {"name": "Own", "style": "go", "image": {"color": "#0000ff"}},
        {"name": "Bad", "style": "nope", "image": {"color": "@nope"}, "text": {"size": "@nope"}}]})"));
    std::unique_ptr<Widget> page = pages.Load("P");
    ASSERT_NE(page, nullptr);
    const Widget* go = page->Find("Go");
    EXPECT_EQ(go->image()->sprite, "ui/button");
    EXPECT_EQ(go->image()->color, Color::green);
    EXPECT_TRUE(go->image()->sliced());
    // Go's own "button" block is empty, so the pressed colour below can only come from the style:
    // blocks are merged field by field, not replaced whole.
    ASSERT_NE(go->button(), nullptr);
    EXPECT_EQ(go->button()->pressedColor, Color::FromHtml("#808080").value());
    EXPECT_EQ(go->rect.sizeDelta, (Vec2{400, 140}));
    const Text* label = page->Find("Go/Label")->text();
    EXPECT_EQ(label->fontSize, 50);
    EXPECT_EQ(label->color, Color::FromHtml("#102030").value());
    EXPECT_EQ(label->outlineWidth, 4);
    EXPECT_EQ(label->outlineColor, Color::green);
    // The widget's own field wins over the style's, the rest of the style stays.
    EXPECT_EQ(page->Find("Own")->image()->color, Color::blue);
    EXPECT_EQ(page->Find("Own")->image()->sprite, "ui/button");
    // Unknown names are reported where they are; the widget still loads.
    ASSERT_NE(page->Find("Bad"), nullptr);
    // The reported place is a path from the page's root with children counted from 0, so Bad, the
    // third child, is /children/2.
    EXPECT_TRUE(Mentions(log, "ui/pages/P.json: /children/2/style: no style \"nope\""));
    EXPECT_TRUE(Mentions(log, "/children/2/image/color: no colour \"nope\""));
    EXPECT_TRUE(Mentions(log, "/children/2/text/size: no font size \"nope\""));
}

TEST_F(UiThemeTest, ButtonsShowPressedAndDisabledStates) {
    Canvas canvas(log);
    Widget* page = canvas.AddPage(UiPages::Build(json::parse(R"({"name": "P", "rect": {"anchor": "stretch"},
        "children": [{"name": "B", "style": "primaryButton", "rect": {"size": [400, 200]}, "button": {},
                      "children": [{"name": "Icon", "rect": {"size": [100, 100]}, "image": {"sprite": "icon/play"}}]}]})"),
                                                 "P", log));
    ASSERT_NE(page, nullptr);
    Widget* b = page->Find("B");
    const Color primary = *UiTheme::BuiltIn().FindColor("primary");
    DrawList list;
    // The page has no image, and a parent is drawn before its children, so the button's face is
    // the first quad and the icon the last. Both helpers rebuild the list on each call, so they
    // see the state of that moment.
    auto faceColour = [&] {
        canvas.BuildDrawList(list);
        return list.quads.front().color;
    };
    auto iconWidth = [&] {
        canvas.BuildDrawList(list);
        return list.quads.back().rect.w;
    };
    EXPECT_EQ(faceColour(), primary);
    // Measured while the button is at rest, as the base for the held width below.
    const float width = iconWidth();
    // The middle of a 1080x1920 screen, where B sits; the touch has to land on it for the pressed
    // checks to mean anything.
    const Vec2 centre{540, 960};
    canvas.PointerDown(centre);
    const Color pressed = faceColour();
    EXPECT_LT(pressed.g, primary.g);
    EXPECT_NEAR(iconWidth(), width * Button::pressedScale, 0.01f) << "a held button sinks in with its icon";
    canvas.PointerUp(centre);
    EXPECT_EQ(faceColour(), primary);
    // No pointer event follows: the next draw list already reads the flag.
    b->button()->interactable = false;
    const Color off = faceColour();
    EXPECT_NEAR(off.r, off.g, 1e-4f) << "disabled buttons are grey whatever their colour";
    EXPECT_NEAR(off.g, off.b, 1e-4f);
    EXPECT_LT(off.a, primary.a);
}

TEST_F(UiThemeTest, StretchedPanelsKeepTheirCornerSize) {
    Canvas canvas(log);
    Widget* page = canvas.AddPage(UiPages::Build(json::parse(R"({"name": "P", "rect": {"anchor": "stretch"},
        "children": [{"name": "Panel", "style": "panel", "rect": {"size": [300, 300]}}]})"),
                                                 "P", log));
    Widget* panel = page->Find("Panel");
    DrawList list;
    // The same panel is resized in place: its own size, then wider, then much taller, so both axes
    // stretch by different amounts.
    for (Vec2 size : {Vec2{300, 300}, Vec2{900, 400}, Vec2{500, 1400}}) {
        panel->rect.sizeDelta = size;
        canvas.BuildDrawList(list);
        // Stops the test here if the count is off, because the checks below index up to quad 8.
        ASSERT_EQ(list.quads.size(), 9u);
        // Read from the style, so the test follows a change of the border.
        const float border =
            UiTheme::BuiltIn().FindStyle("panel")->at("image").at("slice").at("border").get<float>();
        // The nine quads form a 3x3 grid, row by row: 0, 2, 6 and 8 are the corners and 4 is the
        // middle.
        for (int corner : {0, 2, 6, 8}) {
            EXPECT_NEAR(list.quads[corner].rect.w, border, 0.01f) << size.x;
            EXPECT_NEAR(list.quads[corner].rect.h, border, 0.01f) << size.x;
        }
        // The middle takes all the stretch. With a border of 40, say, a 900x400 panel has a middle
        // of 820x320.
        EXPECT_NEAR(list.quads[4].rect.w, size.x - 2 * border, 0.01f);
        EXPECT_NEAR(list.quads[4].rect.h, size.y - 2 * border, 0.01f);
    }
}

TEST_F(UiThemeTest, OutlinedTextDrawsRingAndShadowUnderTheLetters) {
    // Declared before the canvas, which is given a pointer to it, so that it is destroyed after
    // the canvas.
    Font font(log);
    font.LoadFromList(test::UiAssets() / "ui/fonts.json", test::UiAssets());
    ASSERT_TRUE(font.loaded());
    Canvas canvas(log, &font);
    Widget* page = canvas.AddPage(UiPages::Build(json::parse(R"({"name": "P", "rect": {"anchor": "stretch"},
        "children": [{"name": "N", "rect": {"size": [400, 200]},
                      "text": {"text": "1 2", "size": 60, "color": "#ffffff",
                               "outline": {"color": "#000000", "width": 5},
                               "shadow": {"color": "#00000080", "offset": [0, -4]}}}]})"),
                                                 "P", log));
    DrawList list;
    canvas.BuildDrawList(list);
    // Two glyphs, each one quad that draws the letter over its outline over its shadow.
    ASSERT_EQ(list.quads.size(), 2u);
    for (const UiQuad& q : list.quads) {
        EXPECT_EQ(q.color, Color::white);
        EXPECT_EQ(q.outlineColor, Color::black);
        EXPECT_GT(q.outlineWidth, 0);
        // The last two hex digits are the alpha: 80 is 128 of 255, about half.
        EXPECT_EQ(q.shadowColor, (Color{0, 0, 0, 128.0f / 255.0f}));
        // The page's offset of -4 counts y upwards, while screen pixels count it downwards, so the
        // sign flips.
        EXPECT_GT(q.shadowOffset.y, 0) << "the shadow falls below";
    }
    page->Find("N")->text()->outlineWidth = 0;
    page->Find("N")->text()->shadow = false;
    canvas.BuildDrawList(list);
    // Still one quad per glyph: ring and shadow are fields of the letter's quad, so turning them
    // off removes none.
    EXPECT_EQ(list.quads.size(), 2u);
}

}  // namespace
}  // namespace fr
