// The key chest: the rewards of a page, the click-time rule by pages seen, the refill video, an
// item owned meanwhile, the continuation, autoplay, and what survives a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "game/race/GameUI.hpp"
#include "game/rewards/KeyChestPage.hpp"
#include "game/rewards/LuckyBoxPage.hpp"
#include "rewards/RewardsFixture.hpp"
#include "ui/Widget.hpp"

namespace fr::test {
namespace {

// Plays the key chest as a player or the autoplay would and checks what it leaves in the wallet,
// the key count, the click counter, the statistics and the event log. A test opens the page first,
// then spends keys by tapping widgets with Tap or by calling the page's handlers directly, and
// steps time on before it looks at the button row. Videos answer at once unless holdVideo keeps
// the answer back for AnswerHeld, and videoPays decides whether they pay. The seed has to be set
// before Begin, and the player's data before OpenPage, because the rewards are laid out when the
// page opens.
constexpr const char* kPage = "KeyOpenChest";
// CurrencyIn finds the bookings by this exact text, so it has to stay the same as the reason the
// game gives when a chest pays.
const std::string kCoinReason = "钥匙宝箱金币收入";
const std::string kDiamondReason = "钥匙宝箱钻石收入";

// Chests count from 0, as in ClickChest: Chest(2) is "Chests/chest2", and a suffix such as "/box"
// reaches the parts inside it.
std::string Chest(int i) {
    return "Chests/chest" + std::to_string(i);
}

// Entries of another kind add 0, so the order of the shuffled list does not matter. A page with an
// item sums to 1325 gold and 60 diamonds.
int Sum(const std::vector<ChestReward>& list, ChestRewardKind kind) {
    int sum = 0;
    for (const ChestReward& r : list) sum += r.kind == kind ? r.amount : 0;
    return sum;
}

class KeyChestTest : public RewardsFixture {
  protected:
    KeyChest& chest() { return rewards().keyChest(); }

    // Opens a page the way the results flow does; the chests have scattered to their places.
    void OpenPage() {
        // A counter rather than a flag, so a continuation that runs twice shows up as 2.
        rewards().OpenKeyChest([this] { continued += 1; });
        StepSeconds(1.6f);
        ASSERT_TRUE(Shown(kPage));
    }
    // Every chest-offered item owned: pages come without an item.
    void OwnEveryChestItem() {
        // Goes by the same chestOpen mark that the drawn item is checked for, so no candidate is
        // left. Call it before OpenPage; an item drawn earlier stays on the page.
        for (const ItemEntity& item : data().ItemDataBase())
            if (item.chestOpen == 1) data().AddOwned(item.itemID);
    }
    // The page's handlers, as the buttons call them.
    KeyChest::Opening Click(int id) { return rewards().keyChestPage()->ClickChest(id); }
    // True means a video was asked for, not that it paid: while the answer is held, the keys stay
    // as they were.
    bool Refill() { return rewards().keyChestPage()->AddKeys(); }

    // Begin does not reset this; a test that plays several games and checks it sets it back to 0
    // itself.
    int continued = 0;
};

TEST_F(KeyChestTest, BothPrefabsHoldEveryObjectTheirPagesUse) {
    const std::vector<Page*> pages{rewards().keyChestPage(), rewards().luckyBoxPage()};
    for (Page* page : pages) {
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(page->name());
        page->Build();
        EXPECT_TRUE(page->missingPaths().empty());
        // Without this a page that asks for no objects would pass, since nothing could be missing
        // either.
        EXPECT_FALSE(page->requiredPaths().empty());
        // A log line that names the page's own path also fails, and is printed as the message.
        for (const std::string& line : game().log().Captured())
            EXPECT_EQ(line.find("ui/pages/" + page->name()), std::string::npos) << line;
    }
}

TEST_F(KeyChestTest, ThePageHoldsTheFixedNineRewardsShuffled) {
    OpenPage();
    std::vector<ChestReward> list = chest().rewardList();
    // Five gold, three diamond and one item reward make the nine. The sums below would not notice
    // an amount split in two, but this size would.
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(Sum(list, ChestRewardKind::gold), 150 + 175 + 200 + 300 + 500);
    EXPECT_EQ(Sum(list, ChestRewardKind::diamond), 15 + 20 + 25);
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [](const ChestReward& r) { return r.kind == ChestRewardKind::skin_id; }),
              1);
    const ItemEntity* item = data().GetItemById(chest().reward_skin_id());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->chestOpen, 1);
    EXPECT_FALSE(data().IsOwned(item->itemID));
    EXPECT_TRUE(Shown(kPage, "Preview"));
    // The page counter goes up on opening, not on closing, so the first page already reads 1.
    EXPECT_EQ(data().openChest, 1);
    EXPECT_EQ(data().keys, 3);
    // Shuffled: over a few pages the order is not the one the page is built in.
    bool moved = false;
    // A shuffle may by chance return the built order, so up to four pages get a try. ResumeGame
    // closes the current page before the next one is opened.
    for (int i = 0; i < 4 && !moved; ++i) {
        moved = chest().rewardList() != KeyChest::PageRewards(true);
        chest().ResumeGame();
        OpenPage();
    }
    EXPECT_TRUE(moved);
}

