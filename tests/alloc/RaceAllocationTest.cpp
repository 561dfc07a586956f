// A race frame allocates nothing once the race runs. This file replaces the global operator new
// to count allocations, so it is its own test program: the main test binary keeps the sanitizer's
// checks of matching new and delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/audio/AudioHost.hpp"
#include "engine/device/VibrationHost.hpp"
#include "engine/fx/FxHost.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/sim/Simulator.hpp"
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
        gAllocations = 0;
        gCountAllocations = true;
        game.Tick();
        gCountAllocations = false;
        const long n = gAllocations.load();
        if (n > 0) ++allocatingFrames;
        worst = std::max(worst, n);
    }
    EXPECT_GT(frames, 300);
    EXPECT_EQ(allocatingFrames, 0) << "over " << frames << " frames, at most " << worst << " in one";
}

}  // namespace
}  // namespace fr::test
