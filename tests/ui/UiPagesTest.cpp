/*
 * Checks how UiPages turns page JSON into widget trees, both from files and from pages registered
 * in memory. The tests tell two kinds of failure apart: a bad field is logged with its path while
 * the page still loads, but a refused name, a missing file or an unusable document gives a null
 * page. Most checks read the captured log as well as the tree, so captured lines are cleared
 * wherever an earlier message could satisfy a later check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/render/DrawList.hpp"

namespace fr {
namespace {

using nlohmann::json;

class UiPagesTest : public ::testing::Test {
  protected:
    // Members are built before this body runs, so capture is switched on once pages exists. The
    // log is declared first because pages is constructed with it.
    UiPagesTest() { log.SetCapture(true); }
    Log log;
    UiPages pages{test::UiAssets(), log};
};

TEST_F(UiPagesTest, ShippedPagesLoadCleanlyWithTheirNamedParts) {
    struct Case {
        const char* page;
        std::vector<const char*> paths;
    } cases[] = {
        {"Loading",
         {"Background", "Logo", "Logo/Logo_CN", "Logo/Logo_EN", "Slider", "Slider/Fill Area/Fill",
          "ProgressText"}},
        {"RewardedVideo", {"Background", "Screen/Title", "ProgressBar/Fill", "Countdown"}},
    };
    Canvas canvas(log);
    for (const auto& c : cases) {
        Widget* page = canvas.AddPage(pages.Load(c.page));
        // Ends the test on a null page, since the path checks below go through the pointer.
        ASSERT_NE(page, nullptr) << c.page;
        for (const char* path : c.paths) EXPECT_NE(page->Find(path), nullptr) << c.page << "/" << path;
    }
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(log.Captured().empty()) << log.Captured().front();

    Widget* logo = canvas.Find("Loading/Logo");
    // Both children are fetched by index next, so the count has to hold first.
    ASSERT_EQ(logo->childCount(), 2);
    EXPECT_TRUE(logo->GetChild(0)->activeSelf()) << "index 0 is the CN logo";
    EXPECT_FALSE(logo->GetChild(1)->activeSelf());
    ASSERT_NE(canvas.Find("Loading/Slider")->slider(), nullptr);
    canvas.Find("Loading/Slider")->slider()->SetValue(0.5f);
    // The new slider value reaches the fill's screen rectangle through a layout pass, so this
    // comes before the width is read. The full width is 860 - 12 = 848, and a value of 0.5 gives
    // 424.
    canvas.Layout();
    EXPECT_NEAR(canvas.Find("Loading/Slider/Fill Area/Fill")->screenRect().w, (860 - 12) * 0.5f, 0.01f);
    DrawList list;
    canvas.BuildDrawList(list);
    EXPECT_FALSE(list.quads.empty());
}

TEST_F(UiPagesTest, BrokenFieldsAreReportedWithFileAndPathAndTheRestLoads) {
    struct Case {
        const char* what;
        json page;
        const char* logged;      // fragment of the log line
        const char* stillThere;  // a widget that must have loaded anyway
    } cases[] = {
        {"size not a pair",
         json::parse(R"({"name":"P","children":[{"name":"A"},{"name":"B","rect":{"size":[1]}}]})"),
         "ui/pages/Bad.json: /children/1/rect/size: expected [x, y]", "B"},
        {"child not an object", json::parse(R"({"name":"P","children":[{"name":"A"}, 7]})"),
         "ui/pages/Bad.json: /children/1: a widget must be an object", "A"},
        {"bad colour", json::parse(R"({"name":"P","children":[{"name":"A","image":{"color":"#12"}}]})"),
         "/children/0/image/color: expected a colour", "A"},
        {"unknown key", json::parse(R"({"name":"P","children":[{"name":"A","colour":"#ffffff"}]})"),
         "/children/0/colour: unknown key", "A"},
        {"wrong type", json::parse(R"({"name":"P","active":"yes","children":[{"name":"A"}]})"),
         "ui/pages/Bad.json: /active: expected true or false", "A"},
        {"missing slider fill",
         json::parse(R"({"name":"P","children":[{"name":"A","slider":{"fill":"Nope"}}]})"),
         "/children/0/slider/fill: no child \"Nope\"", "A"},
        {"unknown anchor",
         json::parse(R"({"name":"P","children":[{"name":"A","rect":{"anchor":"middle"}}]})"),
         "/children/0/rect/anchor: unknown anchor preset", "A"},
        {"bad font size", json::parse(R"({"name":"P","children":[{"name":"A","text":{"size":-3}}]})"),
         "/children/0/text/size: font size must be above 0", "A"},
        {"children not a list", json::parse(R"({"name":"P","children":{"name":"A"}})"),
         "/children: expected an array", nullptr},
    };
    for (const auto& c : cases) {
        // Without this, a line logged by an earlier case could satisfy Contains for the current
        // one.
        log.ClearCaptured();
        // Each case registers under the same name, and the new page replaces the previous one.
        // Messages still name ui/pages/Bad.json although no such file is read, and number children
        // from 0, so /children/1 is widget B.
        pages.RegisterPage("Bad", c.page);
        auto page = pages.Load("Bad");
        // A bad field costs only that field or child; the page itself must still come back.
        ASSERT_NE(page, nullptr) << c.what;
        EXPECT_TRUE(log.Contains(c.logged))
            << c.what << ": " << (log.Captured().empty() ? "" : log.Captured()[0]);
        // Null marks the case where the children value is not an array, so there is no child
        // widget to look for.
        if (c.stillThere) {
            EXPECT_NE(page->Find(c.stillThere), nullptr) << c.what;
        }
    }
}

TEST_F(UiPagesTest, RefusesPathsAndReportsMissingOrBrokenFiles) {
    // Covers parent steps, both kinds of slash, an absolute path, a leading dot, an empty name and
    // a space. Load has to log the refusal, and Exists has to answer false for the same names.
    for (const char* name : {"../secret", "a/b", "", ".hidden", "..", "x\\y", "/etc/passwd", "Lo ading"}) {
        log.ClearCaptured();
        EXPECT_EQ(pages.Load(name), nullptr) << name;
        EXPECT_TRUE(log.Contains("refused")) << name;
        EXPECT_FALSE(pages.Exists(name)) << name;
    }
    log.ClearCaptured();
    EXPECT_EQ(pages.Load("NoSuchPage"), nullptr);
    EXPECT_TRUE(log.Contains("ui/pages/NoSuchPage.json"));

    test::UiTempFolder folder;
    // An ofstream creates a file but not its folders, so these must exist first.
    std::filesystem::create_directories(folder.path() / "ui/pages");
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it. This document is cut off in the middle; the next one is valid JSON whose root is
    // an array.
    std::ofstream(folder.path() / "ui/pages/Broken.json") << R"({"name": "Broken", "children": [)";
    std::ofstream(folder.path() / "ui/pages/List.json") << R"([1, 2])";
    UiPages local(folder.path(), log);
    log.ClearCaptured();
    EXPECT_EQ(local.Load("Broken"), nullptr);
    EXPECT_TRUE(log.Contains("ui/pages/Broken.json: not valid JSON"));
    EXPECT_EQ(local.Load("List"), nullptr);
    // The lone slash is the path of the document root. The log is not cleared between the two
    // loads, but each expected line names its own file.
    EXPECT_TRUE(log.Contains("ui/pages/List.json: /: a page must be a JSON object"));
}

// Every page builds its tree once, so its parsed file is not kept: a second build reads the file
// again. A page registered in memory has no file to go back to and stays.
TEST_F(UiPagesTest, PageFilesAreReadForEachBuildAndRegisteredPagesStay) {
    test::UiTempFolder folder;
    std::filesystem::create_directories(folder.path() / "ui/pages");
    const auto file = folder.path() / "ui/pages/Menu.json";
    std::ofstream(file) << R"({"name": "Menu", "children": [{"name": "Old"}]})";
    UiPages local(folder.path(), log);
    auto first = local.Load("Menu");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->Find("Old"), nullptr);
    // Opening the stream again truncates the file, so Old is gone from disk and could only come
    // back from a kept copy.
    std::ofstream(file) << R"({"name": "Menu", "children": [{"name": "New"}]})";
    auto second = local.Load("Menu");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Find("New"), nullptr);
    EXPECT_EQ(second->Find("Old"), nullptr);

    local.RegisterPage("Generated", json::parse(R"({"name": "Generated", "children": [{"name": "Row"}]})"));
    // The second round shows that building a registered page does not use it up.
    for (int build = 0; build < 2; ++build) {
        auto page = local.Load("Generated");
        ASSERT_NE(page, nullptr) << build;
        EXPECT_NE(page->Find("Row"), nullptr) << build;
    }
}

TEST_F(UiPagesTest, ParsesComponentsAndRectShortcuts) {
    pages.RegisterPage("Demo", json::parse(R"({
      "name": "Demo", "rect": {"anchor": "stretch"},
      "children": [
        {"name": "Bar", "rect": {"anchor": "stretchTop", "pivot": [0.5, 1], "pos": [0, -40]},
         "image": {"color": [1, 0, 0], "fill": 0.5, "sprite": "bar"}},
        {"name": "Label", "rect": {"size": [300, 80], "scale": 2, "rotation": 10},
         "text": {"text": "Hi", "term": "Hello", "size": 50, "color": "#00ff00", "align": "left", "valign": "top", "rich": false}},
        {"name": "Check", "toggle": {"isOn": true, "graphic": "Mark"}, "children": [{"name": "Mark"}]},
        {"name": "Scroll", "mask": true, "scroll": {"content": "Content", "horizontal": true},
         "children": [{"name": "Content"}]},
        {"name": "Name", "input": {"text": "Rider", "limit": 3}, "children": [{"name": "Text", "text": {}}]}
      ]})"));
    auto page = pages.Load("Demo");
    ASSERT_NE(page, nullptr);
    // An unknown key or wrong type would be logged, so an empty log shows that every key used
    // above is accepted.
    EXPECT_TRUE(log.Captured().empty()) << log.Captured().front();
    const Widget& bar = *page->Find("Bar");
    EXPECT_EQ(bar.rect.anchorMin, (Vec2{0, 1}));
    // The anchor stretches x only, so x gets 0 while y, also without a size, gets 100.
    EXPECT_EQ(bar.rect.sizeDelta, (Vec2{0, 100})) << "a stretched axis without a size fills its span";
    EXPECT_TRUE(bar.image()->fillHorizontal);
    EXPECT_EQ(bar.image()->sprite, "bar");
    const Text& label = *page->Find("Label")->text();
    EXPECT_EQ(label.term, "Hello");
    EXPECT_EQ(label.align, TextAlign::Left);
    EXPECT_EQ(label.valign, TextVAlign::Top);
    EXPECT_FALSE(label.richText);
    // A single number scales x and y and leaves z at 1.
    EXPECT_EQ(page->Find("Label")->rect.localScale, (Vec3{2, 2, 1}));
    EXPECT_TRUE(page->Find("Check")->toggle()->isOn());
    EXPECT_TRUE(page->Find("Check/Mark")->activeSelf());
    EXPECT_TRUE(page->Find("Scroll")->mask());
    EXPECT_TRUE(page->Find("Scroll")->scrollView()->horizontal);
    // The limit of 3 also applies to the starting text, cutting "Rider" to "Rid", and the child
    // Text widget shows the cut version.
    EXPECT_EQ(page->Find("Name")->input()->text(), "Rid");
    EXPECT_EQ(page->Find("Name/Text")->text()->text, "Rid");
}

}  // namespace
}  // namespace fr