TEST_F(KeyChestTest, TheFirstPageGivesItsItemOnTheThirdKeyTappedByThePlayer) {
    // Several seeds, because the item may turn up in one of the first two chests or be held until
    // the third; both ways have to end with the item owned.
    for (uint64_t s : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(s));
        seed = s;
        Begin();
        OpenPage();
        // Read before the first tap: this is the item the page offers, whichever chest ends up
        // giving it.
        const int item = chest().reward_skin_id();
        ASSERT_NE(item, KeyChest::kNoItem);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Tap(kPage, Chest(i)));
        // Whatever the first two chests gave, the item is the player's after the third.
        EXPECT_TRUE(data().IsOwned(item));
        EXPECT_EQ(data().keys, 0);
        EXPECT_TRUE(chest().skin_picked());
        // If the item came early, the third chest holds an ordinary reward. Its kind and its item
        // picture are therefore checked only when the first two chests gave something else.
        const bool early = chest().chest(0)->itemId == item || chest().chest(1)->itemId == item;
        if (!early) {
            EXPECT_EQ(chest().chest(2)->reward.kind, ChestRewardKind::skin_id);
            EXPECT_TRUE(Shown(kPage, Chest(2) + "/item"));
        }
        EXPECT_FALSE(Shown(kPage, Chest(2) + "/box"));
        EXPECT_EQ(data().GetClickChestTimes(), 3);
        // Out of keys: the button row replaces the key icons a moment later.
        StepSeconds(0.7f);
        EXPECT_TRUE(Shown(kPage, "Buttons/watch_btn"));
        EXPECT_TRUE(Shown(kPage, "Buttons/continue_btn"));
        EXPECT_FALSE(Shown(kPage, "Keys"));
    }
}

TEST_F(KeyChestTest, ChestsPayThroughTheWalletWithTheirReasons) {
    OpenPage();
    // Taken after the page has opened, so the differences below hold what the chests paid and
    // nothing from before.
    const int coins = data().coins, diamonds = data().Diamond;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Click(i).result, KeyChest::Click::Opened);
    int paidCoins = 0, paidDiamonds = 0;
    for (int i = 0; i < 3; ++i) {
        // This is the reward the chest really gave. An item adds to neither sum.
        const ChestReward r = chest().chest(i)->reward;
        if (r.kind == ChestRewardKind::gold) paidCoins += r.amount;
        if (r.kind == ChestRewardKind::diamond) paidDiamonds += r.amount;
    }
    EXPECT_EQ(data().coins - coins, paidCoins);
    EXPECT_EQ(data().Diamond - diamonds, paidDiamonds);
    EXPECT_EQ(CurrencyIn(kCoinReason), paidCoins);
    EXPECT_EQ(CurrencyIn(kDiamondReason), paidDiamonds);
    const RewardStats& stats = rewards().stats();
    EXPECT_EQ(stats.keysSpent, 3);
    // These three count chests, while chestCoins and chestDiamonds add up amounts. Chests giving
    // 150 gold, 20 diamonds and the item count 1 + 1 + 1 = 3, with 150 coins and 20 diamonds.
    EXPECT_EQ(stats.chestGold + stats.chestDiamond + stats.chestItem, 3);
    EXPECT_EQ(stats.chestCoins, paidCoins);
    EXPECT_EQ(stats.chestDiamonds, paidDiamonds);
}

