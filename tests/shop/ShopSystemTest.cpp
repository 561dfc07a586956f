// The shop's rules on the shipped catalogue: buying with exactly enough money and one short,
// buying twice, unlocking by ad views, sign-in days and stage, wearing, and profile ids the
// catalogue does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"
#include "game/shop/ShopSystem.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

// Items of the shipped table the cases lean on.
constexpr int kAdBike = 6;       // 5 views
constexpr int kSignBike = 7;     // 7 sign-in days
constexpr int kStageBike = 8;    // stage 5
constexpr int kDiamondBike = 5;  // 120 diamonds

class ShopSystemTest : public GameFixture {
  protected:
    // Only the stored values are filled here. No game runs until Begin(), so a case can add stored
    // values of its own first, and they must be set before that call to be in the profile it
    // loads.
    void SetUp() override { storedValues["isNoviceGuide"] = 0; }

    // Starts a game and builds a new shop over its services. The videos come before the shop
    // because the shop is handed a reference to them. Each call replaces the shop, so a reference
    // returned earlier must not be used after the next call.
    ShopSystem& Begin() {
        StartGame();
        videos_ = std::make_unique<RewardedVideos>(game().sdk(), play_, available_);
        shop_ = std::make_unique<ShopSystem>(
            ShopSystem::Services{game().data(), game().events(), game().analytics(), game().sdk(), *videos_,
                                 game().config(), game().clock(), game().log()});
        // The listener sits on the events of the game just started, so it has to be added again on
        // each Begin(). The list it fills belongs to the fixture and is not cleared here.
        game().events().BuyItem.Add([this](int id) { bought_.push_back(id); });
        return *shop_;
    }
    GameData& data() { return game().data(); }
    // The cast is unchecked: it relies on the fixture giving the game a capturing sink.
    CapturingAnalyticsSink& sink() { return static_cast<CapturingAnalyticsSink&>(game().analyticsSink()); }

    // The cheapest item not owned that is sold for `type`.
    const ItemEntity& Cheapest(itemRewardType type) {
        // Ownership is read at the time of the call, so asking again after a purchase gives a
        // different item. The strict comparison keeps the earlier entry on a tie: of prices 300,
        // 200, 200 it returns the first 200.
        const ItemEntity* best = nullptr;
        for (const ItemEntity& item : data().ItemDataBase())
            if (item.itemRewardType == type && !data().IsOwned(item.itemID) &&
                (!best || item.itemBuyPrice < best->itemBuyPrice))
                best = &item;
        EXPECT_NE(best, nullptr);
        return *best;
    }
    // Ends the video that has waited longest, as paid or unpaid. The callback is moved out and
    // popped before it runs, so a callback that asks for another video finds the queue already in
    // order.
    void AnswerVideo(bool paid) {
        ASSERT_FALSE(waiting_.empty());
        std::function<void(bool)> done = std::move(waiting_.front());
        waiting_.pop_front();
        done(paid);
    }
    // Matches any part of a line, so "9999" would also be found inside "19999".
    bool LogHas(const std::string& piece) {
        for (const std::string& line : game().log().Captured())
            if (line.find(piece) != std::string::npos) return true;
        return false;
    }

    // Members are destroyed in reverse order of declaration, so the shop goes before the videos it
    // refers to, and the videos before the player functions and this queue.
    std::deque<std::function<void(bool)>> waiting_;
    // Playing a video just stores its callback. Nothing is paid or refused until the test calls
    // AnswerVideo(), which lets a case press buttons while a video is still running.
    RewardedVideos::Player play_ = [this](std::string_view, std::function<void(bool)> done) {
        waiting_.push_back(std::move(done));
    };
    std::function<bool()> available_ = [] { return true; };
    std::unique_ptr<RewardedVideos> videos_;
    std::unique_ptr<ShopSystem> shop_;
    std::vector<int> bought_;
};

