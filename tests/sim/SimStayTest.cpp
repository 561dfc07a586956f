// The simulator kept on one stage: every race starts from the stage and win count the first one
// started from, while each race still reports the progress it made.
#include <gtest/gtest.h>

#include <memory>

#include "game/Game.hpp"
#include "game/data/GameData.hpp"
#include "game/sim/Simulator.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

class SimStayTest : public GameFixture {
  protected:
    std::vector<SimRaceResult> Play(bool stay) {
        StartGame();
        // The third stage's fifth race is its reward level: a rider staying on the win count
        // before it never meets it, while a climbing rider that wins does.
        game().data().SetStageProgress(3, 3);
        SimOptions options;
        options.races = 3;
        options.skill = 1.0f;
        options.stay = stay;
        sim = std::make_unique<Simulator>(game(), options);
        return sim->Run();
    }
    std::unique_ptr<Simulator> sim;
};

TEST_F(SimStayTest, EveryRaceStartsWhereTheFirstDidAndReportsItsOwnProgress) {
    const std::vector<SimRaceResult> results = Play(true);
    ASSERT_EQ(results.size(), 3u);
    for (const SimRaceResult& r : results) {
        EXPECT_EQ(r.stage, 3) << "race " << r.race;
        EXPECT_FALSE(r.reward_level) << "race " << r.race;
        EXPECT_EQ(r.stageAfter, 3) << "race " << r.race;
        EXPECT_EQ(r.winCountAfter, r.won ? 4 : 3) << "race " << r.race;
    }
    EXPECT_EQ(game().data().CurrentStageLevel, 3);
    EXPECT_EQ(game().data().CurrentMapWinCount, 3);
}

TEST_F(SimStayTest, WithoutStayingTheProfileClimbsAsBefore) {
    const std::vector<SimRaceResult> results = Play(false);
    ASSERT_EQ(results.size(), 3u);
    for (size_t i = 1; i < results.size(); ++i) {
        EXPECT_EQ(results[i].stage, results[i - 1].stageAfter) << "race " << results[i].race;
        if (results[i - 1].won) {
            EXPECT_NE(results[i].reward_level, results[i - 1].reward_level) << "race " << results[i].race;
        }
    }
    EXPECT_EQ(game().data().CurrentStageLevel, results.back().stageAfter);
    EXPECT_EQ(game().data().CurrentMapWinCount, results.back().winCountAfter);
}

}  // namespace
}  // namespace fr::test
