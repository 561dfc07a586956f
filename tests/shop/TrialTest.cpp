// Skin trials: when the offer is made and what it offers, granting one trial over another, the end
// of a trial after exactly one race, the offer page's buttons and a video that answers too late,
// the tutorial's free trial page, and the dash start.
#include <gtest/gtest.h>

#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/shop/SkinDiscountPage.hpp"
#include "game/shop/SkinTrials.hpp"
#include "game/shop/TrialOfferPage.hpp"
#include "game/shop/TrialTutorialPage.hpp"
#include "shop/OfferFixture.hpp"

namespace fr::test {
namespace {

// Runs the trial rules and their pages on a freshly booted game. Cases either call trials()
// directly or open the page with OpenOffer() and press its buttons.
class TrialTest : public OfferFixture {
  protected:
    void SetUp() override { Boot(); }
    SkinTrials& trials() { return offers->trials(); }
    // Opens the offer page as the way back does; counts the player's decisions.
    void OpenOffer() {
        // A value of 1 makes the offer due at once and picks the configured item, unless that one
        // is already owned. The tick afterwards lets the page come up before a case looks at it.
        data().IsFirstResult = 1;
        ASSERT_TRUE(offers->OfferTrial([this] { ++done; }));
        game().Tick();
    }
    // Leaves no item to try, so the next offer has to be the dash.
    void OwnAllTrialItems() {
        for (int id : trials().Candidates()) data().AddOwned(id);
    }
    // Goes up when the offer page reports a decision. A case expects 1 after a choice and 0 while
    // the page is still waiting.
    int done = 0;
};

TEST_F(TrialTest, TheOfferComesAfterTheFirstResultsOrAfterTwoMoreWhenAdsAreOn) {
    struct Case {
        int sinceOffer, firstResult;
        bool ads, offered;
    };
    // The columns are results since the last offer, first-result state, ads on, and offered. A
    // first-result state of 1 is enough even at 0 results; in state 2 one result is too few and
    // two are enough. With ads off neither leads to an offer.
    const Case cases[] = {{0, 0, true, false}, {0, 1, true, true},   {1, 2, true, false},
                          {2, 2, true, true},  {2, 2, false, false}, {0, 1, false, false}};
    for (const Case& c : cases) {
        data().IsOpenFreeTryReward = c.sinceOffer;
        data().IsFirstResult = c.firstResult;
        data().IsShowADBtn = c.ads;
        EXPECT_EQ(trials().ShouldOffer(), c.offered)
            << c.sinceOffer << " results, first " << c.firstResult << ", ads " << c.ads;
    }
}

TEST_F(TrialTest, TheFirstOfferIsTheConfiguredItemAndLaterOnesAreCandidatesOrTheDash) {
    data().IsFirstResult = 1;
    // Starts above zero so that the reset to 0 made by MakeOffer() can be seen.
    data().IsOpenFreeTryReward = 3;
    const SkinTrials::Offer first = trials().MakeOffer();
    EXPECT_EQ(first.itemId, game().config().firstStageTrialSkinId);
    EXPECT_EQ(data().IsFirstResult, 2);
    EXPECT_EQ(data().IsOpenFreeTryReward, 0);
    // The list stays valid through the loop because making an offer grants nothing and so changes
    // no ownership.
    const std::vector<int> candidates = trials().Candidates();
    int dashes = 0;
    for (int i = 0; i < 200; ++i) {
        const SkinTrials::Offer o = trials().MakeOffer();
        if (o.dash()) {
            ++dashes;
            continue;
        }
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), o.itemId), candidates.end()) << o.itemId;
        EXPECT_FALSE(data().IsOwned(o.itemId));
    }
    // One draw in five is the dash.
    EXPECT_GT(dashes, 15);
    // At one in five, 200 draws give 40 dashes on average with a spread of about 5.7. The limits
    // lie more than four spreads away on either side, so chance alone hardly ever breaks them.
    EXPECT_LT(dashes, 70);
    OwnAllTrialItems();
    EXPECT_TRUE(trials().MakeOffer().dash());
}

TEST_F(TrialTest, AFirstOfferItemAlreadyOwnedGivesWayToACandidate) {
    data().IsFirstResult = 1;
    data().AddOwned(game().config().firstStageTrialSkinId);
    const SkinTrials::Offer o = trials().MakeOffer();
    // The configured item was taken, but this first offer must still be an item and not the dash.
    ASSERT_FALSE(o.dash());
    EXPECT_FALSE(data().IsOwned(o.itemId));
}