TEST_F(ShopSystemTest, TheListsFollowTheCatalogueInPagesOfEight) {
    ShopSystem& shop = Begin();
    size_t listed = 0;
    for (int tab = 0; tab < ShopSystem::kTabCount; ++tab) {
        const std::vector<int>& items = shop.Items(tab);
        listed += items.size();
        for (int id : items) EXPECT_EQ(ShopSystem::TabOf(data().GetItemById(id)->itemType), tab);
        // Adding 7 before dividing by 8 rounds up: 17 items give 24 / 8 = 3 pages. An empty tab
        // still has one page.
        EXPECT_EQ(shop.PageCount(tab), std::max<int>(1, (static_cast<int>(items.size()) + 7) / 8));
    }
    // Together with the tab check above, an equal total catches catalogue entries that no tab
    // lists.
    EXPECT_EQ(listed, data().ItemDataBase().size());
    EXPECT_EQ(ShopSystem::TabType(2), ItemType::mark);  // the tabs put mark before turbo
    EXPECT_EQ(ShopSystem::TabType(3), ItemType::turbo);
    // Index 7 is the eighth rider and the last on page 0, index 8 the first on page 1. The size
    // check must stop the test before riders[8] is read.
    const std::vector<int>& riders = shop.Items(1);
    ASSERT_GT(riders.size(), 8u);
    EXPECT_EQ(shop.PageOf(riders[7]), 0);
    EXPECT_EQ(shop.PageOf(riders[8]), 1);
}

// Coins and diamonds alike: exactly enough leaves a balance of 0; one short charges nothing and
// asks for the lack panel.
TEST_F(ShopSystemTest, ExactlyEnoughBuysAndOneShortChargesNothing) {
    struct Case {
        itemRewardType type;
        ShopBuyResult shortResult;
        // A pointer to member lets the same steps run on either balance, read and written as
        // data().*c.balance.
        int GameData::*balance;
        CurrencyOutReason reason;
    };
    const Case cases[] = {
        {itemRewardType::gold, ShopBuyResult::NeedCoins, &GameData::coins, CurrencyOutReason::ShopCoins},
        {itemRewardType::diamond, ShopBuyResult::NeedDiamonds, &GameData::Diamond,
         CurrencyOutReason::ShopDiamonds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Each currency gets its own game. The buyItem count of 1 expected below would fail in the
        // second round if the first round's events were still there.
        ShopSystem& shop = Begin();
        const ItemEntity& item = Cheapest(c.type);
        const int price = static_cast<int>(item.itemBuyPrice);
        // A price of at least 1 keeps the short balance of price - 1 from going below zero.
        ASSERT_GT(price, 0);

        data().*c.balance = price - 1;
        // The balance was written straight into the data, not through the shop, so the shop is
        // refreshed before its red dots are read.
        shop.Refresh();
        EXPECT_FALSE(shop.Cell(item.itemID).redDot);
        ASSERT_TRUE(shop.Select(item.itemID));
        EXPECT_EQ(shop.Buy(), c.shortResult);
        EXPECT_EQ(data().*c.balance, price - 1);
        EXPECT_FALSE(data().IsOwned(item.itemID));

        data().*c.balance = price;
        shop.Refresh();
        EXPECT_TRUE(shop.Cell(item.itemID).redDot);
        EXPECT_TRUE(shop.TabRedDot(ShopSystem::TabOf(item.itemType)));
        // There is no second Select(): the refused purchase must have left the item selected.
        EXPECT_EQ(shop.Buy(), ShopBuyResult::Bought);
        EXPECT_EQ(data().*c.balance, 0);
        EXPECT_TRUE(data().IsOwned(item.itemID));
        // TabOf() and TabType() undo each other here, which gives the slot of the item's own type.
        // Buying also wears the item at once.
        EXPECT_EQ(data().EquippedId(ShopSystem::TabType(ShopSystem::TabOf(item.itemType))), item.itemID);
        EXPECT_EQ(bought_, std::vector<int>{item.itemID});
        const CapturedEvent* out = sink().Last("currency_out");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->properties["currency_num"], price);
        EXPECT_EQ(out->properties["currency_reason"], std::string(CurrencyReasonText(c.reason)));
        EXPECT_EQ(out->properties["product_id"], item.itemID);
        EXPECT_EQ(sink().Count("buyItem"), 1u);
        // The list outlives the game, so without this the next round would find two ids in it.
        bought_.clear();
    }
}

