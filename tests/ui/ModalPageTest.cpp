#include <gtest/gtest.h>

#include <string>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"

namespace fr {
namespace {

// The menu with a button, a pop-up above it that is modal (a see-through full-screen backdrop
// and one small button), and a toast page on top of both.
class UiModal : public ::testing::Test {
  protected:
    UiModal() {
        Widget& menu = test::Page(canvas, "Menu");
        test::Box(menu, "Start", {0, 0}, {300, 120}).AddButton().onClick = [this] { clicks += "S"; };
        test::Box(menu, "Corner", {-400, 800}, {100, 100}).AddButton().onClick = [this] { clicks += "C"; };
        popup = &test::Page(canvas, "Popup");
        popup->modal = true;
        Widget& backdrop = test::Box(*popup, "Backdrop", {0, 0}, {1080, 1920});
        backdrop.image()->color = {0, 0, 0, 0};  // fully transparent, still takes presses
        test::Box(*popup, "Ok", {0, -400}, {200, 100}).AddButton().onClick = [this] { clicks += "O"; };
        Widget& toast = test::Page(canvas, "Toast");
        test::Box(toast, "Close", {400, 800}, {100, 100}).AddButton().onClick = [this] { clicks += "T"; };
    }

    void Click(Vec2 at) {
        canvas.PointerDown(at);
        canvas.PointerUp(at);
    }

    Log log;
    Canvas canvas{log};
    Widget* popup = nullptr;
    std::string clicks;
};

TEST_F(UiModal, NothingBelowAModalPageGetsPressesOrTaps) {
    struct Case {
        const char* what;
        Vec2 at;
        const char* hit;
    } cases[] = {
        {"the backdrop covers the menu's button", test::Px(0, 0), "Backdrop"},
        {"the pop-up's own button", test::Px(0, -400), "Ok"},
        {"a page drawn above the modal one", test::Px(400, 800), "Close"},
    };
    for (const auto& c : cases) {
        Widget* hit = canvas.HitTest(c.at);
        EXPECT_EQ(hit ? hit->name : "", c.hit) << c.what;
    }
    Click(test::Px(0, 0));
    Click(test::Px(0, -400));
    Click(test::Px(400, 800));
    EXPECT_EQ(clicks, "OT");

    EXPECT_FALSE(canvas.Tap("Menu/Start"));
    EXPECT_FALSE(canvas.IsReachable(*canvas.Find("Menu/Start")));
    EXPECT_TRUE(canvas.Tap("Popup/Ok"));
    EXPECT_TRUE(canvas.Tap("Toast/Close"));

    // Without its backdrop the modal page still takes every press, even outside its children.
    popup->Find("Backdrop")->SetActive(false);
    EXPECT_EQ(canvas.HitTest(test::Px(-400, 800)), popup);
    EXPECT_TRUE(canvas.PointerDown(test::Px(-400, 800))) << "the game does not get the press either";
    canvas.PointerUp(test::Px(-400, 800));
    EXPECT_EQ(clicks, "OTOT");

    // Hidden, the pop-up blocks nothing.
    popup->SetActive(false);
    EXPECT_TRUE(canvas.Tap("Menu/Start"));
    Click(test::Px(-400, 800));
    EXPECT_EQ(clicks, "OTOTSC");
}

}  // namespace
}  // namespace fr
