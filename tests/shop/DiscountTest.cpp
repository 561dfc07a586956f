// The skin discount offer: the window opened by the third win of stage 1, its price in the shop,
// the clock set back, the once-a-day pop-up, the menu's countdown icon, the daily diamond gift and
// a gift video that answers too late, the follow-up once the item is owned, and the window kept
// across a restart.
#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/EventManager.hpp"
#include "game/frontend/NoticeQueue.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/shop/DiscountCountdownIcon.hpp"
#include "game/shop/DiscountOffers.hpp"
#include "game/shop/SkinDiscount.hpp"
#include "game/shop/SkinDiscountPage.hpp"
#include "shop/OfferFixture.hpp"

namespace fr::test {
namespace {

constexpr const char* kPage = SkinDiscountPage::kName;

class DiscountTest : public OfferFixture {
  protected:
    void SetUp() override { Boot(); }
    SkinDiscount& discount() { return offers->discount(); }
    int64_t Unix() { return game().clock().UtcNow().ToUnixSeconds(); }
    void SetClock(DateTime local) { game().clock().SetNow(local, 0); }
    // The way back after a race on stage 1 that ended with `wins` wins.
    void ReturnAfterRace(int wins, bool won) {
        data().SetStageProgress(1, wins);
        CompetitionRecord record;
        record.isCompleted = true;
        record.playerRank = won ? 1 : 9;
        game().events().CompleteGame.Raise(record);
        game().events().UIReturnToMain.Raise();
        game().Tick();
    }
    void OpenWindow() {
        ReturnAfterRace(3, true);
        ASSERT_TRUE(discount().IsOpen());
    }
    int offerId() { return game().config().discount_Id1; }
    // The configured window in seconds (hours in the tuning).
    int window() { return game().config().discount_E_Date * 3600; }
};

TEST_F(DiscountTest, OnlyTheThirdWinOfStageOneOpensTheWindowAndOnlyOnce) {
    struct Case {
        int stage, wins;
        bool won, opens;
    };
    const Case cases[] = {{1, 3, true, true}, {1, 2, true, false}, {1, 3, false, false}, {2, 3, true, false}};
    for (const Case& c : cases) {
        Boot();
        data().SetStageProgress(c.stage, c.wins);
        EXPECT_EQ(discount().StartIfDue(c.won), c.opens) << c.stage << "/" << c.wins << " won " << c.won;
    }
    Boot();
    OpenWindow();
    EXPECT_EQ(data().DiscountActivityEDate, Unix() + window());
    EXPECT_EQ(discount().SecondsLeft(), window());
    // The offer popped up at once and marked today.
    EXPECT_TRUE(Shown(kPage, "Panel/ActivityPage"));
    EXPECT_FALSE(Shown(kPage, "Panel/NextPage"));
    EXPECT_FALSE(data().DActiveTodayFlag.empty());
    const int end = data().DiscountActivityEDate;
    EXPECT_FALSE(discount().StartIfDue(true));
    EXPECT_EQ(data().DiscountActivityEDate, end);
}

TEST_F(DiscountTest, TheShopAsksTheCutDiamondPriceOnlyWhileTheWindowIsOpen) {
    EXPECT_FALSE(discount().DiscountPrice(offerId()));
    OpenWindow();
    EXPECT_EQ(discount().DiscountPrice(offerId()), 240);  // 400 diamonds at 60 %
    EXPECT_EQ(discount().RateText(), "60%");
    EXPECT_FALSE(discount().DiscountPrice(game().config().discount_Id2));
    SetClock(now.AddSeconds(window()));
    EXPECT_FALSE(discount().IsOpen());
    EXPECT_FALSE(discount().DiscountPrice(offerId()));
}

TEST_F(DiscountTest, SettingTheClockBackNeitherExtendsNorReopensTheWindow) {
    OpenWindow();
    SetClock(now.AddSeconds(3600));
    EXPECT_EQ(discount().SecondsLeft(), window() - 3600);
    // Two days back: the time left does not grow, and the window still ends when it would have.
    SetClock(now.AddDays(-2));
    EXPECT_EQ(discount().SecondsLeft(), window() - 3600);
    SetClock(now.AddSeconds(window()));
    EXPECT_FALSE(discount().IsOpen());
    // Closed for good: back before the end, after a restart too.
    SetClock(now.AddSeconds(100));
    EXPECT_FALSE(discount().IsOpen());
    Boot(/*restart=*/true);
    EXPECT_FALSE(discount().IsOpen());
    EXPECT_FALSE(discount().CanPush());
}

TEST_F(DiscountTest, TheWindowSurvivesARestartAndPopsUpOnceADay) {
    OpenWindow();
    game().pageStack().Close(kPage);
    SetClock(now.AddSeconds(7200));
    EXPECT_EQ(discount().SecondsLeft(), window() - 7200);
    // The next start finds the device clock two hours earlier again: the window goes on from where
    // it was seen last.
    Boot(/*restart=*/true);
    EXPECT_TRUE(discount().IsOpen());
    EXPECT_EQ(discount().SecondsLeft(), window() - 7200);
    // Same day: the menu's start does not pop it up again.
    offers->discountOffers().OnMenuStart();
    game().Tick();
    EXPECT_FALSE(Shown(kPage));
    // The next day it does, once.
    SetClock(now.AddDays(1));
    offers->discountOffers().OnMenuStart();
    game().Tick();
    EXPECT_TRUE(Shown(kPage, "Panel/ActivityPage"));
    game().pageStack().Close(kPage);
    game().Tick();
    offers->discountOffers().OnMenuStart();
    game().Tick();
    EXPECT_FALSE(Shown(kPage));
}

TEST_F(DiscountTest, AnOwnedDiscountItemIsNotOfferedAndItsFollowUpShowsOnce) {
    OpenWindow();
    game().pageStack().Close(kPage);
    data().AddOwned(offerId());
    data().Equip(offerId());
    EXPECT_FALSE(offers->discountOffers().OnDiscountActivePush(false));
    offers->discountOffers().OnShopLeft();
    game().Tick();
    EXPECT_TRUE(Shown(kPage, "Panel/NextPage"));
    EXPECT_FALSE(Shown(kPage, "Panel/ActivityPage"));
    EXPECT_EQ(data().DActiveSuitSkinShow, 1);
    const Widget* suit = Find(kPage, "Panel/NextPage/SuitText");
    ASSERT_TRUE(suit && suit->text());
    EXPECT_NE(suit->text()->text.find("(1/2)"), std::string::npos) << suit->text()->text;
    StepSeconds(0.5f);
    EXPECT_TRUE(Tap(kPage, "Panel/CloseBtn"));
    StepSeconds(0.5f);
    EXPECT_FALSE(Shown(kPage));
    offers->discountOffers().OnShopLeft();
    game().Tick();
    EXPECT_FALSE(Shown(kPage));
}

TEST_F(DiscountTest, TheGiftPaysOnceADayAndALateVideoPaysNothing) {
    OpenWindow();
    StepSeconds(0.5f);
    const int before = data().Diamond;
    EXPECT_TRUE(Shown(kPage, "Panel/ActivityPage/WatchGetBtn"));
    EXPECT_TRUE(Tap(kPage, "Panel/ActivityPage/WatchGetBtn"));
    EXPECT_EQ(data().Diamond, before + game().config().ad_diamondReward);
    EXPECT_EQ(data().TodayIsGetGift, 1);
    EXPECT_FALSE(Shown(kPage, "Panel/ActivityPage/WatchGetBtn"));
    EXPECT_TRUE(Shown(kPage, "Panel/ActivityPage/WatchGetEdBtn"));
    EXPECT_FALSE(discount().PayGift());
    EXPECT_EQ(data().Diamond, before + game().config().ad_diamondReward);

    // Next day: the refresh gives the gift back; the video is held until the page has closed.
    data().TodayIsGetGift = 0;
    game().pageStack().Close(kPage);
    ASSERT_TRUE(offers->discountOffers().OnDiscountActivePush(false));
    game().Tick();
    StepSeconds(0.5f);
    holdVideo = true;
    EXPECT_TRUE(Tap(kPage, "Panel/ActivityPage/WatchGetBtn"));
    EXPECT_TRUE(Tap(kPage, "Panel/CloseBtn"));
    StepSeconds(0.5f);
    EXPECT_FALSE(Shown(kPage));
    ASSERT_TRUE(heldVideo);
    heldVideo(true);
    EXPECT_EQ(data().TodayIsGetGift, 0);
    EXPECT_EQ(data().Diamond, before + game().config().ad_diamondReward);
}

TEST_F(DiscountTest, ThePageCountsDownAndLeavesWhenTheWindowCloses) {
    OpenWindow();
    const Widget* text = Find(kPage, "Panel/ActivityPage/DesenoText");
    ASSERT_TRUE(text && text->text());
    EXPECT_NE(text->text()->text.find(SkinDiscount::CountdownText(window())), std::string::npos)
        << text->text()->text;
    EXPECT_EQ(Find(kPage, "Panel/ActivityPage/ShoopBuyBtn/DPriceText")->text()->text, "240");
    SetClock(now.AddSeconds(window() - 1));
    StepSeconds(1.1f);
    EXPECT_FALSE(discount().IsOpen());
    StepSeconds(1.5f);
    EXPECT_FALSE(Shown(kPage));
}

TEST_F(DiscountTest, TheMenuIconCountsDownAndGoesWhenTheItemIsBoughtOrTheWindowCloses) {
    Widget icon("DesenoDiscount");
    icon.AddButton();
    icon.AddChild("DesenoText").AddText();
    {
        DiscountCountdownIcon counter(icon, discount(), game().scheduler(), game().events(), game().log());
        EXPECT_FALSE(icon.activeSelf());
        OpenWindow();
        counter.Refresh();
        EXPECT_TRUE(icon.activeSelf());
        EXPECT_EQ(icon.Find("DesenoText")->text()->text, SkinDiscount::CountdownText(window()));
        SetClock(now.AddSeconds(61));
        StepSeconds(1.05f);
        EXPECT_EQ(icon.Find("DesenoText")->text()->text,
                  SkinDiscount::CountdownText(discount().SecondsLeft()));
        EXPECT_NE(icon.Find("DesenoText")->text()->text, SkinDiscount::CountdownText(window()));
        data().AddOwned(offerId());
        EXPECT_FALSE(icon.activeSelf());
    }

    Boot();
    DiscountCountdownIcon later(icon, discount(), game().scheduler(), game().events(), game().log());
    OpenWindow();
    later.Refresh();
    ASSERT_TRUE(icon.activeSelf());
    SetClock(now.AddSeconds(window()));
    StepSeconds(1.05f);
    EXPECT_FALSE(icon.activeSelf());
}

TEST_F(DiscountTest, CountdownTextsRunPastADay) {
    const std::pair<int64_t, const char*> cases[] = {
        {118800, "33:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {0, "00:00:00"}, {-5, "00:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(SkinDiscount::CountdownText(seconds), text) << seconds;
}

}  // namespace
}  // namespace fr::test
