// The composition root as a whole: a headless Game restores the profile, saves it on its own and
// hands its changes to the store at the end of every frame.
#include <gtest/gtest.h>

#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

class GameTest : public GameFixture {};

TEST_F(GameTest, AFirstStartIsSavedAtOnce) {
    Game& g = StartGame();
    EXPECT_EQ(g.data().coins, 100);
    EXPECT_EQ(g.prefs().GetInt("coins", -1), 100);
    EXPECT_FALSE(g.prefs().HasPendingChanges());
}

TEST_F(GameTest, PlayIsKeptByThePeriodicSaveOfGameTime) {
    StartGame();
    game().data().isNoviceGuide = 0;  // a returning player, or the next start would begin afresh
    game().data().coins = 150;
    StepSeconds(2.1f);
    EXPECT_EQ(Restart().data().coins, 150);

    // Half a second of play is not saved yet; with slow motion, two real seconds are not either.
    game().data().coins = 175;
    StepSeconds(0.5f);
    EXPECT_EQ(Restart().data().coins, 150);
    game().data().coins = 175;
    game().clock().SetTimeScale(0.5f);
    StepSeconds(2.1f);
    EXPECT_EQ(Restart().data().coins, 150);
}

TEST_F(GameTest, LosingFocusSavesAtOnce) {
    StartGame();
    game().data().isNoviceGuide = 0;
    game().data().Diamond = 7;
    game().OnApplicationFocus(false);
    EXPECT_EQ(Restart().data().Diamond, 7);
}

TEST_F(GameTest, DerivedTuningValuesAppearOnTheFirstFrame) {
    StartGame();
    EXPECT_EQ(game().config().FramesPerRotation, 0);
    Step();
    EXPECT_GT(game().config().FramesPerRotation, 0);
    EXPECT_GT(game().config().GravityAbs, 0.0f);
}

TEST_F(GameTest, TwoGamesShareNothing) {
    StartGame();
    GameOptions options;
    options.assetsDir = assets;
    options.dataDir = dataFolder.path();
    options.seed = 99;
    options.echoLevel = LogLevel::Error;
    Game other(std::move(options));
    other.data().coins = 5;
    EXPECT_EQ(game().data().coins, 100);
    EXPECT_NE(&other.events(), &game().events());
}

}  // namespace
}  // namespace fr::test
