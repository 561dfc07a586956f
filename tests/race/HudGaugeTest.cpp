// The fuel gauge draws any number of stacked segments (a reward level starts with a thousand) with
// its two bar widgets: the top segment over the full one below it, each in its segment's colour,
// whatever the gauge showed before.
#include <gtest/gtest.h>

#include <vector>

#include "game/frontend/UIManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/HudView.hpp"
#include "game/race/RaceScene.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"

namespace fr::test {
namespace {

class HudGaugeTest : public GameFixture {
  protected:
    void SetUp() override {
        StartGame();
        game().data().isNoviceGuide = 0;
        game().BuildMainScene();
        game().uiManager()->InitData();
    }
    HudView& view() { return game().uiManager()->hud(); }
    GameUI& hud() { return game().race()->ui(); }
    Widget* bars() { return game().canvas().Find("GameUI/SpeedEnergy/SpeedEnergyBars"); }

    static bool SameColour(const Color& a, const Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
};

TEST_F(HudGaugeTest, TwoBarsDrawTheTopSegmentsInTheirColoursFromAnyEarlierGauge) {
    struct Step {
        const char* name;
        float fuel;
        int segments;
        float top;  // the top segment's height; the one below is full
    };
    // Each step starts from what the one before left: a thousand segments, then few, then one.
    const Step steps[] = {
        {"a reward level's thousand", 99950, 1000, 260},
        {"down to two", 120, 2, 104},
        {"one", 50, 1, 260},
        {"up to four", 350, 4, 260},
        {"empty", -5, 1, 0},
    };
    ASSERT_NE(bars(), nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        hud().SetNOSValue(s.fuel);
        view().Update(0);
        ASSERT_EQ(view().segmentCount(), s.segments);
        EXPECT_EQ(bars()->childCount(), 2);
        const size_t n = static_cast<size_t>(s.segments);
        Widget* top = view().segment(s.segments - 1);
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->activeSelf());
        EXPECT_NEAR(top->rect.sizeDelta.y, s.top, 0.01f);
        EXPECT_TRUE(SameColour(top->image()->color, HudView::NosSpriteList[(n - 1) % 3]));
        Widget* below = view().segment(s.segments - 2);
        if (n >= 2) {
            ASSERT_NE(below, nullptr);
            EXPECT_TRUE(below->activeSelf());
            EXPECT_EQ(below->rect.sizeDelta.y, 520.0f);
            EXPECT_TRUE(SameColour(below->image()->color, HudView::NosSpriteList[(n - 2) % 3]));
            EXPECT_LT(below->siblingIndex(), top->siblingIndex());  // the top one is drawn over it
        } else {
            EXPECT_EQ(below, nullptr);
        }
        EXPECT_EQ(view().segment(s.segments - 3), nullptr);  // hidden under the full one
        // Exactly the bars of the segments the gauge shows are drawn.
        int drawn = 0;
        for (int i = 0; i < bars()->childCount(); ++i) drawn += bars()->GetChild(i)->activeSelf() ? 1 : 0;
        EXPECT_EQ(drawn, std::min(s.segments, 2));
    }
}

TEST_F(HudGaugeTest, TheRaceResetEmptiesTheGaugeAndTheNextRaceShowsItsOwn) {
    hud().SetNOSValue(99950);
    view().Update(0);
    view().Reset();
    EXPECT_EQ(view().segmentCount(), 0);
    for (int i = 0; i < bars()->childCount(); ++i) EXPECT_FALSE(bars()->GetChild(i)->activeSelf());
    hud().SetNOSValue(150);
    view().Update(0);
    ASSERT_EQ(view().segmentCount(), 2);
    EXPECT_NEAR(view().segment(1)->rect.sizeDelta.y, 260.0f, 0.01f);
    EXPECT_TRUE(SameColour(view().segment(1)->image()->color, HudView::NosSpriteList[1]));
    EXPECT_TRUE(SameColour(view().segment(0)->image()->color, HudView::NosSpriteList[0]));
}

}  // namespace
}  // namespace fr::test
