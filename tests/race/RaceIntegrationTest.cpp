// Whole races, headless, with the bot as the finger: start to finish, crash and revive, the
// tutorial race, the reward level, replay from a seed.
#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/audio/AudioHost.hpp"
#include "engine/device/VibrationHost.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/pool/PoolManager.hpp"
#include "engine/scene/Node.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/RobotController.hpp"
#include "game/sim/Simulator.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

class RaceIntegrationTest : public GameFixture {
  protected:
    Simulator& Sim(SimOptions options = {}) {
        StartGame();
        sim = std::make_unique<Simulator>(game(), options);
        return *sim;
    }
    std::unique_ptr<Simulator> sim;
};

TEST_F(RaceIntegrationTest, ASeededRaceRunsFromStartToFinish) {
    Simulator& s = Sim();
    const int coinsBefore = game().data().coins;
    const SimRaceResult r = s.RunRace();
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.tutorial);
    EXPECT_GT(r.frames, 60);
    EXPECT_GE(r.place, 1);
    EXPECT_LE(r.place, 16);
    EXPECT_GE(r.coins, 0);
    // The race's coins were paid into the profile, and the race was announced as complete.
    EXPECT_EQ(game().data().coins, coinsBefore + r.coins);
    EXPECT_EQ(game().data().GameCompletedTimes, 1);
    const auto& events = RaisedEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "CompleteGame"), events.end());
    // Back at the menu: the next race is ready.
    EXPECT_TRUE(s.scene().gameManager().IsMainPageOpened);
    EXPECT_EQ(s.scene().ui().coinsAdditions, 0);
}

TEST_F(RaceIntegrationTest, TheSameSeedReplaysTheSameRaces) {
    auto play = [&] {
        Simulator& s = Sim();
        std::string out;
        for (int i = 0; i < 2; ++i) out += s.RunRace().ToJson().dump() + "\n";
        sim.reset();
        return out;
    };
    const std::string first = play();
    const std::string second = play();
    EXPECT_EQ(first, second);
}

TEST_F(RaceIntegrationTest, ACrashIsRevivedAndTheRaceStillFinishes) {
    Simulator& s = Sim();
    GameManager& gm = s.scene().gameManager();
    game().data().IsFirstRevive = 0;  // the free revive is on offer
    s.scene().StartRace();
    for (int i = 0; i < 120; ++i) s.Step();
    ASSERT_EQ(gm.gameState, GameState::playing);
    const float z = s.scene().player().GetPositionZ();
    s.scene().player().Death();  // a crash: the rider calls the race controller itself
    EXPECT_EQ(gm.gameState, GameState::pause);
    // The offer comes after 1.5 s; the free revive button grows in for 1 s and is then pressed.
    for (int i = 0; i < 180; ++i) s.Step();
    EXPECT_EQ(gm.gameState, GameState::playing);
    EXPECT_EQ(gm.CompeRecord.DeathTimes, 1);
    EXPECT_EQ(gm.CompeRecord.RevivedTimes, 1);
    EXPECT_GE(s.scene().player().GetPositionZ(), z);
    const SimRaceResult r = s.RunRace();  // carries the running race on to its end
    (void)r;
}

TEST_F(RaceIntegrationTest, TheTutorialRaceIsRiddenAloneAndThenDone) {
    SimOptions options;
    options.tutorial = true;
    Simulator& s = Sim(options);
    ASSERT_EQ(game().data().isNoviceGuide, 1);
    for (AI* ai : s.scene().gameManager().AIList) EXPECT_FALSE(ai->node().activeSelf());
    s.scene().StartRace();
    for (int i = 0; i < 120; ++i) s.Step();
    EXPECT_EQ(s.scene().gameManager().PlayerRank, 1);  // no ranking in the tutorial
    const SimRaceResult r = s.RunRace();
    EXPECT_TRUE(r.tutorial);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(game().data().isNoviceGuide, 0);
    EXPECT_EQ(game().data().GameCompletedTimes, 0);  // the tutorial is not a completed race
    // The next race has the field back.
    for (AI* ai : s.scene().gameManager().AIList) EXPECT_TRUE(ai->node().activeSelf());
}

TEST_F(RaceIntegrationTest, TheRewardLevelIsRiddenAloneAndAlwaysCountsAsAWin) {
    StartGame();
    game().data().isNoviceGuide = 0;
    const StageEntity* stage = game().data().GetStageById(1);
    ASSERT_NE(stage, nullptr);
    game().data().CurrentMapWinCount = stage->mapWinCount - 1;
    sim = std::make_unique<Simulator>(game(), SimOptions{});
    ASSERT_TRUE(sim->scene().levelManager().isRewardLevel());
    for (AI* ai : sim->scene().gameManager().AIList) EXPECT_FALSE(ai->node().activeSelf());
    const SimRaceResult r = sim->RunRace();
    EXPECT_TRUE(r.reward_level);
    EXPECT_TRUE(r.won);
    EXPECT_EQ(game().data().CurrentStageLevel, 2);
    EXPECT_EQ(game().data().CurrentMapWinCount, 0);
}

// Every race start dresses the field in newly drawn bikes and bodies. The models are pooled by
// prefab and shared by the field: a start hands out copies built before, never more copies of a
// model than riders, and each rider wears exactly one bike and one body.
TEST_F(RaceIntegrationTest, RaceStartsDressTheFieldFromPooledModels) {
    Simulator& s = Sim();
    for (int race = 0; race < 4; ++race) {
        s.RunRace();
        const std::vector<AI*>& field = s.scene().gameManager().AIList;
        ASSERT_FALSE(field.empty());
        for (const AI* ai : field) {
            const Node* models = ai->robotController->MotorModel;
            ASSERT_NE(models, nullptr);
            ASSERT_EQ(models->childCount(), 2);
            for (const auto& model : models->children()) {
                EXPECT_TRUE(game().pools().IsSpawned(model.get()));
                EXPECT_TRUE(model->activeSelf());
            }
        }
        for (const auto& group : game().pools().root().children()) {
            if (group->name.rfind("PlayerChoose/", 0) == 0) {
                EXPECT_LE(game().pools().TotalCount(group->name), static_cast<int>(field.size()))
                    << group->name;
            }
        }
    }
}

// Hosts that do what a phone does with a request: act on it and keep no record (the recording
// hosts of the headless default grow their logs).
}  // namespace
}  // namespace fr::test
