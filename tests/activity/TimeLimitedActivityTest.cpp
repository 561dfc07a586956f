// The three-day activity: days on the game day (01:00), choosing, ordering tomorrow's reward,
// missed days, payouts that happen once, and progress that survives a restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "activity/ActivityFixture.hpp"
#include "game/activity/TLActivityPage.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/debug/DebugConfig.hpp"

namespace fr::test {
namespace {

using B = EnumTLACtivityButtonState;
using P = EnumTLActivityPageState;
using T = TLActivityTagState;

// The shipped activity: day 1 offers 30 diamonds (1 video) or item 305 (2 videos), day 2 50 diamonds
// (1) or item 114 (3), day 3 80 diamonds (2) or item 35 (4).
constexpr int kDay2Item = 114;

class TimeLimitedActivityTest : public ActivityFixture {
  protected:
    TimeLimitedActivityManager& tla() { return activities().timeLimited(); }
    // Moves the wall clock to `hour`:`minute` of the `days`-th next calendar day and resumes the app.
    void ComeBack(int days, int hour, int minute = 0) {
        const DateTime at = DateTime::FromCivil(2026, 12, 23 + days, hour, minute, 0);
        game().clock().AdvanceWallClock(at.SecondsSince(game().clock().Now()));
        tla().OnApplicationFocus(false);
        tla().OnApplicationFocus(true);
    }
    int pops = 0;
    void CountPops() {
        game().events().UIOpenTLActivityPage.Add([this] { ++pops; });
    }
};

TEST_F(TimeLimitedActivityTest, NothingStartsBeforeTheSecondWinOfStageOne) {
    StartActivities();
    CountPops();
    tla().Start();
    EXPECT_EQ(pops, 0);
    EXPECT_FALSE(tla().progress().has_value());
    EXPECT_TRUE(tla().GetActivityShowInfos().empty());
    // The menu raises this on the way back after the second win.
    PassSecondRace();
    game().events().CompleteOneSTwoLevel.Raise();
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(tla().curDay(), 1);
    EXPECT_EQ(tla().GetCurOperationDay(), 1);
    EXPECT_TRUE(game().pageStack().IsOpen("TLActivityUI"));
    EXPECT_TRUE(game().prefs().HasKey("TLA_Three-Day CarnivalStartTime"));
}

TEST_F(TimeLimitedActivityTest, ThreeDaysWithOrdersInAdvanceAndAMissedDay) {
    now = DateTime::FromCivil(2026, 12, 23, 12, 0, 0);
    StartActivities();
    PassSecondRace();
    CountPops();
    tla().Start();
    GameData& data = game().data();
    const int diamonds = data.Diamond;

    // Day 1: both rewards offered; the left one needs one video.
    EXPECT_EQ(tla().GetDaysState(1), P::doubleGet);
    EXPECT_EQ(tla().GetTLActivityRewardInfoLeft(1).buttonState, B::get);
    EXPECT_EQ(tla().GetTLActivityRewardInfoRight(2).buttonState, B::miss);  // not today
    tla().PressButton(1);
    EXPECT_EQ(data.Diamond, diamonds + 30);
    EXPECT_EQ(tla().GetCurOperationDay(), 2);  // today is paid: tomorrow may be ordered
    EXPECT_EQ(tla().GetDayState(1), T::got);
    EXPECT_EQ(tla().GetDaysState(2), P::preSelect);
    EXPECT_EQ(tla().GetTLActivityRewardInfoRight(2).buttonState, B::preSelect);
    tla().PressButton(4);  // order item 114 for tomorrow
    EXPECT_EQ(tla().GetDaysState(2), P::singleSelect);
    EXPECT_EQ(tla().GetTLActivityRewardInfoRight(2).buttonState, B::comfirm);
    EXPECT_FALSE(data.IsOwned(kDay2Item));  // ordered, not paid
    EXPECT_FALSE(tla().IsNeedShowRedPoint());

    // Still day 1 at 00:59 the next calendar day; day 2 begins at 01:00 by the timer.
    ComeBack(1, 0, 59);
    EXPECT_EQ(tla().curDay(), 1);
    StepSeconds(61);
    EXPECT_EQ(tla().curDay(), 2);
    EXPECT_EQ(pops, 2);
    EXPECT_EQ(tla().GetDaysState(2), P::SingleGet);
    EXPECT_TRUE(tla().IsNeedShowRedPoint());
    for (int video = 1; video <= 3; ++video) {
        EXPECT_FALSE(data.IsOwned(kDay2Item)) << video;
        EXPECT_EQ(tla().GetTLActivityRewardInfoRight(2).curLookADTimes, video - 1);
        tla().PressButton(4);
    }
    EXPECT_TRUE(data.IsOwned(kDay2Item));
    EXPECT_EQ(data.CurrentUseRiderId, kDay2Item);                              // worn at once
    EXPECT_EQ(tla().GetTLActivityRewardInfoRight(2).buttonState, B::comfirm);  // tomorrow is open now
    tla().PressButton(6);                                                      // order day 3's item
    EXPECT_EQ(tla().GetDaysState(3), P::singleSelect);

    // Day 3 passes without the player; on day 4 it is missed and the activity is over.
    ComeBack(4, 9);
    EXPECT_EQ(tla().curDay(), 4);
    EXPECT_EQ(pops, 2);  // nothing pops after the three days
    EXPECT_EQ(tla().GetDayState(1), T::got);
    EXPECT_EQ(tla().GetDayState(2), T::got);
    EXPECT_EQ(tla().GetDayState(3), T::miss);
    EXPECT_EQ(tla().GetDaysState(3), P::miss);
    EXPECT_EQ(tla().GetTLActivityRewardInfoRight(3).buttonState, B::miss);
    EXPECT_FALSE(tla().GetReward(5));
    EXPECT_TRUE(tla().GetActivityShowInfos().empty());
    EXPECT_FALSE(tla().IsNeedShowRedPoint());
    EXPECT_EQ(data.Diamond, diamonds + 30);
}

TEST_F(TimeLimitedActivityTest, ADayNeverOpenedIsMissedAndTheNextDayOffersBothRewards) {
    StartActivities();
    PassSecondRace();
    tla().Start();
    ComeBack(2, 10);  // day 3: day 1 unpaid, day 2 never seen
    EXPECT_EQ(tla().curDay(), 3);
    EXPECT_EQ(tla().GetDayState(1), T::miss);
    EXPECT_EQ(tla().GetDayState(2), T::miss);
    EXPECT_EQ(tla().GetDayState(3), T::isOperationDay);
    EXPECT_EQ(tla().GetDaysState(2), P::miss);
    EXPECT_EQ(tla().GetDaysState(3), P::doubleGet);
    const int diamonds = game().data().Diamond;
    tla().PressButton(5);
    tla().PressButton(5);
    EXPECT_EQ(game().data().Diamond, diamonds + 80);
    EXPECT_EQ(tla().GetDaysState(3), P::allGot);
    EXPECT_TRUE(tla().GetActivityShowInfos().empty());  // day 3 paid: the activity leaves the list
}

TEST_F(TimeLimitedActivityTest, EachDayPaysOnceWhateverIsPressedOrAnsweredLate) {
    StartActivities();
    PassSecondRace();
    tla().Start();
    GameData& data = game().data();
    const int diamonds = data.Diamond;
    holdVideos = true;
    tla().LookAD(1);
    tla().LookAD(1);  // a second press while the video plays asks for nothing
    ASSERT_EQ(heldVideos.size(), 1u);
    heldVideos[0](true);
    EXPECT_EQ(data.Diamond, diamonds + 30);
    // Nothing else of day 1 pays any more: not the other reward, not the same one again.
    for (int reward : {1, 2}) {
        tla().LookAD(reward);
        EXPECT_FALSE(tla().GetReward(reward));
        tla().PressButton(reward);
    }
    EXPECT_EQ(heldVideos.size(), 1u);
    EXPECT_EQ(data.Diamond, diamonds + 30);
    EXPECT_FALSE(data.IsOwned(305));
    // A refused video pays nothing and keeps the count.
    ComeBack(1, 12);
    tla().LookAD(4);
    ASSERT_EQ(heldVideos.size(), 2u);
    heldVideos[1](false);
    EXPECT_EQ(tla().GetTLActivityRewardInfoRight(2).curLookADTimes, 0);
    EXPECT_EQ(tla().progress()->RewardIDSelect[1], 0);
}

TEST_F(TimeLimitedActivityTest, ProgressSurvivesARestartAndPopsOnceADay) {
    StartActivities();
    PassSecondRace();
    CountPops();
    tla().Start();
    tla().PressButton(1);
    tla().PressButton(4);
    tla().PressButton(2);  // day 1 is paid: the other reward only confirms
    const int diamonds = game().data().Diamond;

    RestartActivities();
    pops = 0;
    CountPops();
    tla().Start();
    EXPECT_EQ(pops, 0);  // day 1 popped already
    ASSERT_TRUE(tla().progress().has_value());
    EXPECT_EQ(tla().progress()->ActivityName, "Three-Day Carnival");
    EXPECT_TRUE(tla().progress()->IsDayGotReward[0]);
    EXPECT_EQ(tla().progress()->RewardIDSelect[1], 4);
    EXPECT_EQ(tla().GetCurOperationDay(), 2);
    EXPECT_EQ(tla().GetDaysState(2), P::singleSelect);
    EXPECT_EQ(game().data().Diamond, diamonds);
    // Stored forms: booleans as text, the start as a tick count.
    EXPECT_EQ(game().prefs().GetString("TLA_Three-Day CarnivalIsDayGotReward1"), "True");
    EXPECT_EQ(game().prefs().GetString("TLA_Three-Day CarnivalStartTime"),
              std::to_string(DateTime::FromCivil(2026, 12, 23, 1, 0, 0).Ticks()));

    ComeBack(1, 8);
    EXPECT_EQ(pops, 1);
    now = DateTime::FromCivil(2026, 12, 24, 9, 0, 0);  // the restart's clock
    RestartActivities();
    pops = 0;
    CountPops();
    tla().Start();
    EXPECT_EQ(pops, 0);  // day 2's pop happened before the restart
    EXPECT_EQ(tla().GetDaysState(2), P::SingleGet);
}

TEST_F(TimeLimitedActivityTest, DamagedOrStrangeSavedProgressIsDroppedWithALogLine) {
    storedValues["TLA_Three-Day CarnivalRewardIDSelect1"] = 5;  // day 1 offers rewards 1 and 2 only
    storedValues["TLA_Three-Day CarnivalIsDayGotReward1"] = std::string("maybe");
    storedValues["TLA_Three-Day CarnivalStartTime"] = std::string("yesterday");
    storedValues["isNoviceGuide"] = 0;
    StartActivities();
    PassSecondRace();
    tla().Start();
    EXPECT_EQ(tla().progress()->RewardIDSelect[0], 0);
    EXPECT_FALSE(tla().progress()->IsDayGotReward[0]);
    EXPECT_EQ(tla().curDay(), 1);
    EXPECT_TRUE(LogHas("not one of its rewards"));
    EXPECT_TRUE(LogHas("not True/False"));
}

TEST_F(TimeLimitedActivityTest, AnItemOwnedMeanwhileIsNeverPaidAndTheOtherRewardIsOffered) {
    StartActivities();
    PassSecondRace();
    tla().Start();
    tla().PressButton(1);
    tla().PressButton(4);  // order item 114
    ComeBack(1, 9);
    game().data().AddOwned(kDay2Item);  // bought in the shop meanwhile
    EXPECT_TRUE(tla().IsRewardDuplicateInDaySelected(2));
    EXPECT_EQ(tla().GetTLActivityRewardInfoRight(2).buttonState, B::duplicated);
    // The page clears such a choice when it draws the day: both rewards come back.
    OpenPage("TLActivityUI");
    EXPECT_EQ(activities().tlActivityPage()->curPageState(), P::doubleGet);
    EXPECT_EQ(tla().progress()->RewardIDSelect[1], 0);
    const int diamonds = game().data().Diamond;
    tla().PressButton(3);
    EXPECT_EQ(game().data().Diamond, diamonds + 50);
    // The item is not handed out a second time.
    EXPECT_EQ(std::count(game().data().HaveSkinList.begin(), game().data().HaveSkinList.end(), kDay2Item), 1);
}

TEST_F(TimeLimitedActivityTest, AClockSetBackShowsNothingAndChangesNothing) {
    StartActivities();
    PassSecondRace();
    CountPops();
    tla().Start();
    tla().PressButton(1);
    game().clock().SetNow(DateTime::FromCivil(2026, 12, 20, 12, 0, 0));
    tla().OnApplicationFocus(true);
    EXPECT_LE(tla().curDay(), 0);
    EXPECT_EQ(pops, 1);
    EXPECT_TRUE(tla().GetActivityShowInfos().empty());
    EXPECT_FALSE(tla().IsNeedShowRedPoint());
    const int diamonds = game().data().Diamond;
    tla().PressButton(3);
    tla().SelectReward(3);
    EXPECT_EQ(game().data().Diamond, diamonds);
}

TEST_F(TimeLimitedActivityTest, TheFirstDayDebugSwitchIgnoresSavedProgress) {
    StartActivities();
    PassSecondRace();
    tla().Start();
    tla().PressButton(1);
    RestartActivities();
    game().debug().IsStartFirstDayTLActivity = true;
    game().debug().IsDebugTLActivity = true;
    tla().Start();
    EXPECT_FALSE(tla().progress()->IsDayGotReward[0]);
    EXPECT_EQ(tla().GetDaysState(1), P::doubleGet);
    EXPECT_TRUE(LogHas("time-limited activity: day 1, operation day 1"));
}

}  // namespace
}  // namespace fr::test
