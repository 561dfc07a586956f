/*
 * Checks how JSON templates become widget trees and what a broken template does. Templates reach
 * the loader through RegisterPart or as files under ui/parts, and LoadPart hands the caller a tree
 * of its own. The first test compares a loaded tree with its clone, then stacks three copies on a
 * canvas and reads their screen positions after Layout. The second feeds in one fault after
 * another and finds the messages in the fixture's log, which has to be capturing before the first
 * load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Node.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"

namespace fr {
namespace {

using nlohmann::json;

class UiParts : public ::testing::Test {
  protected:
    UiParts() { log.SetCapture(true); }
    // Declared before pages, because members are built in order and pages is constructed with this
    // log.
    Log log;
    UiPages pages{test::UiAssets(), log};
};

// A row template using every component the toolkit has grown for pages.
const char* kRow = R"({
  "name": "Row", "modal": true, "rect": {"size": [600, 65]},
  "layout": {"type": "horizontal", "spacing": 8, "padding": [1, 2, 3, 4], "align": "middleLeft",
             "childForceExpandHeight": true},
  "fitter": {"horizontal": "preferred"},
  "toggleGroup": {"allowSwitchOff": true},
  "image": {"sprite": "ui/rounded", "slice": {"uv": 0.375, "border": [24, 24, 12, 12]}},
  "sceneView": {"yaw": 200, "pitch": -10, "distance": 3, "fov": 40, "target": [0, 1, 0], "clear": true},
  "children": [
    {"name": "Name", "rect": {"size": [300, 65]},
     "text": {"text": "Rider", "wrap": "auto", "bestFit": [20, 50]}},
    {"name": "Tab", "toggle": {"isOn": true}},
    {"name": "Tab2", "toggle": {"isOn": true}},
    {"name": "Cells", "layout": {"type": "grid", "cellSize": [80, 60], "spacing": [4, 6],
                                 "constraint": "fixedColumnCount", "constraintCount": 3}}
  ]})";

// The same checks run on the loaded row and on its clone, so a component that Clone forgets fails
// in the second pass even when parsing is right.
TEST_F(UiParts, ClonedPartsStackInAVerticalGroupAndKeepEveryComponent) {
    pages.RegisterPart("Row", json::parse(kRow));
    auto row = pages.LoadPart("Row");
    ASSERT_NE(row, nullptr);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.Captured().empty()) << log.Captured().front();
    Node model("Bike");
    // The template already has a sceneView and its yaw of 200 is still expected below, so
    // AddSceneView must return the existing component, not a fresh one. The subject is a plain
    // pointer to a local, and model is declared before the canvas so that it outlives the rows
    // placed there.
    row->AddSceneView().subject = &model;

    // ASSERT macros return from the function they stand in, which must return void. Here they end
    // the check of one widget and the test goes on.
    const std::function<void(const Widget&)> check = [&](const Widget& w) {
        EXPECT_TRUE(w.modal);
        ASSERT_NE(w.layoutGroup(), nullptr);
        EXPECT_EQ(w.layoutGroup()->kind, LayoutKind::Horizontal);
        EXPECT_EQ(w.layoutGroup()->spacing, 8);
        EXPECT_EQ(w.layoutGroup()->padding.bottom, 4);
        EXPECT_EQ(w.layoutGroup()->childAlignment, ChildAlignment::MiddleLeft);
        EXPECT_TRUE(w.layoutGroup()->childForceExpandHeight);
        ASSERT_NE(w.sizeFitter(), nullptr);
        EXPECT_EQ(w.sizeFitter()->horizontal, FitMode::PreferredSize);
        EXPECT_EQ(w.sizeFitter()->vertical, FitMode::Unconstrained);
        ASSERT_NE(w.toggleGroup(), nullptr);
        EXPECT_TRUE(w.toggleGroup()->allowSwitchOff);
        // Both tabs are marked on in the template, so index 0 shows that the first one won.
        // Comparing member(0) with this widget's own Tab catches a clone whose group still points
        // at the original's toggles.
        EXPECT_EQ(w.toggleGroup()->onIndex(), 0) << "the group belongs to the copy's own children";
        EXPECT_EQ(w.toggleGroup()->member(0), w.Find("Tab")->toggle());
        EXPECT_FALSE(w.Find("Tab2")->toggle()->isOn()) << "the first tab marked on wins";
        EXPECT_TRUE(w.image()->sliced());
        EXPECT_EQ(w.image()->sliceUv.top, 0.375f);
        EXPECT_EQ(w.image()->sliceBorder.top, 12);
        ASSERT_NE(w.sceneView(), nullptr);
        EXPECT_EQ(w.sceneView()->subject, &model);
        EXPECT_EQ(w.sceneView()->yawDeg, 200);
        EXPECT_EQ(w.sceneView()->distance, 3);
        EXPECT_EQ(w.sceneView()->target, (Vec3{0, 1, 0}));
        EXPECT_TRUE(w.sceneView()->clearBackground);
        const Text& name = *w.Find("Name")->text();
        EXPECT_EQ(name.wrap, TextWrap::Auto);
        EXPECT_TRUE(name.bestFit);
        EXPECT_EQ(name.minSize, 20);
        EXPECT_EQ(name.maxSize, 50);
        const LayoutGroup& cells = *w.Find("Cells")->layoutGroup();
        EXPECT_EQ(cells.kind, LayoutKind::Grid);
        EXPECT_EQ(cells.cellSpacing, (Vec2{4, 6}));
        EXPECT_EQ(cells.constraint, GridConstraint::FixedColumnCount);
        EXPECT_EQ(cells.constraintCount, 3);
    };
    check(*row);
    check(*row->Clone());

    // Rows of a table: one template, many copies, stacked by the content's group.
    Canvas canvas(log);
    Widget& content = test::Box(test::Page(canvas, "Page"), "Content", {0, 0}, {600, 600}, false);
    content.AddLayoutGroup().spacing = 5;
    for (int i = 0; i < 3; ++i) {
        // The first pass gives the checked row away and leaves row empty, so it must not be used
        // after this.
        auto copy = i == 0 ? std::move(row) : pages.LoadPart("Row");
        copy->modal = false;
        copy->sizeFitter()->horizontal = FitMode::Unconstrained;
        content.AddChild(std::move(copy));
    }
    canvas.Layout();
    // The content is 600 high around the screen centre at 960, so its top is 960 - 300 = 660. Each
    // row takes 65 plus 5 of spacing, which puts the tops at 660, 730 and 800.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(content.GetChild(i)->screenRect().y, 660 + i * 70.0f, 0.01f) << i;
        // The horizontal group inside each row puts the label after the left padding.
        EXPECT_NEAR(content.GetChild(i)->Find("Name")->screenRect().x, 240 + 1, 0.01f) << i;
    }
}

TEST_F(UiParts, PartFilesLoadFromTheirFolderAndFaultsNameTheFile) {
    test::UiTempFolder folder;
    std::filesystem::create_directories(folder.path() / "ui/parts");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // LoadPart reads it. The folder has to exist first, since ofstream creates none.
    std::ofstream(folder.path() / "ui/parts/Cell.json") << R"({"name": "Cell", "image": {}})";
    UiPages local(folder.path(), log);
    EXPECT_TRUE(local.PartExists("Cell"));
    EXPECT_FALSE(local.Exists("Cell")) << "parts and pages live in different folders";
    auto cell = local.LoadPart("Cell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->name, "Cell");

    EXPECT_EQ(local.LoadPart("Nope"), nullptr);
    EXPECT_TRUE(log.Contains("ui/parts/Nope.json"));
    // A name that climbs out of the parts folder gives nullptr like a missing file, but with a
    // message of its own.
    EXPECT_EQ(local.LoadPart("../pages/Cell"), nullptr);
    EXPECT_TRUE(log.Contains("refused"));

    struct Case {
        const char* what;
        json part;
        // A fragment to look for, not the whole message. It holds the JSON path of the bad value,
        // so a fault reported at the wrong place fails the case.
        const char* logged;
    } cases[] = {
        {"layout type", json::parse(R"({"layout": {"type": "diagonal"}})"),
         "ui/parts/Bad.json: /layout/type: expected one of vertical, horizontal, grid"},
        {"alignment", json::parse(R"({"layout": {"align": "top"}})"),
         "/layout/align: expected one of upperLeft"},
        {"padding", json::parse(R"({"layout": {"padding": [1, 2, -3, 4]}})"),
         "/layout/padding: sides must be"},
        {"column count", json::parse(R"({"layout": {"type": "grid", "constraintCount": 0}})"),
         "/layout/constraintCount: must be 1 or more"},
        {"fit mode", json::parse(R"({"fitter": {"vertical": "tight"}})"),
         "/fitter/vertical: expected one of"},
        {"wrap", json::parse(R"({"text": {"wrap": "lines"}})"), "/text/wrap: expected one of none, word"},
        {"best fit", json::parse(R"({"text": {"bestFit": [30, 20]}})"), "/text/bestFit: expected [min, max]"},
        {"slice", json::parse(R"({"image": {"slice": {"border": [1, 2]}}})"),
         "/image/slice/border: expected"},
        {"slice uv", json::parse(R"({"image": {"slice": {"uv": 0.7}}})"), "/image/slice/uv: texture borders"},
        {"scene distance", json::parse(R"({"sceneView": {"distance": 0}})"),
         "/sceneView/distance: must be above"},
        {"scene target", json::parse(R"({"sceneView": {"target": [1, 2]}})"),
         "/sceneView/target: expected [x"},
        {"modal", json::parse(R"({"modal": 1})"), "/modal: expected true or false"},
    };
    for (const auto& c : cases) {
        // Without clearing, a message left by an earlier case could satisfy this one. Registering
        // "Bad" again replaces the part of the previous pass.
        log.ClearCaptured();
        local.RegisterPart("Bad", c.part);
        // A bad value costs a log entry, not the part: the widget still has to come back.
        EXPECT_NE(local.LoadPart("Bad"), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(c.logged))
            << c.what << ": " << (log.Captured().empty() ? "" : log.Captured()[0]);
    }
}

}  // namespace
}  // namespace fr
