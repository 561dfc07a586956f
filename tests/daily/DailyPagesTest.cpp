// The get-stamina offer and the notification prompt, pressed as a player presses them, and the
// menu's stamina counter.
#include <gtest/gtest.h>

#include "daily/DailyFixture.hpp"
#include "game/daily/StaminaCounter.hpp"
#include "game/data/GameData.hpp"
#include "game/riders/GameConfig.hpp"
#include "ui/Widget.hpp"

namespace fr::test {
namespace {

// Opens the get-stamina offer by failing a race start, taps its buttons and checks stamina,
// diamonds, analytics and the pages shown. Time moves only when a test steps frames, so each wait
// must cover the panel's growing or shrinking. SetUp replaces the video callbacks with ones that
// read the fixture's flags, so a test sets those flags before it taps. The last tests leave the
// pages and check the countdown text and a stamina counter built on a separately loaded top bar.
constexpr const char* kOffer = "GetStaminaUI";
constexpr const char* kPrompt = "NotifyUI";

class DailyPagesTest : public DailyFixture {
  protected:
    void SetUp() override {
        DailyFixture::SetUp();
        // The game has to be running before the callbacks are set, because daily() dereferences a
        // pointer that Begin fills in.
        Begin();
        daily().rewardedVideo = [this](std::string_view placement, std::function<void(bool)> done) {
            placements.emplace_back(placement);
            // Keeping the callback leaves the video unanswered, so a test can do other things
            // first and then decide when it ends.
            if (holdVideo) {
                heldVideo = std::move(done);
                return;
            }
            // The answer arrives inside the tap itself, so its effect can be checked with no frame
            // in between.
            done(videoPays);
        };
        daily().videoAvailable = [this] { return videoReady; };
    }
    // A race start without enough stamina: the offer opens and has grown in.
    void StartRaceShort() {
        // Zero stamina makes later amounts easy to read: whatever the player has afterwards is
        // exactly what was granted. A failed ASSERT in this helper ends only the helper, and the
        // calling test carries on.
        stamina().CurStaminaAmount = 0;
        ASSERT_FALSE(daily().TryStartRace(false, false));
        // At 60 frames a second this is 24 frames, enough for the offer to finish growing.
        Seconds(0.4f);
        ASSERT_TRUE(Shown(kOffer));
    }

