// Money, keys, items and the ladder change only through the profile's methods: balances stay in
// range, every earning and spending is reported, and the change events tell the open pages.
#include <gtest/gtest.h>

#include <climits>

#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

// Runs on a started game and counts the change events it raises, so a test can check balance,
// report and event together.
class WalletTest : public GameFixture {
  protected:
    void SetUp() override {
        StartGame();
        // The listeners are added after the start and the sink is cleared last, so what happens
        // during start-up is not counted.
        game().events().WalletChanged.Add([this] { ++walletChanges; });
        game().events().EquippedChanged.Add([this] { ++equipChanges; });
        game().events().OwnedItemsChanged.Add([this](int id) { owned.push_back(id); });
        sink().Clear();
    }
    // The cast is unchecked: it relies on the fixture's game using the capturing sink.
    CapturingAnalyticsSink& sink() { return static_cast<CapturingAnalyticsSink&>(game().analyticsSink()); }
    GameData& data() { return game().data(); }
    int walletChanges = 0;
    int equipChanges = 0;
    std::vector<int> owned;
};

TEST_F(WalletTest, EarningAndSpendingKeepTheBalanceInRangeAndAreReported) {
    struct Case {
        const char* name;
        int start;
        int earn, spend;
        int balance;
        bool spent;
    } cases[] = {
        {"earn then spend", 100, 50, 120, 30, true},
        {"short: nothing is spent", 100, 0, 101, 100, false},
        {"near the top the balance saturates", INT_MAX - 5, 100, 0, INT_MAX, true},
        {"a negative spend is refused", 10, 0, -5, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written directly, so setting up a case raises no report of its own.
        data().coins = c.start;
        sink().Clear();
        if (c.earn) data().AddCoins(c.earn, CurrencyInReason::SettlementCoins);
        // A spend of 0 means no call and counts as success. First case: 100 + 50 - 120 leaves 30;
        // in the second, 101 out of 100 is refused whole.
        const bool spent = c.spend == 0 || data().SpendCoins(c.spend, CurrencyOutReason::ShopCoins, 7);
        EXPECT_EQ(data().coins, c.balance);
        EXPECT_EQ(spent, c.spent);
        EXPECT_EQ(sink().Count("currency_in"), c.earn ? 1u : 0u);
        EXPECT_EQ(sink().Count("currency_out"), c.spend > 0 && c.spent ? 1u : 0u);
    }
    // Diamonds follow the same rules.
    data().Diamond = 3;
    EXPECT_FALSE(data().SpendDiamonds(4, CurrencyOutReason::StaminaDiamonds));
    EXPECT_EQ(data().Diamond, 3);
    // Returns the amount added, 2, not the new balance of 5.
    EXPECT_EQ(data().AddDiamonds(2, CurrencyInReason::QuestDiamonds), 2);
    EXPECT_EQ(data().Diamond, 5);
}

TEST_F(WalletTest, TheMenuCountersClampAtZeroAndEveryChangeIsHeard) {
    data().coins = 30;
    // Unlike SpendCoins, which refuses what the balance cannot cover, this takes what is there: 30
    // - 50 ends at 0.
    data().ChangeCoins(-50);
    EXPECT_EQ(data().coins, 0);
    data().ChangeDiamonds(4);
    data().SetKeys(7);
    EXPECT_EQ(data().keys, GameData::kMaxKeys);
    // One event each for coins, diamonds and keys, clamped or not.
    EXPECT_EQ(walletChanges, 3);
    EXPECT_EQ(sink().Count("currency_in"), 0u);  // the counters' own change is not an earning
}

TEST_F(WalletTest, OwningAndWearingItemsAreHeard) {
    const int bike = 3;  // a catalogue bike the new profile does not own
    ASSERT_NE(data().GetItemById(bike), nullptr);
    EXPECT_TRUE(data().AddOwned(bike));
    // A second copy is refused and raises no event, so the list below holds the bike once.
    EXPECT_FALSE(data().AddOwned(bike));
    EXPECT_EQ(owned, std::vector<int>{bike});
    EXPECT_TRUE(data().Equip(bike));
    EXPECT_EQ(data().CurrentUseBikeId, bike);
    EXPECT_EQ(equipChanges, 1);
    EXPECT_FALSE(data().Equip(987654));  // unknown: nothing worn
    EXPECT_EQ(data().CurrentUseBikeId, bike);
}

}  // namespace
}  // namespace fr::test