TEST_F(ShopSystemTest, PressingBuyTwiceInOneFrameChargesOnce) {
    ShopSystem& shop = Begin();
    const ItemEntity& item = Cheapest(itemRewardType::gold);
    // Money for two purchases, so the second press cannot be stopped by a lack of coins. It has to
    // be refused because the item is already owned.
    data().coins = static_cast<int>(item.itemBuyPrice) * 2;
    shop.Select(item.itemID);
    EXPECT_EQ(shop.Buy(), ShopBuyResult::Bought);
    EXPECT_EQ(shop.Buy(), ShopBuyResult::AlreadyOwned);
    EXPECT_EQ(data().coins, static_cast<int>(item.itemBuyPrice));
    EXPECT_EQ(bought_.size(), 1u);
    EXPECT_EQ(sink().Count("currency_out"), 1u);
    EXPECT_EQ(std::count(data().HaveSkinList.begin(), data().HaveSkinList.end(), item.itemID), 1);
}

TEST_F(ShopSystemTest, TheDiscountButtonChargesTheCutDiamondPrice) {
    ShopSystem& shop = Begin();
    const int id = game().config().discount_Id1;
    const ItemEntity* item = data().GetItemById(id);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->itemRewardType, itemRewardType::diamond);
    // Counted from the game's clock, one hour ahead, which is where the 3600 seconds left below
    // come from.
    data().DiscountActivityEDate = static_cast<int>(game().clock().UtcNow().ToUnixSeconds() + 3600);
    // The fraction is dropped after multiplying, and the shop's figure must agree to the diamond:
    // a price of 99 at a rate of 0.5 gives 49.
    const int cut = static_cast<int>(item->itemBuyPrice * game().config().discount_Rate);
    // The balance is exactly the cut price, so a rate below 1 leaves too little for the full
    // price, and the purchase passes only if the cut one is charged.
    data().Diamond = cut;
    shop.Select(id);
    const ShopOffer offer = shop.Offer();
    EXPECT_EQ(offer.action, ShopAction::Discount);
    EXPECT_EQ(offer.discountPrice, cut);
    EXPECT_TRUE(offer.enabled);
    EXPECT_TRUE(shop.Cell(id).sale);
    EXPECT_EQ(shop.DiscountSecondsLeft(), 3600);
    EXPECT_EQ(shop.Buy(/*discountButton*/ true), ShopBuyResult::Bought);
    EXPECT_EQ(data().Diamond, 0);

    // An end date of 0 lies far in the past, yet the seconds left stop at 0 and do not turn
    // negative.
    data().DiscountActivityEDate = 0;  // the offer is over
    EXPECT_FALSE(shop.DiscountRunning());
    EXPECT_EQ(shop.DiscountSecondsLeft(), 0);
}

TEST_F(ShopSystemTest, AdViewsCountOnlyWhenTheVideoPaysAndUnlockAtTheCount) {
    ShopSystem& shop = Begin();
    // For an item unlocked by ads, the price field holds the number of views and not an amount of
    // money.
    const int views = static_cast<int>(data().GetItemById(kAdBike)->itemBuyPrice);
    shop.Select(kAdBike);
    EXPECT_EQ(shop.Offer().action, ShopAction::Ad);
    EXPECT_EQ(shop.Offer().count, views);

    shop.WatchAdForItem();
    shop.WatchAdForItem();  // a second press while the first video plays asks for nothing
    ASSERT_EQ(waiting_.size(), 1u);
    // An unpaid video adds no progress, but it must end the wait, or the presses in the loop below
    // would be ignored like the second one above.
    AnswerVideo(false);
    EXPECT_EQ(shop.Cell(kAdBike).barValue, 0);

    // Each video is answered before the next press, because a press during a running video is
    // dropped.
    for (int i = 0; i < views; ++i) {
        shop.WatchAdForItem();
        AnswerVideo(true);
    }
    // With 5 views this is 11: five clicks and five completions from the loop, and one click for
    // the unpaid video. The ignored press reports nothing.
    EXPECT_EQ(sink().Count("adEvent"), static_cast<size_t>(2 * views + 1));  // clicks and completions
    const ShopCellState cell = shop.Cell(kAdBike);
    EXPECT_TRUE(cell.redDot);
    EXPECT_EQ(cell.barValue, views);
    EXPECT_EQ(shop.Offer().action, ShopAction::Unlock);
    // The last view does not hand over the item by itself; the player still has to press the
    // button.
    EXPECT_EQ(shop.Buy(), ShopBuyResult::Unlocked);
    EXPECT_TRUE(data().IsOwned(kAdBike));
    EXPECT_EQ(data().UnlockItemCount, 1);
    EXPECT_EQ(sink().Count("UnlockSkinBtn"), 1u);
    EXPECT_TRUE(bought_.empty());  // an unlock is no purchase

    // Progress beyond the count shows capped.
    data().SkinProgressDictionary[16] = 99;
    // The progress was written without a Refresh(), so Cell() has to read it when asked and cap
    // the 99 at the bar's maximum.
    EXPECT_EQ(shop.Cell(16).barValue, shop.Cell(16).barMax);
}

