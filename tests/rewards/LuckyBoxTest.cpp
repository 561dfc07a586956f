// The lucky box: the prize revealed by a tap, the videos that double it or open a second box, and
// the one payment when the page closes, whatever the order of taps, answers and closes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/race/GameUI.hpp"
#include "game/rewards/LuckyBoxPage.hpp"
#include "rewards/RewardsFixture.hpp"
#include "ui/Widget.hpp"

namespace fr::test {
namespace {

// Plays the lucky box from the closed box to the payment and checks that the wallet moves once, by
// the prize last shown. Tapping the box draws the prize, a paid video doubles it or brings a
// second box, and leaving books the total. The payment comes as soon as the player leaves, but the
// continuation waits until the page has faded out, so tests check the two apart. Buttons fade in
// over time, so a test steps the clock between taps; direct calls on box() skip the widgets and
// their waits.
constexpr const char* kPage = "LuckyBox";
// Has to match the reason booked with the payment, since CurrencyIn looks it up by this text.
const std::string kCoinReason = "赛道宝箱金币收入";
const std::string kDiamondReason = "赛道宝箱钻石收入";

class LuckyBoxTest : public RewardsFixture {
  protected:
    LuckyBox& box() { return rewards().luckyBox(); }

    void OpenPage() {
        // The wallet is noted before the page opens, so CoinsPaid and DiamondsPaid cover the
        // latest page only, even when a test opens two.
        coins = data().coins;
        diamonds = data().Diamond;
        rewards().OpenLuckyBox([this] { closed += 1; });
        StepSeconds(0.6f);
        ASSERT_TRUE(Shown(kPage, "BoxView/box"));
    }
    // Taps the closed box and waits until every button has faded in.
    void Reveal() {
        ASSERT_TRUE(Tap(kPage, "BoxView/box"));
        // Long enough for "no thanks", which takes taps later than the other buttons. The same
        // wait serves for the second box.
        StepSeconds(3.0f);
        ASSERT_TRUE(Shown(kPage, "PrizeView"));
    }
    // The close has run its course: the page is gone and the next page follows.
    void Leave() { StepSeconds(LuckyBoxPage::kCloseSeconds + 0.1f); }
    int CoinsPaid() { return data().coins - coins; }
    int DiamondsPaid() { return data().Diamond - diamonds; }