TEST_F(TrialTest, ANewTrialPutsTheEarlierOneBackBeforeItIsWorn) {
    // Trial of bike 5 over the owned bike 2, then a trial of bike 3 while 5 is still worn.
    trials().Grant({5});
    EXPECT_EQ(data().CurrentUseBikeId, 5);
    EXPECT_EQ(data().TryBeforeBikeSkinId, GameData::kDefaultBikeId);
    EXPECT_EQ(data().CurrentTrySkinId, 5);
    EXPECT_FALSE(trials().clearTry());
    // Bike 5 is still worn here. If it were not put back first, the new trial would remember 5 as
    // the bike to return to, and the player would keep a bike that is only on trial.
    trials().Grant({3});
    EXPECT_EQ(data().CurrentUseBikeId, 3);
    EXPECT_EQ(data().TryBeforeBikeSkinId, GameData::kDefaultBikeId);
    EXPECT_EQ(data().CurrentTrySkinId, 3);
    // A rider trial keeps the bike trial's slot untouched only when that one is given back first.
    trials().Grant({15});
    // The new trial fills the rider slot, yet the bike trial is still undone: one trial runs at a
    // time, whatever its type.
    EXPECT_EQ(data().CurrentUseBikeId, GameData::kDefaultBikeId);
    EXPECT_EQ(data().CurrentUseRiderId, 15);
    EXPECT_EQ(data().TryBeforeRiderSkinId, GameData::kDefaultRiderId);
}

TEST_F(TrialTest, ATrialCoversExactlyTheNextRace) {
    struct Case {
        const char* what;
        bool rewardLevel, tutorial, givenBack;
    };
    const Case cases[] = {{"a normal race", false, false, true},
                          {"a reward level", true, false, false},
                          {"the tutorial", false, true, false}};
    for (const Case& c : cases) {
        // Each row needs a fresh profile, since two of the three leave the trial bike worn.
        Boot();
        trials().Grant({5});  // granted on the way back, before the race state resets
        // The first call after a grant belongs to the way back on which the trial was given, so it
        // must leave the trial running. The second call, after the race, is the one that can end
        // it.
        EXPECT_FALSE(offers->EndTrial(false, false)) << c.what;
        EXPECT_EQ(data().CurrentUseBikeId, 5) << c.what;
        // The race with the trial bike, then the next way back.
        EXPECT_EQ(offers->EndTrial(c.rewardLevel, c.tutorial), c.givenBack) << c.what;
        // A reward level or the tutorial does not use up the trial, so bike 5 stays on.
        EXPECT_EQ(data().CurrentUseBikeId, c.givenBack ? GameData::kDefaultBikeId : 5) << c.what;
    }
}

TEST_F(TrialTest, NoThanksWaitsTwoSecondsThenClosesWithoutATrial) {
    OpenOffer();
    EXPECT_TRUE(Shown(TrialOfferPage::kName, "Panel/NOTHANKSBtn"));
    StepSeconds(1.0f);
    // The button is already visible after one second but does not act yet. The later tap comes at
    // 2.5 seconds in total, past the two-second wait.
    Tap(TrialOfferPage::kName, "Panel/NOTHANKSBtn");
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(Shown(TrialOfferPage::kName));
    StepSeconds(1.5f);
    EXPECT_TRUE(Tap(TrialOfferPage::kName, "Panel/NOTHANKSBtn"));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Shown(TrialOfferPage::kName));
    EXPECT_EQ(data().CurrentTrySkinId, 0);
    EXPECT_EQ(data().CurrentUseBikeId, GameData::kDefaultBikeId);
    EXPECT_EQ(videosAsked, 0);
}

TEST_F(TrialTest, AWatchedVideoWearsTheOfferedItemAndAFailedOneLeavesThePageUp) {
    OpenOffer();
    // Read while the page is up, to compare with what is worn after it has closed.
    const int offered = offers->trialOfferPage().offer().itemId;
    ASSERT_EQ(offered, game().config().firstStageTrialSkinId);
    StepSeconds(0.6f);  // grown in
    videoCompletes = false;
    EXPECT_TRUE(Tap(TrialOfferPage::kName, "Panel/WatchBtn"));
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(Shown(TrialOfferPage::kName));
    EXPECT_EQ(data().CurrentTrySkinId, 0);
    videoCompletes = true;
    // The failed video must leave the button usable, so the same page can ask for a second one.
    EXPECT_TRUE(Tap(TrialOfferPage::kName, "Panel/WatchBtn"));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Shown(TrialOfferPage::kName));
    EXPECT_EQ(data().CurrentTrySkinId, offered);
    // The offered item is a rider, so the rider slot changes and remembers the default rider.
    EXPECT_EQ(data().CurrentUseRiderId, offered);
    EXPECT_EQ(data().TryBeforeRiderSkinId, GameData::kDefaultRiderId);
    EXPECT_EQ(videosAsked, 2);
}