TEST_F(KeyChestTest, TheThirdAndFifthPagesGiveCoinsForTheirThreeKeys) {
    struct Case {
        int pagesSeen;
        bool goldOnly;
    };
    // Opening adds one to the pages seen, so 2 and 4 test the third and fifth pages. The fourth
    // page, from 3, may mix its rewards; there only the refill and the fourth chest are checked.
    for (const Case c : {Case{2, true}, Case{4, true}, Case{3, false}}) {
        SCOPED_TRACE("pages seen " + std::to_string(c.pagesSeen));
        for (uint64_t s : {11u, 12u, 13u, 14u}) {
            seed = s;
            Begin();
            data().openChest = c.pagesSeen;
            OpenPage();
            bool allGold = true;
            // The &= runs Click on every pass. With && the first reward that is not gold would
            // skip the remaining clicks and leave keys unspent.
            for (int i = 0; i < 3; ++i) allGold &= Click(i).reward.kind == ChestRewardKind::gold;
            if (c.goldOnly) {
                EXPECT_TRUE(allGold);
            }
            // A refill: the fourth key takes any reward left.
            ASSERT_TRUE(Refill());
            EXPECT_EQ(Click(3).result, KeyChest::Click::Opened);
        }
    }
}

TEST_F(KeyChestTest, AFirstPageWithoutAnItemPaysCoinsInItsPlace) {
    OwnEveryChestItem();
    OpenPage();
    EXPECT_EQ(chest().reward_skin_id(), KeyChest::kNoItem);
    EXPECT_FALSE(Shown(kPage, "Preview"));
    const std::vector<ChestReward>& list = chest().rewardList();
    // The ninth place holds 400 coins instead of the item, so the gold comes to 1325 + 400 = 1725.
    EXPECT_EQ(Sum(list, ChestRewardKind::gold), 150 + 175 + 200 + 300 + 500 + 400);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Click(i).result, KeyChest::Click::Opened);
    EXPECT_NE(chest().chest(2)->reward.kind, ChestRewardKind::skin_id);
}

TEST_F(KeyChestTest, AnItemOwnedWhileThePageShowsPaysItsSubstitute) {
    OpenPage();
    // The page has already drawn this item, so owning it now does not change the list. The
    // substitute has to be chosen when the chest is opened.
    const int item = chest().reward_skin_id();
    data().AddOwned(item);  // bought, say, while the page waited
    const int coins = data().coins;
    // Nine chests take the three opening keys and two refills, before chests 3 and 6. Opening them
    // all makes sure the item's chest is among them, wherever the shuffle put it.
    for (int i = 0; i < 9; ++i) {
        if (data().keys == 0) {
            ASSERT_TRUE(Refill());
        }
        ASSERT_EQ(Click(i).result, KeyChest::Click::Opened);
    }
    EXPECT_EQ(rewards().stats().chestItem, 0);
    EXPECT_EQ(data().coins - coins, 150 + 175 + 200 + 300 + 500 + KeyChest::kItemSubstitute.amount);
    // The item stays in the list once: opening its chest must not add it again.
    EXPECT_EQ(std::count(data().HaveSkinList.begin(), data().HaveSkinList.end(), item), 1);
}

TEST_F(KeyChestTest, AClickWithoutAKeyPointsAtTheVideoAndOpensNothing) {
    OpenPage();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(kPage, Chest(i)));
    StepSeconds(0.7f);
    const int coins = data().coins, diamonds = data().Diamond;
    // A chest still takes taps with no keys left; otherwise the player would get no hint towards
    // the video.
    EXPECT_TRUE(Tap(kPage, Chest(5)));
    EXPECT_EQ(Click(5).result, KeyChest::Click::NoKey);
    EXPECT_LT(Find(kPage, "Buttons/watch_btn")->rect.localScale.x, 1.0f);  // the pulse
    // An empty value means no reward was drawn for this chest, so a later key still decides it.
    EXPECT_FALSE(chest().chest(5).has_value());
    EXPECT_TRUE(Shown(kPage, Chest(5) + "/box"));
    EXPECT_EQ(data().coins, coins);
    EXPECT_EQ(data().Diamond, diamonds);
    EXPECT_EQ(data().GetClickChestTimes(), 3);
    // No keys are left here, yet these clicks do not answer NoKey: an open chest and an index
    // outside 0 to 8 are told apart before the keys are looked at.
    EXPECT_EQ(Click(0).result, KeyChest::Click::AlreadyOpen);
    EXPECT_EQ(Click(9).result, KeyChest::Click::BadChest);
    EXPECT_EQ(Click(-1).result, KeyChest::Click::BadChest);
}

