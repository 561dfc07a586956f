// Suits: what the suit panel shows for an item, the simulator's kit, and a whole race with a suit
// worn paying the spin bonus the suit promises.
#include <gtest/gtest.h>

#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/shop/EquipForSim.hpp"
#include "game/shop/SuitRules.hpp"
#include "game/sim/Simulator.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

class SuitTest : public GameFixture {
  protected:
    void SetUp() override { StartGame(); }
    GameData& data() { return game().data(); }
};

// The shipped suits used here: 10 "Rainbow Dream" = bike 34 + rider 113, spin coins +25 %,
// cruising speed +3 %; 14 "Thunder Strike" = mark 203 + turbo 303, dash speed +5 %.
TEST_F(SuitTest, ThePanelCountsTheWornPiecesAndLightsTheBonusesOnlyWhenBothAreWorn) {
    struct Case {
        const char* what;
        std::vector<int> wear;
        ItemType type;
        int item;
        int worn;
        std::string first, second;
    };
    const Case cases[] = {
        {"nothing of the suit worn", {}, ItemType::bike, 34, 0, "bikeset", "riderset"},
        {"bike worn, rider previewed", {34}, ItemType::rider, 113, 1, "bikeset", "riderset"},
        {"rider worn only", {113}, ItemType::bike, 34, 1, "bikeset", "riderset"},
        {"both worn", {34, 113}, ItemType::rider, 113, 2, "bikeset", "riderset"},
        {"turbo and mark worn", {203, 303}, ItemType::mark, 203, 2, "turboset", "markset"},
    };
    for (const Case& c : cases) {
        StartGame();
        ASSERT_EQ(EquipForSim(data(), c.wear), "") << c.what;
        const std::optional<SuitRules::View> v = SuitRules(data()).Describe(c.type, c.item);
        ASSERT_TRUE(v.has_value()) << c.what;
        EXPECT_EQ(v->worn, c.worn) << c.what;
        EXPECT_EQ(v->amount, "(" + std::to_string(c.worn) + "/2)") << c.what;
        EXPECT_EQ(v->active(), c.worn == 2) << c.what;
        EXPECT_EQ(v->firstPrefix, c.first) << c.what;
        EXPECT_EQ(v->secondPrefix, c.second) << c.what;
    }
    const std::optional<SuitRules::View> rainbow = SuitRules(data()).Describe(ItemType::bike, 34);
    ASSERT_TRUE(rainbow);
    EXPECT_EQ(rainbow->title, "Rainbow Dream");
    ASSERT_EQ(rainbow->bonuses.size(), 2u);
    EXPECT_EQ(rainbow->bonuses[0].term, "rotGold");
    EXPECT_EQ(rainbow->bonuses[0].value, "+25%");
    EXPECT_EQ(rainbow->bonuses[1].term, "normalSpeed");
}

TEST_F(SuitTest, ActionsAndItemsOfNoSuitHideThePanel) {
    EXPECT_FALSE(SuitRules(data()).Describe(ItemType::action, GameData::kDefaultActionId));
    EXPECT_FALSE(SuitRules(data()).Describe(ItemType::bike, GameData::kDefaultBikeId));
    EXPECT_FALSE(SuitRules(data()).OnShopSelectChange(GameData::kDefaultActionId));
    EXPECT_FALSE(SuitRules(data()).OnShopSelectChange(99999));
}

TEST_F(SuitTest, EquippingBothPiecesChangesTheFactorsAndStartsTheNewSuitEasingOnce) {
    for (const auto& [kind, factor] : data().curSuitAdd) EXPECT_EQ(factor, 1.0f) << static_cast<int>(kind);
    ASSERT_EQ(EquipForSim(data(), {34, 113}), "");
    EXPECT_TRUE(data().IsOwned(34));
    EXPECT_EQ(data().CurrentUseBikeId, 34);
    EXPECT_EQ(data().CurrentUseRiderId, 113);
    EXPECT_FLOAT_EQ(data().curSuitAdd[SuitAddType::rotGold], 1.25f);
    EXPECT_FLOAT_EQ(data().curSuitAdd[SuitAddType::normalSpeed], 1.03f);
    EXPECT_FLOAT_EQ(data().curSuitAdd[SuitAddType::N2OSpeed], 1.0f);
    EXPECT_EQ(data().UsedSuitID.back(), 10);
    EXPECT_EQ(data().NewSuitTimes, 3);
    // Two races later the suit is worn again: the easing is not topped up.
    data().NewSuitTimes = 1;
    ASSERT_EQ(EquipForSim(data(), {34, 113}), "");
    EXPECT_EQ(data().NewSuitTimes, 1);
    // Taking the rider off ends the bonus and the easing.
    ASSERT_EQ(EquipForSim(data(), {GameData::kDefaultRiderId}), "");
    EXPECT_FLOAT_EQ(data().curSuitAdd[SuitAddType::rotGold], 1.0f);
    EXPECT_EQ(data().NewSuitTimes, 0);
}

TEST_F(SuitTest, AnUnknownItemIsNamedAndNothingIsWorn) {
    const std::string problem = EquipForSim(data(), {34, 424242});
    EXPECT_NE(problem.find("424242"), std::string::npos) << problem;
    EXPECT_EQ(data().CurrentUseBikeId, GameData::kDefaultBikeId);
    EXPECT_FALSE(data().IsOwned(34));
}

// One whole seeded race by the bot, with or without the spin suit: what the spins paid.
struct SpinTakings {
    int spins = 0;
    int spinCoins = 0;
};

class SuitRaceTest : public GameFixture {
  protected:
    SpinTakings Race(const std::vector<int>& kit) {
        StartGame();
        EXPECT_EQ(EquipForSim(game().data(), kit), "");
        SpinTakings t;
        game().events().CompleteGame.Add(
            [&t](const CompetitionRecord& r) {
                t.spins = r.rotTimes;
                t.spinCoins = r.RotGold;
            },
            this);
        SimOptions options;
        options.stage = 2;
        Simulator sim(game(), options);
        const SimRaceResult r = sim.RunRace();
        EXPECT_TRUE(r.finished);
        game().events().RemoveAll(this);
        return t;
    }
};

TEST_F(SuitRaceTest, ASpinSuitPaysMoreForEverySpinOfTheSameRace) {
    // The same bike and rider in both runs, only the turbo/mark suit differs: 15 "Rainbow Road"
    // (mark 204 + turbo 304) gives spins +15 % and nothing else.
    const SpinTakings plain = Race({204, GameData::kDefaultTurboId});
    const SpinTakings suit = Race({204, 304});
    ASSERT_GT(plain.spins, 0);
    ASSERT_GT(suit.spins, 0);
    const double plainPerSpin = static_cast<double>(plain.spinCoins) / plain.spins;
    const double suitPerSpin = static_cast<double>(suit.spinCoins) / suit.spins;
    std::cout << "[ suit race ] plain: " << plain.spins << " spins, " << plain.spinCoins
              << " coins; rotGold +15%: " << suit.spins << " spins, " << suit.spinCoins << " coins\n";
    EXPECT_GT(suitPerSpin, plainPerSpin * 1.1);
}

}  // namespace
}  // namespace fr::test
