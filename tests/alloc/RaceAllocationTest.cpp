// A race frame allocates nothing once the race runs. The counting allocator replaces the global
// operator new, so these checks are a test program of their own: the main test binary keeps the
// sanitizer's checks of matching new and delete.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioHost.hpp"
#include "engine/device/VibrationHost.hpp"
#include "engine/fx/FxHost.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/sim/Simulator.hpp"
#include "support/GameFixture.hpp"

#include "alloc/CountingAllocator.hpp"

namespace fr::test {
namespace {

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

// Once a race runs, a whole frame (physics, riders, race controller, HUD, timers, tweens, saving
// of unchanged values) allocates nothing: pools and pre-sized lists carry the race.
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
    // Outside the race and allowed to allocate: the profile's save every 2 s (it writes texts such
    // as id lists) and analytics events (JSON). They are switched off so that what is counted is
    // the race itself.
    game.data().isSaveData = false;
    scene.gameManager().hooks.track = nullptr;
    scene.gameManager().hooks.userSet = nullptr;
    scene.StartRace();
    for (int i = 0; i < 60; ++i) sim.Step();  // first contacts, pick-up slots, pools warmed up
    ASSERT_EQ(scene.gameManager().gameState, GameState::playing);
    int frames = 0, allocatingFrames = 0;
    long worst = 0;
    for (; frames < 600 && scene.gameManager().gameState == GameState::playing; ++frames) {
        alloc::Reset();
        {
            alloc::CountingScope counting;
            game.Tick();
        }
        const long n = alloc::Counted().allocations;
        if (n > 0) ++allocatingFrames;
        worst = std::max(worst, n);
    }
    EXPECT_GT(frames, 300);
    EXPECT_EQ(allocatingFrames, 0) << "over " << frames << " frames, at most " << worst << " in one";
}

}  // namespace
}  // namespace fr::test