    bool videoPays = true;
    bool videoReady = true;
    bool holdVideo = false;
    std::function<void(bool)> heldVideo;
    // Records each request, including held ones, and is not cleared between steps, so its size is
    // a running total for the test.
    std::vector<std::string> placements;
};

TEST_F(DailyPagesTest, ARaceStartSpendsStaminaOrOpensTheOffer) {
    const int cost = game().config().staminaPerRace;
    struct Case {
        int have;
        bool rewardLevel, tutorial;
        bool starts;
        int left;
    };
    // A tutorial start must be affordable but is not charged: with the full cost it starts and
    // keeps all of it, with one less it is refused. A normal start with the full cost leaves 0.
    const Case cases[] = {
        {cost, false, false, true, 0},           {cost - 1, false, false, false, cost - 1},
        {cost - 1, true, false, true, cost - 1},  // a reward level needs no stamina
        {cost, false, true, true, cost},         {cost - 1, false, true, false, cost - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.have << (c.rewardLevel ? " reward" : "") << (c.tutorial ? " tut" : ""));
        // An offer left open by the previous case would spoil the IsOpen check, and old analytics
        // events would spoil the count.
        game().pageStack().Close(kOffer);
        sink().Clear();
        stamina().CurStaminaAmount = c.have;
        EXPECT_EQ(daily().TryStartRace(c.rewardLevel, c.tutorial), c.starts);
        EXPECT_EQ(stamina().CurStaminaAmount, c.left);
        EXPECT_EQ(game().pageStack().IsOpen(kOffer), !c.starts);
        EXPECT_EQ(sink().All("insufficientStamina").size(), c.starts ? 0u : 1u);
    }
}

TEST_F(DailyPagesTest, APaidVideoGrantsStaminaAndClosesTheOffer) {
    StartRaceShort();
    EXPECT_TRUE(Tap(kOffer, "Panel/ADBtn"));
    EXPECT_EQ(placements, std::vector<std::string>{"stamina"});
    EXPECT_EQ(stamina().CurStaminaAmount, game().config().staminaPerAd);
    // The page notes which choice was made; the missing prompt further down is the visible result
    // of having made one.
    EXPECT_TRUE(daily().getStaminaPage()->isClickLookADBtn);
    Seconds(0.4f);
    EXPECT_FALSE(Shown(kOffer));
    EXPECT_FALSE(Shown(kPrompt)) << "the player took the video: no prompt";
    EXPECT_EQ(host().CountOf("adClick"), 0) << "tests answer the video; the host saw none";
}

TEST_F(DailyPagesTest, AFailedVideoGrantsNothingAndTheOfferStays) {
    videoPays = false;
    StartRaceShort();
    EXPECT_TRUE(Tap(kOffer, "Panel/ADBtn"));
    // A full second is well past the closing time, so an offer that is still shown was not merely
    // on its way out.
    Seconds(1.0f);
    EXPECT_EQ(stamina().CurStaminaAmount, 0);
    EXPECT_TRUE(Shown(kOffer));
    // A second try that pays.
    videoPays = true;
    // The retry also proves that a failed video leaves the button usable.
    EXPECT_TRUE(Tap(kOffer, "Panel/ADBtn"));
    EXPECT_EQ(stamina().CurStaminaAmount, game().config().staminaPerAd);
}

TEST_F(DailyPagesTest, TheDiamondOptionFollowsTheWalletAndTheAllowance) {
    const int price = game().config().staminaExchangeCost;
    struct Case {
        int diamonds, exchanges;
        bool buy, gray;
    };
    // With exchanges left, the wallet decides between the live button and its grey twin. With none
    // left both are hidden, even for a player holding five times the price.
    const Case cases[] = {{price, 4, true, false}, {price - 1, 4, false, true}, {price * 5, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.diamonds << " diamonds, " << c.exchanges << " left");
        game().pageStack().Close(kOffer);
        game().data().Diamond = c.diamonds;
        stamina().CurDayStaminaExchangeTimes = c.exchanges;
        StartRaceShort();
        EXPECT_EQ(Shown(kOffer, "Panel/DiamondBtn"), c.buy);
        EXPECT_EQ(Shown(kOffer, "Panel/DiamondBtnGray"), c.gray);
        if (c.buy || c.gray) {
            const std::string priceText = std::to_string(price);
            EXPECT_EQ(
                Find(kOffer, c.buy ? "Panel/DiamondBtn/Price" : "Panel/DiamondBtnGray/Price")->text()->text,
                priceText);
        }
    }
    // Tapping the greyed twin buys nothing.
    game().pageStack().Close(kOffer);
    game().data().Diamond = price - 1;
    stamina().CurDayStaminaExchangeTimes = 4;
    StartRaceShort();
    Tap(kOffer, "Panel/DiamondBtnGray");
    Seconds(0.5f);
    EXPECT_TRUE(Shown(kOffer));
    EXPECT_EQ(stamina().CurStaminaAmount, 0);
}

TEST_F(DailyPagesTest, BuyingWithDiamondsGrantsStaminaAndCloses) {
    const int price = game().config().staminaExchangeCost;
    // The three extra diamonds make the charge exact: price + 3 less one price leaves 3.
    game().data().Diamond = price + 3;
    StartRaceShort();
    EXPECT_TRUE(Tap(kOffer, "Panel/DiamondBtn"));
    EXPECT_EQ(game().data().Diamond, 3);
    EXPECT_EQ(stamina().CurStaminaAmount, game().config().staminaExchangeGain);
    EXPECT_TRUE(daily().getStaminaPage()->isClickUseDiamond);
    Tap(kOffer, "Panel/DiamondBtn");  // the shrinking panel takes no second purchase
    Seconds(0.4f);
    EXPECT_FALSE(Shown(kOffer));
    EXPECT_EQ(game().data().Diamond, 3);
    EXPECT_FALSE(Shown(kPrompt));
}

TEST_F(DailyPagesTest, TheAdButtonIsHiddenWhenAdsAreOff) {
    game().data().IsShowADBtn = false;
    StartRaceShort();
    EXPECT_FALSE(Shown(kOffer, "Panel/ADBtn"));
    // The close button must remain, or a player without ads or enough diamonds could not leave the
    // offer.
    EXPECT_TRUE(Shown(kOffer, "Panel/CloseBtn"));
}

TEST_F(DailyPagesTest, ClosingWithoutAChoiceOffersTheNotificationPromptOncePerRun) {
    StartRaceShort();
    EXPECT_TRUE(Tap(kOffer, "Panel/CloseBtn"));
    Seconds(0.4f);
    EXPECT_FALSE(Shown(kOffer));
    ASSERT_TRUE(Shown(kPrompt));
    // The prompt opens once the offer has gone, so it needs its own wait to grow before it is
    // tapped.
    Seconds(0.4f);
    EXPECT_TRUE(Tap(kPrompt, "Panel/OpenBtn"));
    EXPECT_EQ(host().CountOf("openNotification"), 1);
    EXPECT_FALSE(Shown(kPrompt)) << "the open button closes at once";

    StartRaceShort();
    EXPECT_TRUE(Tap(kOffer, "Panel/CloseBtn"));
    Seconds(0.4f);
    EXPECT_FALSE(Shown(kPrompt)) << "once per app start";

    // The next run offers it again, unless the host says notifications are on.
    Again();
    // Sent after the restart so that it reaches the new game's host. The restart also clears the
    // once-per-start limit, so only this message can hold the prompt back.
    host().Send("IsOpenNotification", "true");
    StartRaceShort();
    EXPECT_TRUE(Tap(kOffer, "Panel/CloseBtn"));
    Seconds(0.4f);
    EXPECT_FALSE(Shown(kPrompt));
}

TEST_F(DailyPagesTest, ThePromptsCloseButtonShrinksItFirst) {
    StartRaceShort();
    Tap(kOffer, "Panel/CloseBtn");
    // Covers two animations in a row, 24 frames for the offer to shrink and 24 for the prompt to
    // grow.
    Seconds(0.8f);
    ASSERT_TRUE(Shown(kPrompt));
    EXPECT_TRUE(Tap(kPrompt, "Panel/CloseBtn"));
    // Six frames in, the prompt is still shrinking; the 18 that follow bring it to 24, when it
    // must be gone.
    Seconds(0.1f);
    EXPECT_TRUE(Shown(kPrompt));
    Seconds(0.3f);
    EXPECT_FALSE(Shown(kPrompt));
    EXPECT_EQ(host().CountOf("openNotification"), 0);
}

TEST_F(DailyPagesTest, AutoplayWatchesTheVideoWhenItCanElseCloses) {
    StartRaceShort();
    EXPECT_TRUE(game().pageStack().AutoAnswer(AutoAnswerPolicy{}));
    EXPECT_EQ(placements.size(), 1u);
    Seconds(0.4f);
    EXPECT_FALSE(Shown(kOffer));

    videoReady = false;
    StartRaceShort();
    EXPECT_TRUE(game().pageStack().AutoAnswer(AutoAnswerPolicy{}));
    // Still 1 from the first round, so this time the automatic answer closed the offer without
    // asking for a video.
    EXPECT_EQ(placements.size(), 1u);
    Seconds(0.4f);
    EXPECT_FALSE(Shown(kOffer));
}

TEST_F(DailyPagesTest, AVideoThatPaysAfterTheOfferClosedStillPaysOnce) {
    holdVideo = true;
    StartRaceShort();
    EXPECT_TRUE(Tap(kOffer, "Panel/ADBtn"));
    // Closing while the video is pending means the answer below arrives when the offer is no
    // longer on screen. The reward must not depend on the page being open.
    EXPECT_TRUE(Tap(kOffer, "Panel/CloseBtn"));
    Seconds(0.4f);
    EXPECT_FALSE(Shown(kOffer));
    ASSERT_TRUE(heldVideo);
    heldVideo(true);
    EXPECT_EQ(stamina().CurStaminaAmount, game().config().staminaPerAd);
    Seconds(0.5f);
    EXPECT_FALSE(Shown(kOffer)) << "nothing reopens or closes twice";
}

TEST(StaminaCountdown, MinutesUnpaddedSecondsPadded) {
    // Minutes do not roll over into hours: 3725 seconds are 62 minutes and 5 seconds. A negative
    // rest shows as zero.
    const std::pair<int, const char*> cases[] = {{240, "4:00"}, {65, "1:05"},    {5, "0:05"},    {0, "0:00"},
                                                 {-3, "0:00"},  {3599, "59:59"}, {3725, "62:05"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(StaminaCounter::CountdownText(seconds), text) << seconds;
}

TEST_F(DailyPagesTest, TheCounterShowsAmountBarAndCountdown) {
    // The counter works on widgets inside this bar, so the bar is declared first and therefore
    // destroyed after it.
    std::unique_ptr<Widget> bar = game().uiPages()->Load("TopBar");
    ASSERT_NE(bar, nullptr);
    Widget* group = bar->Find("Bar/Stamina");
    ASSERT_NE(group, nullptr);
    Widget* text = group->Find("StaminaText");
    Widget* fill = group->Find("StaminaBar");
    Widget* countdown = group->Find("Countdown");
    ASSERT_TRUE(text && fill && countdown);

    // Fixed limits keep the expected texts independent of the shipped tables.
    game().config().staminaMax = 30;
    game().config().staminaRecoverSeconds = 300;
    stamina().CurStaminaAmount = 10;
    stamina().InRecover = true;
    // With 60.5 of 300 seconds gone, 239.5 remain, shown rounded up as 4:00. One second later
    // 238.5 remain, shown as 3:59. The extra half second keeps both readings away from a rounding
    // edge.
    stamina().LastStaminaRefreshTime = game().clock().Now().AddSeconds(-60.5);
    StaminaCounter counter(*group, stamina(), game().scheduler(), game().tweens(), game().events(),
                           game().log());
    EXPECT_EQ(text->text()->text, "10/30");
    EXPECT_EQ(text->text()->color, StaminaCounter::kBelowCap);
    EXPECT_FLOAT_EQ(fill->rect.localScale.x, 10.0f / 30.0f) << "the first drawing sets the bar at once";
    EXPECT_TRUE(countdown->activeSelf());
    EXPECT_EQ(countdown->text()->text, "4:00");
    Seconds(1.0f);
    EXPECT_EQ(countdown->text()->text, "3:59");

    stamina().AddStamina(25);  // above the cap: gold, the bar fills over half a second
    EXPECT_EQ(text->text()->text, "35/30");
    EXPECT_EQ(text->text()->color, StaminaCounter::kAtCap);
    EXPECT_FALSE(countdown->activeSelf());
    // Fifteen frames land in the middle of the half-second fill. The next 18 carry it to 0.55
    // seconds, past the end, where the scale stops at 1 although 35 of 30 is more than full.
    Seconds(0.25f);
    EXPECT_GT(fill->rect.localScale.x, 10.0f / 30.0f);
    EXPECT_LT(fill->rect.localScale.x, 1.0f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(fill->rect.localScale.x, 1.0f);

    // Paused: nothing is redrawn until the app comes back.
    counter.OnApplicationFocus(false);
    stamina().CurStaminaAmount = 20;
    Seconds(2.0f);
    EXPECT_EQ(text->text()->text, "35/30");
    counter.OnApplicationFocus(true);
    // No frame has run since focus came back, so the redraw happens inside that call.
    EXPECT_EQ(text->text()->text, "20/30");
}

}  // namespace
}  // namespace fr::test
