// The race's frame budget: one 60 Hz frame of a running sixteen-rider race, and a whole stage-1 race
// with the bot, which has to run far faster than real time for the simulator to be useful.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "game/Game.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/sim/Simulator.hpp"

namespace fr {
namespace {

// A headless game on the source tree's assets with the bot as the finger, past the tutorial.
struct BenchRace {
    std::unique_ptr<Game> game;
    std::unique_ptr<Simulator> sim;
    RaceScene* scene = nullptr;

    explicit BenchRace(uint64_t seed) {
        GameOptions options;
        options.assetsDir = std::filesystem::path(FLIPRIDE_SOURCE_ASSETS);
        options.dataDir = std::filesystem::temp_directory_path() / "flipride-bench";
        options.seed = seed;
        options.now = DateTime::FromCivil(2026, 1, 5, 12, 0, 0);
        options.echoLevel = LogLevel::Error;
        game = std::make_unique<Game>(std::move(options));
        sim = std::make_unique<Simulator>(*game, SimOptions{});
        scene = &sim->scene();
    }
};

void BM_RaceFrame(benchmark::State& state) {
    BenchRace race(7);
    race.scene->StartRace();
    for (int i = 0; i < 120; ++i) race.sim->Step();  // under way, the field spread out
    for (auto _ : state) {
        if (race.scene->gameManager().gameState != GameState::playing) {
            state.PauseTiming();
            race.sim->RunRace();  // finish this one the usual way, then start afresh
            race.scene->StartRace();
            for (int i = 0; i < 120; ++i) race.sim->Step();
            state.ResumeTiming();
        }
        race.sim->Step();
    }
}
BENCHMARK(BM_RaceFrame);

void BM_FullRace(benchmark::State& state) {
    BenchRace race(11);
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const SimRaceResult result = race.sim->RunRace();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += result.frames;
        state.PauseTiming();
        // Stay on stage 1: undo the progress and lay the stage-1 track again.
        race.game->data().CurrentStageLevel = 1;
        race.game->data().CurrentMapWinCount = 0;
        race.scene->gameManager().ResetGame();
        state.ResumeTiming();
    }
    // How many times faster than a player sees it: simulated seconds per real second.
    state.counters["realtime_factor"] = seconds > 0 ? (static_cast<double>(frames) / 60.0) / seconds : 0.0;
    state.counters["frames_per_race"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRace)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fr