TEST_F(TrialTest, AVideoThatAnswersAfterThePageClosedGrantsNothing) {
    OpenOffer();
    StepSeconds(0.6f);
    // The fixture now keeps the video's callback in heldVideo, so the page can close before the
    // answer comes.
    holdVideo = true;
    EXPECT_TRUE(Tap(TrialOfferPage::kName, "Panel/WatchBtn"));
    // With the 0.6 seconds above this makes 2.6, enough for the closing button to act.
    StepSeconds(2.0f);
    EXPECT_TRUE(Tap(TrialOfferPage::kName, "Panel/NOTHANKSBtn"));
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(heldVideo);
    // The late answer says the video was paid, the case in which a trial could still be granted.
    // The count must stay at 1 and the worn rider unchanged.
    heldVideo(true);
    game().Tick();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(data().CurrentTrySkinId, 0);
    EXPECT_EQ(data().CurrentUseRiderId, GameData::kDefaultRiderId);
}

TEST_F(TrialTest, TheDashOfferGivesTheNextRaceAFullDash) {
    // Must come before the page opens, because the offer is drawn at that point.
    OwnAllTrialItems();
    OpenOffer();
    EXPECT_TRUE(offers->trialOfferPage().offer().dash());
    EXPECT_TRUE(Shown(TrialOfferPage::kName, "Panel/MiddlePanel"));
    // The dash has no model to show, so the page swaps the model area for its middle panel.
    EXPECT_FALSE(Shown(TrialOfferPage::kName, "Panel/ShowModle"));
    StepSeconds(0.6f);
    EXPECT_TRUE(Tap(TrialOfferPage::kName, "Panel/WatchBtn"));
    EXPECT_EQ(data().IsStartUseN2O, 1);
    ui().StartRace();
    game().Tick();
    EXPECT_GE(game().race()->player().dash_fuel, 1400.0f);
    // Starting the race uses up the flag, so the full dash is good for one race.
    EXPECT_EQ(data().IsStartUseN2O, 0);
}

TEST_F(TrialTest, TheTutorialTrialPageWearsTheTutorialItem) {
    const int item = game().config().tutorialTrialSkinId;
    int taken = 0;
    offers->trialTutorialPage().onTaken = [&] { ++taken; };
    // Opened directly from the page stack, without the tutorial's steps around it, so only the
    // page's own effects are tested.
    game().pageStack().Open(TrialTutorialPage::kName, PageOptions{});
    StepSeconds(0.6f);
    EXPECT_TRUE(Shown(TrialTutorialPage::kName, "Panel/ShowModle"));
    const Widget* name = Find(TrialTutorialPage::kName, "Panel/ShowModle/TipsText/SkinNameText");
    ASSERT_TRUE(name && name->text());
    // Compares the term and not the displayed words, so the check does not depend on the language.
    EXPECT_EQ(name->text()->term, data().GetItemById(item)->itemName);
    EXPECT_TRUE(Tap(TrialTutorialPage::kName, "Panel/TryBtn"));
    EXPECT_EQ(taken, 1);
    EXPECT_FALSE(Shown(TrialTutorialPage::kName));
    EXPECT_EQ(data().CurrentTrySkinId, item);
    EXPECT_EQ(data().CurrentUseBikeId, item);
    EXPECT_EQ(data().TryBeforeBikeSkinId, GameData::kDefaultBikeId);
}

}  // namespace
}  // namespace fr::test

namespace fr::test {
namespace {

TEST_F(TrialTest, TheOfferPagesFindEveryObjectTheyNeedInTheirPrefabs) {
    // The element type is spelled out because the three pages are of different classes and need
    // their common base to share a list.
    for (Page* page : std::vector<Page*>{&offers->trialOfferPage(), &offers->trialTutorialPage(),
                                         &offers->discountPage()}) {
        page->Build();
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(page->missingPaths().empty())
            << page->name() << " misses " << page->missingPaths().front();
        // A page that asked for no objects would pass the check above without proving anything.
        EXPECT_FALSE(page->requiredPaths().empty()) << page->name();
    }
}

}  // namespace
}  // namespace fr::test