TEST_F(KeyChestTest, TheVideoRefillsTheKeysToThree) {
    OpenPage();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(kPage, Chest(i)));
    StepSeconds(0.7f);
    // Set before the tap, so that the video is still waiting for its answer during the second
    // press.
    holdVideo = true;
    ASSERT_TRUE(Tap(kPage, "Buttons/watch_btn"));
    EXPECT_EQ(placements, std::vector<std::string>{"chest"});
    EXPECT_EQ(AdEvents("key", "click"), 1);
    EXPECT_EQ(host().CountOf("adClickEvent"), 1);
    // A second press while the video plays asks for nothing more.
    EXPECT_FALSE(Refill());
    AnswerHeld(false);
    EXPECT_EQ(data().keys, 0);
    EXPECT_EQ(AdEvents("key", "completed"), 0);
    // The failed answer has to release the pending request, or this second tap could not start
    // another video.
    ASSERT_TRUE(Tap(kPage, "Buttons/watch_btn"));
    AnswerHeld(true);
    EXPECT_EQ(data().keys, 3);
    EXPECT_EQ(AdEvents("key", "completed"), 1);
    // Two videos were started but one paid, so the impression is counted for the paid one alone.
    EXPECT_EQ(host().CountOf("adImpressionEvent"), 1);
    EXPECT_EQ(rewards().stats().keyRefills, 1);
    EXPECT_TRUE(Shown(kPage, "Keys/key3"));
    EXPECT_FALSE(Shown(kPage, "Buttons"));
    EXPECT_TRUE(Tap(kPage, Chest(3)));
    EXPECT_EQ(data().keys, 2);
}

TEST_F(KeyChestTest, AVideoAnsweredAfterThePageClosedRefillsNothing) {
    OpenPage();
    for (int i = 0; i < 3; ++i) Click(i);
    StepSeconds(0.7f);
    holdVideo = true;
    ASSERT_TRUE(Refill());
    // The page closes with the request still open. The answer that follows says the video paid,
    // and still must give no keys and log no completion.
    rewards().keyChestPage()->ResumeGame();
    EXPECT_EQ(continued, 1);
    AnswerHeld(true);
    EXPECT_EQ(data().keys, 0);
    EXPECT_EQ(AdEvents("key", "completed"), 0);
    EXPECT_EQ(rewards().stats().keyRefills, 0);
}

TEST_F(KeyChestTest, AllNineOpenedLeavesOnlyContinue) {
    OpenPage();
    for (int i = 0; i < 9; ++i) {
        if (data().keys == 0) {
            ASSERT_TRUE(Refill());
        }
        ASSERT_EQ(Click(i).result, KeyChest::Click::Opened);
    }
    EXPECT_TRUE(chest().Finished());
    StepSeconds(0.7f);
    // Ad buttons are on, so the missing watch button below comes from the page being finished and
    // not from this switch.
    EXPECT_TRUE(data().IsShowADBtn);
    EXPECT_FALSE(Shown(kPage, "Buttons/watch_btn"));
    EXPECT_TRUE(Shown(kPage, "Buttons/continue_btn"));
    EXPECT_FALSE(Refill());
    EXPECT_EQ(Click(4).result, KeyChest::Click::AlreadyOpen);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(Find(kPage, Chest(i))->button()->interactable);
}

TEST_F(KeyChestTest, WithoutAdButtonsTheRowOffersOnlyContinue) {
    data().IsShowADBtn = false;
    OpenPage();
    for (int i = 0; i < 3; ++i) Click(i);
    StepSeconds(0.7f);
    EXPECT_FALSE(Shown(kPage, "Buttons/watch_btn"));
    EXPECT_TRUE(Shown(kPage, "Buttons/continue_btn"));
}

