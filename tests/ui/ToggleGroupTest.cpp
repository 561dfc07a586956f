#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"

namespace fr {
namespace {

// A shop-like tab bar: five tabs, the third hidden, each with a check mark, plus a plain child.
class UiToggleGroup : public ::testing::Test {
  protected:
    UiToggleGroup() {
        Widget& bar = test::Box(test::Page(canvas, "Shop"), "Tabs", {0, -800}, {1000, 120});
        ToggleGroup& tabs = bar.AddToggleGroup();
        tabs.onChanged = [this](int index) { changes.push_back(index); };
        test::Box(bar, "Background", {0, 0}, {1000, 120}).image()->raycastTarget = false;
        for (int i = 0; i < 5; ++i) {
            Widget& tab = test::Box(bar, "Tab" + std::to_string(i), {-400.0f + 200 * i, 0}, {180, 100});
            tab.AddChild("On");
            Toggle& toggle = tab.AddToggle();
            toggle.graphic = "On";
            toggle.Refresh();
            toggle.onValueChanged = [this, i](bool on) { events += std::to_string(i) + (on ? "+" : "-"); };
        }
        bar.Find("Tab2")->SetActive(false);
        group = &tabs;
    }

    std::string States() const {
        std::string s;
        for (int i = 0; i < group->memberCount(); ++i) s += group->member(i)->isOn() ? '1' : '0';
        return s;
    }

    Log log;
    Canvas canvas{log};
    ToggleGroup* group = nullptr;
    std::vector<int> changes;
    std::string events;
};

TEST_F(UiToggleGroup, TappingATabTurnsItOnAndTheOthersOff) {
    struct Step {
        const char* tap;
        bool tapped;
        const char* states;
        const char* events;  // this step's member callbacks, in order
    } steps[] = {
        {"Shop/Tabs/Tab1", true, "01000", "1+"},
        {"Shop/Tabs/Tab3", true, "00010", "1-3+"},  // the old tab goes off before the new one reports
        {"Shop/Tabs/Tab3", true, "00010", ""},      // the tab that is on stays on
        {"Shop/Tabs/Tab2", false, "00010", ""},     // hidden tabs cannot be tapped
        {"Shop/Tabs/Tab0", true, "10000", "3-0+"},
    };
    for (const auto& s : steps) {
        events.clear();
        EXPECT_EQ(canvas.Tap(s.tap), s.tapped) << s.tap;
        EXPECT_EQ(States(), s.states) << s.tap;
        EXPECT_EQ(events, s.events) << s.tap;
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 3, 0})) << "indices count hidden members";
    EXPECT_TRUE(canvas.Find("Shop/Tabs/Tab0/On")->activeSelf());
    EXPECT_FALSE(canvas.Find("Shop/Tabs/Tab3/On")->activeSelf());

    // A real press and release does the same as Tap.
    canvas.PointerDown(test::Px(400, -800));
    canvas.PointerUp(test::Px(400, -800));
    EXPECT_EQ(States(), "00001");
    EXPECT_EQ(changes.back(), 4);

    // From code: selecting by index, and switching all off.
    EXPECT_TRUE(group->SetOnIndex(1, false));
    EXPECT_EQ(States(), "01000");
    EXPECT_FALSE(group->SetOnIndex(5));
    group->member(1)->SetIsOn(false, false);
    EXPECT_EQ(group->onIndex(), -1);
}

TEST_F(UiToggleGroup, AllowSwitchOffLetsTheLastTabGoAndHandlersMayCloseThePage) {
    group->allowSwitchOff = true;
    EXPECT_TRUE(canvas.Tap("Shop/Tabs/Tab1"));
    EXPECT_TRUE(canvas.Tap("Shop/Tabs/Tab1"));
    EXPECT_EQ(States(), "00000");
    EXPECT_EQ(changes, (std::vector<int>{1, -1}));

    // Closing the page from the old tab's handler stops the change there, without touching freed
    // widgets (the sanitizer build checks).
    canvas.Tap("Shop/Tabs/Tab0");
    group->member(0)->onValueChanged = [this](bool on) {
        if (!on) canvas.DestroyPage(canvas.Find("Shop"));
    };
    EXPECT_TRUE(canvas.Tap("Shop/Tabs/Tab4"));
    EXPECT_EQ(canvas.Find("Shop"), nullptr);
}

}  // namespace
}  // namespace fr