TEST_F(ShopSystemTest, SignInDaysGrantTheItemWithoutTakingTheSelection) {
    ShopSystem& shop = Begin();
    shop.Select(kAdBike);
    // The price field holds days here, so an item of 7 days is tested at 6 and then at 7.
    data().CurrentSignedDays = static_cast<int>(data().GetItemById(kSignBike)->itemBuyPrice) - 1;
    shop.Refresh();
    EXPECT_FALSE(data().IsOwned(kSignBike));
    EXPECT_TRUE(shop.Cell(kSignBike).hasBar);

    ++data().CurrentSignedDays;
    // Refresh() itself grants the item once the days are reached; Buy() is not involved.
    shop.Refresh();
    EXPECT_TRUE(data().IsOwned(kSignBike));
    EXPECT_EQ(data().UnlockItemCount, 1);
    EXPECT_EQ(shop.selected(), kAdBike);  // the selected item is neither bought nor changed
    EXPECT_FALSE(data().IsOwned(kAdBike));
    EXPECT_NE(data().CurrentUseBikeId, kSignBike);  // granted, not worn: another item was selected
    // The days still meet the condition, so this second pass shows that owning the item stops
    // another grant.
    shop.Refresh();
    EXPECT_EQ(data().UnlockItemCount, 1);  // granted once
}

TEST_F(ShopSystemTest, StageItemsUnlockOnceTheStageIsReached) {
    ShopSystem& shop = Begin();
    const int stage = static_cast<int>(data().GetItemById(kStageBike)->itemBuyPrice);
    // One stage short of the price field, which holds a stage for this item: 4 when the item needs
    // 5.
    data().SetStageProgress(stage - 1, 0);
    shop.Select(kStageBike);
    EXPECT_EQ(shop.Offer().action, ShopAction::StageHint);
    EXPECT_EQ(shop.Buy(), ShopBuyResult::NotAvailable);
    EXPECT_FALSE(data().IsOwned(kStageBike));

    data().SetStageProgress(stage, 0);
    shop.Refresh();
    EXPECT_TRUE(shop.Cell(kStageBike).redDot);
    EXPECT_EQ(shop.Offer().action, ShopAction::Unlock);
    EXPECT_EQ(shop.Buy(), ShopBuyResult::Unlocked);
    // Unlike a sign-in grant, an unlock through Buy() wears the item, which is the selected one.
    EXPECT_EQ(data().CurrentUseBikeId, kStageBike);
}

