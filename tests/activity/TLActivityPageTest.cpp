// The time-limited activity's page: what it shows for each state, the tabs that open as the days
// come, the countdown, and a page that has closed ignoring the activity's later events.
#include <gtest/gtest.h>

#include "activity/ActivityFixture.hpp"
#include "game/activity/TLActivityPage.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"

namespace fr::test {
namespace {

using P = EnumTLActivityPageState;

class TLActivityPageTest : public ActivityFixture {
  protected:
    TLActivityPage& page() { return *activities().tlActivityPage(); }
    std::string Label(const std::string& path) {
        Widget* w = Find("TLActivityUI", path);
        if (!w || !w->text()) return "<none>";
        return w->text()->term.empty() ? w->text()->text : "term:" + w->text()->term;
    }
    void Open() {
        StartActivities();
        PassSecondRace();
        activities().timeLimited().Start();  // pops the page on day 1
        StepSeconds(0.5f);
        ASSERT_TRUE(Shown("TLActivityUI"));
    }
};

TEST_F(TLActivityPageTest, DayOneShowsBothRewardsTheVideoCountsAndACountdown) {
    now = DateTime::FromCivil(2026, 12, 23, 22, 30, 15);
    Open();
    EXPECT_EQ(page().curPageState(), P::doubleGet);
    EXPECT_TRUE(Shown("TLActivityUI", "Panel/getRewardDouble/Left"));
    EXPECT_FALSE(Shown("TLActivityUI", "Panel/getRewardSingle"));
    EXPECT_TRUE(Shown("TLActivityUI", "Panel/selectTodayRewardTipsGO"));
    EXPECT_EQ(Label("Panel/getRewardDouble/Left/Name"), "term:diamond");
    EXPECT_EQ(Label("Panel/getRewardDouble/Left/DiamondGroup/Amount"), "30");
    EXPECT_TRUE(Shown("TLActivityUI", "Panel/getRewardDouble/Right/ItemGroup"));
    EXPECT_EQ(Label("Panel/getRewardDouble/Right/Button/adTips"), "0/2");
    EXPECT_EQ(Label("Panel/getRewardDouble/Left/Button/buttonTips"), "term:COLLECT");
    EXPECT_FALSE(Shown("TLActivityUI", "Panel/getRewardDouble/Left/Button/adTips"));  // one video: no count
    // The game day ends at 01:00: 2 h 29 min 45 s from now.
    EXPECT_EQ(Label("Panel/coolDownTips/coolDownTip2"), "2:29:45");
    StepSeconds(2.0f);
    EXPECT_EQ(Label("Panel/coolDownTips/coolDownTip2"), "2:29:43");

    // Tabs 2 and 3 do not open before day 1's reward is taken.
    EXPECT_TRUE(Tap("TLActivityUI", "Panel/Tabs/Tag2"));
    EXPECT_EQ(page().selectedDays(), 1);

    // One video for the right reward: it becomes the day's choice and the page shows it alone.
    EXPECT_TRUE(Tap("TLActivityUI", "Panel/getRewardDouble/Right/Button"));
    EXPECT_EQ(page().curPageState(), P::SingleGet);
    EXPECT_TRUE(Shown("TLActivityUI", "Panel/getRewardSingle/Reward"));
    EXPECT_EQ(Label("Panel/getRewardSingle/Reward/Button/adTips"), "1/2");
    EXPECT_TRUE(Tap("TLActivityUI", "Panel/getRewardSingle/Reward/Button"));
    EXPECT_TRUE(game().data().IsOwned(305));
    // Paid: the page moves to tomorrow's order.
    EXPECT_EQ(page().selectedDays(), 2);
    EXPECT_EQ(page().curPageState(), P::preSelect);
    EXPECT_EQ(Label("Panel/getRewardDouble/Left/Button/buttonTips"), "term:ORDER");
    EXPECT_EQ(page().tagState(1), TLActivityTagState::got);
    EXPECT_EQ(Label("Panel/Tabs/Tag1/Label"), "term:done");
    EXPECT_TRUE(Tap("TLActivityUI", "Panel/getRewardDouble/Left/Button"));
    EXPECT_EQ(page().curPageState(), P::singleSelect);
    EXPECT_EQ(Label("Panel/getRewardSingle/Reward/Button/buttonTips"), "term:confirm");
    // Tomorrow's reward counts down to the start of day 2.
    EXPECT_EQ(Label("Panel/coolDownTips/coolDownTip2"), "term:timeTillReward");
    EXPECT_TRUE(Tap("TLActivityUI", "Panel/Tabs/Tag1"));
    EXPECT_EQ(page().curPageState(), P::got);
    EXPECT_TRUE(Shown("TLActivityUI", "Panel/selectedTipsGO"));
}

TEST_F(TLActivityPageTest, ConfirmAndCheckCloseThePageTheLatterTowardsTheShop) {
    Open();
    std::vector<int> shopAt;
    game().events().UIOpenShopPage.Add([&](int id) { shopAt.push_back(id); });
    activities().timeLimited().PressButton(2);
    activities().timeLimited().PressButton(2);  // item 305 paid
    page().SelectDay(1);
    EXPECT_EQ(page().curPageState(), P::got);
    activities().timeLimited().PressButton(2);  // day 1 is no longer the operation day: confirm
    StepSeconds(0.5f);
    EXPECT_FALSE(game().pageStack().IsOpen("TLActivityUI"));
    EXPECT_TRUE(shopAt.empty());
    // The page has closed: the activity's events leave it alone.
    const int listeners = static_cast<int>(game().events().ListenerCount());
    game().events().TLActivityGotoShop.Raise(305);
    game().events().UIRefreshTLActivityPage.Raise();
    StepSeconds(0.5f);
    EXPECT_TRUE(shopAt.empty());
    EXPECT_EQ(static_cast<int>(game().events().ListenerCount()), listeners);

    game().events().UIOpenTLActivityPage.Raise();
    StepSeconds(0.5f);
    game().events().TLActivityGotoShop.Raise(305);
    StepSeconds(0.5f);
    EXPECT_FALSE(game().pageStack().IsOpen("TLActivityUI"));
    EXPECT_EQ(shopAt, std::vector<int>{305});
}

TEST_F(TLActivityPageTest, AutoplayTakesWhatItCanThenCloses) {
    Open();
    const int diamonds = game().data().Diamond;
    for (int frame = 0; frame < 600 && game().pageStack().IsOpen("TLActivityUI"); ++frame) {
        game().pageStack().AutoAnswer(AutoAnswerPolicy{});
        Step();
    }
    EXPECT_FALSE(game().pageStack().IsOpen("TLActivityUI"));
    EXPECT_EQ(game().data().Diamond, diamonds + 30);                         // today's first reward
    EXPECT_EQ(activities().timeLimited().progress()->RewardIDSelect[1], 3);  // and tomorrow's order
}

}  // namespace
}  // namespace fr::test
