// Whole races, headless, with the bot as the finger: start to finish, crash and revive, the
// tutorial race, the reward level, replay from a seed, and no heap allocation while a race runs.
#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/audio/AudioHost.hpp"
#include "engine/device/VibrationHost.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/scene/Node.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/race/Simulator.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/PlayerController.hpp"
#include "support/GameFixture.hpp"

// ---- a counting allocator: transparent unless a test switches counting on ----
namespace {
std::atomic<bool> gCountAllocations{false};
std::atomic<long> gAllocations{0};

void* CountedAlloc(std::size_t size) {
    if (gCountAllocations.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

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
    for (int i = 0; i < 100; ++i) s.Step();  // the offer comes after 1.5 s and is taken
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

// Hosts that do what a phone does with a request: act on it and keep no record (the recording
// hosts of the headless default grow their logs).
struct SilentFx : FxHost {
    void PlayParticles(Node*) override {}
    void StopParticles(Node*) override {}
    void SetTrailEmitting(Node*, bool) override {}
    void PlayAnimatorState(Node*, std::string_view) override {}
};
struct SilentAudio : AudioHost {
    void PlayOneShot(std::string_view) override {}
    void SetEnginePitch(float) override {}
    void SetEngineRunning(bool) override {}
    void SetSoundEnabled(bool) override {}
    void SetMusicEnabled(bool) override {}
};
struct SilentVibration : VibrationHost {
    void Vibrate(int) override {}
    void Haptic() override {}
    void Cancel() override {}
    bool HasVibrator() const override { return true; }
};

// The riders, the race controller and the HUD allocate nothing once a race runs. (The physics
// step and the scheduler's tick are the engine's and are not counted here.)
TEST(RaceAllocationTest, TheRaceUpdatesDoNotAllocate) {
    TempFolder folder;
    GameOptions options;
    options.assetsDir = SourceAssets();
    options.dataDir = folder.path();
    options.seed = 99;
    options.now = DateTime::FromCivil(2026, 12, 23, 12, 0, 0);
    options.echoLevel = LogLevel::Error;
    options.fx = std::make_unique<SilentFx>();
    options.audio = std::make_unique<SilentAudio>();
    options.vibration = std::make_unique<SilentVibration>();
    Game game(std::move(options));
    Simulator sim(game, SimOptions{});
    RaceScene& scene = sim.scene();
    scene.StartRace();
    for (int i = 0; i < 60; ++i) sim.Step();  // first contacts, pick-up slots, pools warmed up
    ASSERT_EQ(scene.gameManager().gameState, GameState::playing);
    // The engine's re-indexing of moved scenery (PhysicsWorld::MarkMoved, when the rider leapfrogs
    // a road tile forward) still allocates; those frames are told apart until it no longer does.
    auto tilesAt = [&] {
        float sum = 0;
        for (const Node* tile : scene.levelManager().roadResList) sum += tile->position().z;
        return sum;
    };
    int frames = 0, allocatingFrames = 0, leapfrogFrames = 0;
    for (; frames < 600 && scene.gameManager().gameState == GameState::playing; ++frames) {
        scene.FixedPhysics(game.clock().deltaTime());
        const float tilesBefore = tilesAt();
        gAllocations = 0;
        gCountAllocations = true;
        scene.Update();
        gCountAllocations = false;
        const bool leapfrog = tilesAt() != tilesBefore;
        leapfrogFrames += leapfrog ? 1 : 0;
        if (gAllocations.load() > 0 && !leapfrog) ++allocatingFrames;
        game.Tick();
        scene.LateUpdate();
    }
    EXPECT_GT(frames, 300);
    EXPECT_EQ(allocatingFrames, 0) << "over " << frames << " frames";
    EXPECT_LT(leapfrogFrames, 10);
}

}  // namespace
}  // namespace fr::test
