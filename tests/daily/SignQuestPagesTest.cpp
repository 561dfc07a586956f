// The sign-in and quest pages as a player uses them: taps on the buttons, late video answers,
// progress made while the page was closed, double taps, and autoplay's answers.
#include <gtest/gtest.h>

#include <functional>

#include "daily/DailyFixture.hpp"
#include "game/daily/QuestPage.hpp"
#include "game/daily/QuestSystem.hpp"
#include "game/daily/SignPage.hpp"
#include "game/daily/SignSystem.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameUI.hpp"

namespace fr::test {
namespace {

// Drives the sign-in and quest pages through taps on button paths, then checks both what the page
// shows and what the profile holds. Each test calls Begin() first and then picks how videos
// behave: VideosWait() parks the answer in `pending` until the test calls it, VideosAnswer()
// replies inside the request itself. Open() steps past the opening before any tap, while the
// autoplay tests use AnswerUntilClosed() instead of taps.
class SignQuestPagesTest : public DailyFixture {
  protected:
    GameData& data() { return game().data(); }
    // Videos wait until the test answers them through `pending`.
    void VideosWait() {
        // One slot holds the answer, so a second video request would overwrite the first; a test
        // that needs an older answer must move it out beforehand.
        daily().rewardedVideo = [this](std::string_view, std::function<void(bool)> done) {
            pending = std::move(done);
        };
        daily().videoAvailable = [] { return true; };
    }
    void VideosAnswer(bool completes) {
        // The reply comes before the request returns, so a reward can be checked right after the
        // tap that asked for it.
        daily().rewardedVideo = [completes](std::string_view, std::function<void(bool)> done) {
            done(completes);
        };
        daily().videoAvailable = [] { return true; };
    }
    void Open(std::string_view name) {
        // A fatal assertion needs a function returning void and leaves only this helper, not the
        // calling test.
        ASSERT_NE(OpenPage(name), nullptr);
        StepSeconds(0.6f);
    }
    // Autoplay's answers, frame by frame, until the page has gone (or ten seconds).
    int AnswerUntilClosed(std::string_view name) {
        int presses = 0;
        // The bound of 600 frames keeps a page that never closes from hanging the test; the
        // caller's check of Shown() then fails instead.
        for (int i = 0; i < 600 && Shown(name); ++i) {
            presses += game().pageStack().AutoAnswer(AutoAnswerPolicy{RevivePolicy::Accept}) ? 1 : 0;
            // A frame passes even when autoplay had nothing to press, so the page can move on to a
            // state that has an answer.
            Step();
        }
        return presses;
    }
    std::function<void(bool)> pending;
};

TEST_F(SignQuestPagesTest, SigningInByTapMarksTheCellAndHidesTheButtons) {
    Begin();
    Open("SignUI");
    EXPECT_TRUE(Shown("SignUI", "Panel/Days/Day1/tips"));
    EXPECT_FALSE(Shown("SignUI", "Panel/Days/Day2/tips"));
    EXPECT_TRUE(Shown("SignUI", "Panel/Day7/Day7/Item")) << "day 7 of the first week is an item";
    EXPECT_FALSE(Shown("SignUI", "Panel/Hint"));
    const int before = data().Diamond;
    ASSERT_TRUE(Tap("SignUI", "Panel/Buttons/SignBtn"));
    EXPECT_EQ(data().CurrentSignedDays, 1);
    EXPECT_EQ(data().Diamond - before, 10);
    EXPECT_TRUE(Shown("SignUI", "Panel/Days/Day1/flag"));
    EXPECT_FALSE(Shown("SignUI", "Panel/Buttons/SignBtn"));
    EXPECT_FALSE(Shown("SignUI", "Panel/Buttons/DoubleBtn"));
    EXPECT_TRUE(Shown("SignUI", "Panel/Hint"));
    ASSERT_TRUE(Tap("SignUI", "Panel/CloseBtn"));
    StepSeconds(0.6f);
    EXPECT_FALSE(Shown("SignUI"));
}

TEST_F(SignQuestPagesTest, ADoubleVideoAnsweredAfterThePageClosedPaysOnce) {
    Begin();
    VideosWait();
    Open("SignUI");
    const int before = data().Diamond;
    ASSERT_TRUE(Tap("SignUI", "Panel/Buttons/DoubleBtn"));
    ASSERT_TRUE(pending);
    // The tap's result is left unchecked on purpose: whether or not the button takes it, the day
    // must stay unsigned.
    Tap("SignUI", "Panel/Buttons/SignBtn");
    EXPECT_EQ(data().CurrentSignedDays, 0) << "no plain sign-in while the video plays";
    ASSERT_TRUE(Tap("SignUI", "Panel/CloseBtn"));
    StepSeconds(0.6f);
    ASSERT_FALSE(Shown("SignUI"));
    // The page is gone by now, so the payment must not depend on it. Day 1 is worth 10, doubled to
    // 20.
    pending(true);
    EXPECT_EQ(data().Diamond - before, 20) << "the watched video pays its double";
    EXPECT_EQ(data().CurrentSignedDays, 1);
}

TEST_F(SignQuestPagesTest, ALateVideoAfterASignInOnAReopenedPagePaysNothing) {
    Begin();
    VideosWait();
    Open("SignUI");
    const int before = data().Diamond;
    ASSERT_TRUE(Tap("SignUI", "Panel/Buttons/DoubleBtn"));
    // Taking the answer out of `pending` keeps the first page's callback alive on its own while
    // the page is closed and opened again.
    std::function<void(bool)> first = std::move(pending);
    ASSERT_TRUE(Tap("SignUI", "Panel/CloseBtn"));
    StepSeconds(0.6f);
    Open("SignUI");
    ASSERT_TRUE(Tap("SignUI", "Panel/Buttons/SignBtn"));
    // The plain sign-in has already used up the day, so the total stays at 10 and not 10 + 20.
    first(true);
    EXPECT_EQ(data().Diamond - before, 10);
    EXPECT_EQ(data().CurrentSignedDays, 1);
}

TEST_F(SignQuestPagesTest, AutoplaySignsInAndCloses) {
    Begin();
    ASSERT_NE(OpenPage("SignUI"), nullptr);
    // At least two presses, since signing in and closing are separate answers.
    EXPECT_GE(AnswerUntilClosed("SignUI"), 2);
    EXPECT_FALSE(Shown("SignUI"));
    EXPECT_EQ(data().CurrentSignedDays, 1);
}

TEST_F(SignQuestPagesTest, QuestRowsShowProgressMadeWhileClosedAndADoubleTapPaysOnce) {
    // With the game day already marked as refreshed, Begin() announces no new day that could
    // replace the stored quest.
    StoreTime("LastDailyRefreshTime", now);
    storedValues["QuestData0"] = std::string("7,0,5,10,process,");
    Begin();
    QuestSystem& quests = daily().quests();
    quests.GMCompletedQuest(0);  // finished while the page is closed
    Open("QuestUI");
    for (int i = 0; i < quests.slotCount(); ++i)
        EXPECT_TRUE(Shown("QuestUI", "Panel/List/QuestRow" + std::to_string(i)));
    EXPECT_TRUE(Shown("QuestUI", "Panel/List/QuestRow0/ClaimBtn"));
    EXPECT_TRUE(Shown("QuestUI", "Panel/List/QuestRow1/VideoBtn"));
    EXPECT_TRUE(Shown("QuestUI", "Panel/BoxArea/Progress"));
    const int before = data().Diamond;
    // Both taps are made before anything is checked, as a quick double tap would be; only the
    // first may find the button.
    const bool first = Tap("QuestUI", "Panel/List/QuestRow0/ClaimBtn");
    const bool second = Tap("QuestUI", "Panel/List/QuestRow0/ClaimBtn");
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(data().Diamond - before, 10);
    EXPECT_TRUE(Shown("QuestUI", "Panel/List/QuestRow0/Done"));
    EXPECT_EQ(Find("QuestUI", "Panel/BoxArea/Progress")->text()->text, "1/4");
}

TEST_F(SignQuestPagesTest, TheBoxOpensByVideoAndTheCountdownFollows) {
    Begin();
    VideosAnswer(true);
    QuestSystem& quests = daily().quests();
    // The box needs the quests claimed, not merely finished, so every slot goes through both
    // calls.
    for (int i = 0; i < quests.slotCount(); ++i) {
        quests.GMCompletedQuest(i);
        quests.GetReward(i);
    }
    Open("QuestUI");
    ASSERT_TRUE(Shown("QuestUI", "Panel/BoxArea/BoxBtn"));
    ASSERT_TRUE(Tap("QuestUI", "Panel/BoxArea/BoxBtn"));
    EXPECT_TRUE(Shown("QuestUI", "Panel/BoxArea/Prize"));
    // The right to the box ends as soon as it opens, while the prize is still on show.
    EXPECT_FALSE(quests.CanGetBoxReward);
    // The box area stays up for questBoxOpenWait; the extra 1.5 s leaves room for the switch to
    // the countdown.
    StepSeconds(game().config().questBoxOpenWait + 1.5f);
    EXPECT_FALSE(Shown("QuestUI", "Panel/BoxArea"));
    EXPECT_TRUE(Shown("QuestUI", "Panel/RefreshArea/Countdown"));
    EXPECT_TRUE(Shown("QuestUI", "Panel/RefreshArea/RefreshBtn"));
    // Noon: thirteen hours to the next game day.
    const std::string shown = Find("QuestUI", "Panel/RefreshArea/Countdown")->text()->text;
    // A few seconds have passed since noon, so the hour already reads 12; minutes and seconds
    // depend on the frames stepped and are not compared.
    EXPECT_EQ(shown.substr(0, 3), "12:") << shown;
}

TEST(QuestPageCountdown, HoursAreNotPaddedMinutesAndSecondsAre) {
    EXPECT_EQ(QuestPage::Countdown(13 * 3600 + 5 * 60 + 7), "13:05:07");
    // Part seconds round up: 59.2 becomes 60 and carries into the minute. A time already past
    // shows as zero.
    EXPECT_EQ(QuestPage::Countdown(59.2), "0:01:00");
    EXPECT_EQ(QuestPage::Countdown(-3), "0:00:00");
}

TEST_F(SignQuestPagesTest, AutoplayClaimsWhatIsClaimableThenCloses) {
    Begin();
    VideosAnswer(true);
    QuestSystem& quests = daily().quests();
    // Only slots 1 and 3 are finished. Autoplay must claim these two and leave slot 0 in process,
    // even though any video would be answered with success.
    quests.GMCompletedQuest(1);
    quests.GMCompletedQuest(3);
    ASSERT_NE(OpenPage("QuestUI"), nullptr);
    AnswerUntilClosed("QuestUI");
    EXPECT_FALSE(Shown("QuestUI"));
    EXPECT_EQ(quests.claims(), 2);
    EXPECT_EQ(quests.QuestList()[1].CurQuestState, QuestState::waitingRefresh);
    EXPECT_EQ(quests.QuestList()[0].CurQuestState, QuestState::process);
}

}  // namespace
}  // namespace fr::test