TEST_F(ShopSystemTest, SelectingAnOwnedItemWearsItAndRecomputesTheSuit) {
    // Both pieces of the suit, 33 and 111, are among the owned ids, so selecting them wears them.
    storedValues["haveBikeStr"] = "2,11,200,300,400,33,111,";
    ShopSystem& shop = Begin();
    const SuitDataEntity* suit = data().catalogue().FindSuitByPart(ItemType::bike, 33);
    ASSERT_NE(suit, nullptr);
    ASSERT_EQ(suit->riderID, 111);
    EXPECT_TRUE(shop.Select(33));
    EXPECT_TRUE(shop.Select(111));
    EXPECT_EQ(data().CurrentUseBikeId, 33);
    EXPECT_EQ(data().CurrentUseRiderId, 111);
    EXPECT_EQ(data().GetCurSetIDOfBikeRider(), suit->id);
    if (suit->addTypeA != SuitAddType::none) {
        // Percentages of the same kind are added, not multiplied: 5 and 3 give 1.08. A second
        // bonus of another kind leaves this factor alone.
        float expected = 1.0f + suit->addTypeAValue / 100.0f;
        if (suit->addTypeB == suit->addTypeA) expected += suit->addTypeBValue / 100.0f;
        EXPECT_FLOAT_EQ(data().curSuitAdd[suit->addTypeA], expected);
    }
    EXPECT_EQ(data().NewSuitTimes, 3);

    // An item not owned is only previewed.
    EXPECT_TRUE(shop.Select(kDiamondBike));
    EXPECT_EQ(data().CurrentUseBikeId, 33);
    EXPECT_EQ(shop.Previewed(ItemType::bike), kDiamondBike);
    // Each successful selection is reported, the two that wear an item and the one that only
    // previews.
    EXPECT_EQ(sink().Count("selectItem"), 3u);
}

TEST_F(ShopSystemTest, ATrialItemIsWornAndRemembersWhatItReplaces) {
    storedValues["CurrentTrySkinId"] = 14;
    // Item 14 is left out of the owned ids, so it can be worn only because it is the current
    // trial.
    storedValues["haveBikeStr"] = "2,11,200,300,400,";
    ShopSystem& shop = Begin();
    shop.Refresh();
    EXPECT_TRUE(shop.Cell(14).redDot);
    EXPECT_TRUE(shop.Select(14));
    EXPECT_EQ(data().CurrentUseRiderId, 14);
    // No worn rider was stored, so the trial replaces the default one, and that is the id
    // remembered for giving back.
    EXPECT_EQ(data().TryBeforeRiderSkinId, GameData::kDefaultRiderId);
    EXPECT_FALSE(data().IsOwned(14));
}

// Ids the profile holds that the catalogue lost: never listed, never worn.
TEST_F(ShopSystemTest, ItemsGoneFromTheCatalogueAreNotShownAndAWornOneFallsBack) {
    // Both lost ids are listed as owned, so a missing catalogue entry is the only reason left for
    // not wearing them.
    storedValues["haveBikeStr"] = "2,11,200,300,400,9999,8888,";
    storedValues["CurrentUseBikeId"] = 9999;
    storedValues["CurrentUseMarkId"] = 8888;
    ShopSystem& shop = Begin();
    // Nothing has been selected yet, so the fallback must have happened by the time Begin()
    // returns.
    EXPECT_EQ(data().CurrentUseBikeId, GameData::kDefaultBikeId);
    EXPECT_EQ(data().CurrentUseMarkId, GameData::kDefaultMarkId);
    EXPECT_TRUE(LogHas("9999"));
    EXPECT_TRUE(LogHas("8888"));
    EXPECT_EQ(shop.TabOfItem(9999), -1);
    EXPECT_FALSE(shop.Cell(9999).known);
    EXPECT_FALSE(shop.Select(9999));
    // The refused selection leaves nothing to buy, and the shop answers with a result instead of
    // looking up the missing entry.
    EXPECT_EQ(shop.Buy(), ShopBuyResult::NotAvailable);
    EXPECT_EQ(shop.Offer().action, ShopAction::None);
}

TEST_F(ShopSystemTest, TheLackPanelVideoPaysCoinsOrDiamonds) {
    ShopSystem& shop = Begin();
    // The starting purse is read and not assumed, so the reward is checked as a difference.
    const int coins = data().coins;
    shop.WatchAdForCurrency(ShopCurrency::Coins);
    AnswerVideo(true);
    EXPECT_EQ(data().coins, coins + game().config().ad_goldReward);
    shop.WatchAdForCurrency(ShopCurrency::Diamonds);
    AnswerVideo(false);
    EXPECT_EQ(data().Diamond, 0);
    shop.WatchAdForCurrency(ShopCurrency::Diamonds);
    AnswerVideo(true);
    EXPECT_EQ(data().Diamond, game().config().ad_diamondReward);
    // The unpaid video in the middle reports no income, so three requests give two events.
    EXPECT_EQ(sink().Count("currency_in"), 2u);
}

}  // namespace
}  // namespace fr::test