TEST_F(KeyChestTest, ContinueHandsTheFlowOnOnce) {
    OpenPage();
    // One direct call and one tap spend two of the three keys, which leaves the 1 checked at the
    // end.
    Click(0);
    ASSERT_TRUE(Tap(kPage, Chest(1)));
    StepSeconds(0.7f);
    EXPECT_FALSE(Shown(kPage, "Buttons"));  // keys left: the row waits
    chest().ResumeGame();
    EXPECT_EQ(continued, 1);
    // The chest and the page both lead to the same continuation, so closing again through either
    // one must not run it a second time.
    chest().ResumeGame();
    rewards().keyChestPage()->ResumeGame();
    EXPECT_EQ(continued, 1);
    // Keys left when the page closes stay the player's.
    EXPECT_EQ(data().keys, 1);
    // Closed comes before the other answers: a key is left and chest 2 is unopened, yet the click
    // is refused.
    EXPECT_EQ(chest().ClickChest(2).result, KeyChest::Click::Closed);
}

TEST_F(KeyChestTest, ContinueByTapClosesThePage) {
    OpenPage();
    for (int i = 0; i < 3; ++i) Click(i);
    StepSeconds(0.7f);
    ASSERT_TRUE(Tap(kPage, "Buttons/continue_btn"));
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(game().pageStack().IsOpen(kPage));
}

TEST_F(KeyChestTest, AutoplayOpensWithItsKeysAndWatchesOnlyWhenThePolicyDoes) {
    struct Case {
        RevivePolicy policy;
        int opened;
    };
    // Accept refills twice, for 3 + 3 + 3 = 9 chests. The other two policies spend the opening
    // keys and continue.
    for (const Case c :
         {Case{RevivePolicy::Decline, 3}, Case{RevivePolicy::FreeOnly, 3}, Case{RevivePolicy::Accept, 9}}) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        Begin();
        continued = 0;
        OpenPage();
        // At most 1800 steps, so a page that does not continue fails the check below instead of
        // hanging the test.
        for (int f = 0; f < 60 * 30 && continued == 0; ++f) {
            Step();
            game().pageStack().AutoAnswer(AutoAnswerPolicy{c.policy});
        }
        EXPECT_EQ(continued, 1);
        EXPECT_EQ(rewards().stats().keysSpent, c.opened);
        EXPECT_EQ(data().GetClickChestTimes(), c.opened);
    }
}

TEST_F(KeyChestTest, AutoplayContinuesWhenTheRefillFails) {
    videoPays = false;
    OpenPage();
    for (int f = 0; f < 60 * 30 && continued == 0; ++f) {
        Step();
        game().pageStack().AutoAnswer(AutoAnswerPolicy{RevivePolicy::Accept});
    }
    EXPECT_EQ(continued, 1);
    // One request and no more: after a failed video the autoplay has to move on, or it would ask
    // again without end.
    EXPECT_EQ(placements.size(), 1u);
    EXPECT_EQ(rewards().stats().keysSpent, 3);
}

TEST_F(KeyChestTest, WhatAPageStoredSurvivesARestart) {
    OpenPage();
    for (int i = 0; i < 3; ++i) Click(i);
    const int item = chest().reward_skin_id();
    ASSERT_TRUE(data().IsOwned(item));
    ASSERT_TRUE(Refill());
    Click(3);
    const int coins = data().coins, diamonds = data().Diamond;
    // Restarts with the page still open, so the values below had to be stored as they changed and
    // not at the close. Keys go 3 to 0, back to 3 by the refill, then to 2; four chests were
    // clicked.
    Again();
    EXPECT_EQ(data().openChest, 1);
    EXPECT_EQ(data().keys, 2);
    EXPECT_EQ(data().GetClickChestTimes(), 4);
    EXPECT_TRUE(data().IsOwned(item));
    EXPECT_EQ(data().coins, coins);
    EXPECT_EQ(data().Diamond, diamonds);
    // The next page is the player's second: no item on the third key any more.
    OpenPage();
    EXPECT_EQ(data().openChest, 2);
    // The first page's item is owned by now, so this page offers another one or none.
    EXPECT_NE(chest().reward_skin_id(), item);
}

}  // namespace
}  // namespace fr::test
