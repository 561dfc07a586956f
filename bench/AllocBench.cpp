// Heap allocations per race start: whole simulated races (the start screen's button, the track
// build, the race, the results flow and the way back to the menu), counted by a replaced global
// operator new (the allocation tests' counter). The first races fill pools, caches and pages, so the figure
// is the difference between 8 races and 2, over the 6 races between.
//
// The counter only counts while a benchmark switches it on; the other benchmarks of this program
// pay one relaxed atomic load per allocation.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "alloc/CountingAllocator.hpp"
#include "game/Game.hpp"
#include "game/sim/Simulator.hpp"

namespace fr {
namespace {

// Runs `races` whole races on a fresh seeded game; what had been allocated after each one.
std::vector<alloc::Counts> CountRaces(int races) {
    GameOptions options;
    options.assetsDir = std::filesystem::path(FLIPRIDE_SOURCE_ASSETS);
    options.dataDir = std::filesystem::temp_directory_path() / "flipride-bench-alloc";
    options.seed = 5;
    options.now = DateTime::FromCivil(2026, 1, 5, 12, 0, 0);
    options.echoLevel = LogLevel::Error;
    auto game = std::make_unique<Game>(std::move(options));
    Simulator sim(*game, SimOptions{});
    std::vector<alloc::Counts> after;
    after.reserve(static_cast<size_t>(races) + 1);
    after.push_back({});
    alloc::Reset();
    for (int i = 0; i < races; ++i) {
        alloc::SetCounting(true);
        sim.RunRace();
        alloc::SetCounting(false);
        after.push_back(alloc::Counted());
    }
    return after;
}

// Per race over races from+1 .. to.
double PerRace(const std::vector<alloc::Counts>& after, int from, int to, bool bytes) {
    const alloc::Counts& a = after[static_cast<size_t>(from)];
    const alloc::Counts& b = after[static_cast<size_t>(to)];
    return static_cast<double>(bytes ? b.bytes - a.bytes : b.allocations - a.allocations) / (to - from);
}

// allocs_per_race: races 3 to 8 (the first two fill the pools, caches and pages a race start
// needs; stage 2's rainbow road and the first reward level come later and are counted, their
// prefabs' first parse included). allocs_per_race_after_8: races 9 to 14, when nearly everything a
// track can hold has been laid once.
void BM_RaceStartAllocations(benchmark::State& state) {
    std::vector<alloc::Counts> after;
    for (auto _ : state) after = CountRaces(14);
    state.counters["allocs_per_race"] = PerRace(after, 2, 8, false);
    state.counters["alloc_kb_per_race"] = PerRace(after, 2, 8, true) / 1024.0;
    state.counters["allocs_per_race_after_8"] = PerRace(after, 8, 14, false);
}
BENCHMARK(BM_RaceStartAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

// Plays a given number of races and nothing else, for a heap profiler: the difference between the
// profiles of /2 and /8 is what the six races between cost, call site by call site.
//   heaptrack -o r2 flipride-bench --benchmark_filter='BM_Races/2/'   (and /8; the names end in
//   /iterations:1, so a filter ending in $ matches nothing)
//   heaptrack_print r8.zst -d r2.zst
void BM_Races(benchmark::State& state) {
    for (auto _ : state) CountRaces(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Races)->Arg(2)->Arg(8)->Arg(14)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace fr