    int coins = 0;
    int diamonds = 0;
    int closed = 0;
};

TEST_F(LuckyBoxTest, DecliningAtOncePaysTheFirstBoxDiamondsOnly) {
    std::map<int, int> seen;
    for (uint64_t s : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(s));
        seed = s;
        Begin();
        // Begin starts a new game but leaves this counter alone.
        closed = 0;
        OpenPage();
        Reveal();
        const int prize = box().diamondAward();
        EXPECT_TRUE(prize == 5 || prize == 10);
        seen[prize] += 1;
        EXPECT_EQ(Find(kPage, "PrizeView/Prize/diamond/text")->text()->text, std::to_string(prize));
        EXPECT_TRUE(Shown(kPage, "PrizeView/DoubleBtn"));
        EXPECT_TRUE(Shown(kPage, "PrizeView/AgainBtn"));
        // With the offers on show, "no thanks" is the way to leave; collect takes its place where
        // there is nothing to decline.
        EXPECT_FALSE(Shown(kPage, "PrizeView/CollectBtn"));
        ASSERT_TRUE(Tap(kPage, "PrizeView/Nothx"));
        // Paid at the tap itself, before the fade, so the prize does not depend on the page
        // running to its end.
        EXPECT_EQ(DiamondsPaid(), prize);
        EXPECT_EQ(CoinsPaid(), 0);
        EXPECT_EQ(closed, 0);  // the page fades out first
        Leave();
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(game().pageStack().IsOpen(kPage));
        EXPECT_EQ(CurrencyIn(kDiamondReason), prize);
        EXPECT_EQ(CurrencyIn(kCoinReason), 0);
        const CapturedEvent* noThx = sink().Last("luckyBoxNoTHX");
        ASSERT_NE(noThx, nullptr);
        EXPECT_EQ(noThx->properties.value("page", 0), 1);
    }
    // The index operator gives 0 for a prize that did not come up, so any split passes, such as 4
    // + 2 or 6 + 0.
    EXPECT_EQ(seen[5] + seen[10], 6);
}

TEST_F(LuckyBoxTest, ADoubledPrizeIsPaidExactlyOnce) {
    OpenPage();
    Reveal();
    const int prize = box().diamondAward();
    ASSERT_TRUE(Tap(kPage, "PrizeView/DoubleBtn"));
    EXPECT_EQ(placements, std::vector<std::string>{"lucky"});
    // Doubling changes the prize shown and not yet the wallet: 5 becomes 10, and 10 is what the
    // close pays.
    EXPECT_EQ(box().diamondAward(), 2 * prize);
    EXPECT_EQ(Find(kPage, "PrizeView/Prize/diamond/text")->text()->text, std::to_string(2 * prize));
    EXPECT_FALSE(Shown(kPage, "PrizeView/Nothx"));
    EXPECT_FALSE(Shown(kPage, "PrizeView/DoubleBtn"));
    // Doubling ends the offers, so a player who wants both has to take the second box first.
    EXPECT_FALSE(Shown(kPage, "PrizeView/AgainBtn"));
    ASSERT_TRUE(Tap(kPage, "PrizeView/CollectBtn"));
    // Pressing again, or closing every way there is, pays nothing more.
    Tap(kPage, "PrizeView/CollectBtn");
    // Once paid, both ways out answer false and book nothing.
    EXPECT_FALSE(box().Collect());
    EXPECT_FALSE(box().NoTHX());
    Leave();
    // A direct call after the close must not lead on again; closed stays at 1.
    box().Continue();
    EXPECT_EQ(DiamondsPaid(), 2 * prize);
    EXPECT_EQ(CurrencyIn(kDiamondReason), 2 * prize);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(AdEvents("doubleLuckyBoxReward", "click"), 1);
    EXPECT_EQ(AdEvents("doubleLuckyBoxReward", "completed"), 1);
    EXPECT_EQ(rewards().stats().luckyDoubled, 1);
    EXPECT_EQ(rewards().stats().luckyDiamonds, 2 * prize);
}

TEST_F(LuckyBoxTest, AVideoAnsweredAfterTheCloseBooksNothing) {
    OpenPage();
    Reveal();
    const int prize = box().diamondAward();
    // Set before the tap, so the page can be closed while the answer is still due.
    holdVideo = true;
    ASSERT_TRUE(Tap(kPage, "PrizeView/DoubleBtn"));
    EXPECT_TRUE(box().videoPending());
    // The page goes while the video plays (the way back closes it): the prize shown is paid.
    game().pageStack().Close(kPage);
    EXPECT_EQ(DiamondsPaid(), prize);
    // The video did pay, but the prize is already booked. Doubling it now would show an amount the
    // wallet did not get, so neither the prize nor the completed events change.
    AnswerHeld(true);
    EXPECT_EQ(DiamondsPaid(), prize);
    EXPECT_EQ(box().diamondAward(), prize);
    EXPECT_EQ(AdEvents("doubleLuckyBoxReward", "completed"), 0);
    EXPECT_EQ(host().CountOf("adImpressionEvent"), 0);
    EXPECT_EQ(closed, 0);  // whoever closed it leads on
}

TEST_F(LuckyBoxTest, AnAnswerAfterNoThanksPaysNothingTwice) {
    OpenPage();
    Reveal();
    const int prize = box().diamondAward();
    holdVideo = true;
    // Called on the box directly, because leaving has to work in the model too while a video is
    // pending.
    ASSERT_TRUE(box().Double());
    ASSERT_TRUE(box().NoTHX());
    AnswerHeld(true);
    Leave();
    EXPECT_EQ(DiamondsPaid(), prize);
    EXPECT_EQ(rewards().stats().luckyDoubled, 0);
    // The next page starts clean and ignores the old page's answers.
    holdVideo = false;
    // Opening again resets the prize to 0 until a tap draws one.
    OpenPage();
    EXPECT_EQ(box().diamondAward(), 0);
    EXPECT_TRUE(box().boxWaiting());
}

TEST_F(LuckyBoxTest, TheSecondBoxAndTheDoubleBothPayTwice) {
    OpenPage();
    Reveal();
    // Kept here because the second box adds gold next to these diamonds. With 5 diamonds and then
    // 200 gold, one double pays 10 and 400.
    const int gems = box().diamondAward();
    ASSERT_TRUE(Tap(kPage, "PrizeView/AgainBtn"));
    EXPECT_EQ(box().stg(), 2);
    EXPECT_TRUE(Shown(kPage, "BoxView/box"));
    Reveal();
    const int gold = box().goldAward();
    EXPECT_TRUE(gold == 100 || gold == 200 || gold == 500);
    EXPECT_TRUE(Shown(kPage, "PrizeView/Prize/coin"));
    // The second box has no further box to offer, so collect stands beside the double button and
    // "no thanks" is gone.
    EXPECT_TRUE(Shown(kPage, "PrizeView/CollectBtn"));
    EXPECT_TRUE(Shown(kPage, "PrizeView/DoubleBtn"));
    EXPECT_FALSE(Shown(kPage, "PrizeView/AgainBtn"));
    EXPECT_FALSE(Shown(kPage, "PrizeView/Nothx"));
    EXPECT_FALSE(box().SecondPage());  // one second box per page
    ASSERT_TRUE(Tap(kPage, "PrizeView/DoubleBtn"));
    ASSERT_TRUE(Tap(kPage, "PrizeView/CollectBtn"));
    Leave();
    EXPECT_EQ(DiamondsPaid(), 2 * gems);
    EXPECT_EQ(CoinsPaid(), 2 * gold);
    EXPECT_EQ(CurrencyIn(kCoinReason), 2 * gold);
    // Collecting logs the same event as declining; its page value tells which box the player left
    // from.
    EXPECT_EQ(sink().Last("luckyBoxNoTHX")->properties.value("page", 0), 2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(AdEvents("moreLuckyBox", "completed"), 1);
}

TEST_F(LuckyBoxTest, AFailedVideoLeavesThePrizeAsItWas) {
    videoPays = false;
    OpenPage();
    Reveal();
    const int prize = box().diamondAward();
    ASSERT_TRUE(Tap(kPage, "PrizeView/DoubleBtn"));
    // The first failure must clear the pending video and leave the offers up, or this tap would
    // find no button to press.
    ASSERT_TRUE(Tap(kPage, "PrizeView/AgainBtn"));
    EXPECT_EQ(box().diamondAward(), prize);
    EXPECT_EQ(box().stg(), 1);
    EXPECT_TRUE(Shown(kPage, "PrizeView/Nothx"));
    ASSERT_TRUE(Tap(kPage, "PrizeView/Nothx"));
    Leave();
    EXPECT_EQ(DiamondsPaid(), prize);
}

TEST_F(LuckyBoxTest, WithoutAdButtonsOnlyCollectIsOffered) {
    data().IsShowADBtn = false;
    OpenPage();
    Reveal();
    EXPECT_TRUE(Shown(kPage, "PrizeView/CollectBtn"));
    EXPECT_FALSE(Shown(kPage, "PrizeView/DoubleBtn"));
    EXPECT_FALSE(Shown(kPage, "PrizeView/AgainBtn"));
    EXPECT_FALSE(Shown(kPage, "PrizeView/Nothx"));
    // The switch also binds the box itself: a direct call is refused, not just the button hidden.
    EXPECT_FALSE(box().Double());
    // Half-way between where the two video buttons stand.
    EXPECT_EQ(Find(kPage, "PrizeView/CollectBtn")->rect.anchoredPosition.x, 0.0f);
    ASSERT_TRUE(Tap(kPage, "PrizeView/CollectBtn"));
    Leave();
    EXPECT_EQ(DiamondsPaid(), box().diamondAward());
    // Rules out a page that drew nothing, where the check above would pass as 0 equal to 0.
    EXPECT_GT(DiamondsPaid(), 0);
    EXPECT_EQ(CoinsPaid(), 0);
}

TEST_F(LuckyBoxTest, NoThanksWaitsUntilTheOffersWereSeen) {
    OpenPage();
    ASSERT_TRUE(Tap(kPage, "BoxView/box"));
    // The other buttons take taps from 1.6 s on; "no thanks" only 1.2 s after that.
    StepSeconds(LuckyBoxPage::kRevealDelay + 1.2f + 0.3f);
    // The result of this tap is ignored; what counts is that it pays nothing.
    Tap(kPage, "PrizeView/Nothx");
    EXPECT_FALSE(box().paid());
    StepSeconds(LuckyBoxPage::kNothxWait + 0.4f);
    ASSERT_TRUE(Tap(kPage, "PrizeView/Nothx"));
    EXPECT_TRUE(box().paid());
}

TEST_F(LuckyBoxTest, TappingTheBoxTwiceDrawsOnePrize) {
    OpenPage();
    ASSERT_TRUE(Tap(kPage, "BoxView/box"));
    const int prize = box().diamondAward();
    // Called straight after the tap, while the reveal is still running. An empty value means no
    // second draw, so the first prize stands.
    EXPECT_FALSE(box().TapScreen().has_value());
    EXPECT_EQ(box().diamondAward(), prize);
}

TEST_F(LuckyBoxTest, AutoplayTapsTheBoxAndCloses) {
    OpenPage();
    // A limit of 600 steps turns a page that does not close into a failed check instead of an
    // endless loop.
    for (int f = 0; f < 60 * 10 && closed == 0; ++f) {
        Step();
        game().pageStack().AutoAnswer(AutoAnswerPolicy{RevivePolicy::Accept});
    }
    EXPECT_EQ(closed, 1);
    // Even under the policy that accepts videos, the autoplay asks for none here, so the payment
    // is the plain prize of one box.
    EXPECT_TRUE(placements.empty());
    EXPECT_EQ(DiamondsPaid(), box().diamondAward());
    EXPECT_GT(DiamondsPaid(), 0);
    EXPECT_EQ(rewards().stats().luckyBoxes, 1);
    EXPECT_EQ(rewards().stats().luckyDiamonds, DiamondsPaid());
}

}  // namespace
}  // namespace fr::test
