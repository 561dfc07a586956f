// The simulator's game days: a sign-in at the start of each day, quests claimed at its end, the
// clock moved on one game day every few races, and the daily totals in the summary.
#include <gtest/gtest.h>

#include <memory>

#include "game/Game.hpp"
#include "game/data/GameData.hpp"
#include "game/sim/Simulator.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

class SimDaysTest : public GameFixture {
  protected:
    std::unique_ptr<Simulator> sim;
};

TEST_F(SimDaysTest, EachDaySignsInOnceAndClaimsTheFinishedQuests) {
    StartGame();
    SimOptions options;
    options.races = 5;
    options.days = 3;
    options.racesPerDay = 2;
    sim = std::make_unique<Simulator>(game(), options);
    const DateTime start = game().clock().Now();
    std::vector<SimRaceResult> results = sim->Run();
    const SimDailyTotals& totals = sim->daily();
    EXPECT_EQ(totals.days, 3);
    EXPECT_EQ(totals.signIns, 3);
    EXPECT_EQ(game().data().CurrentSignedDays, 3);
    EXPECT_GE(game().clock().Now().SecondsSince(start), 2 * 86400.0);
    EXPECT_LT(game().clock().Now().SecondsSince(start), 3 * 86400.0)
        << "the fifth race stays on the last day";
    EXPECT_GE(totals.diamonds, 10 + 15 + 20) << "the sign-ins alone pay days 1 to 3";
    EXPECT_GE(totals.questsClaimed, 1);
    const nlohmann::json summary = Simulator::Summary(results, game(), &totals);
    EXPECT_EQ(summary["sign_ins"], 3);
    EXPECT_EQ(summary["quests_claimed"], totals.questsClaimed);
    EXPECT_FALSE(Simulator::Summary(results, game()).contains("sign_ins"))
        << "without days the summary is as before";
}

}  // namespace
}  // namespace fr::test
