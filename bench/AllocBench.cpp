// Heap allocations per race start: whole simulated races (the start screen's button, the track
// build, the race, the results flow and the way back to the menu), counted by a replaced global
// operator new. The first races fill pools, caches and pages, so the figure is the difference
// between 8 races and 2, over the 6 races between.
//
// The counter only counts while a benchmark switches it on; the other benchmarks of this program
// pay one relaxed atomic load per allocation.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "game/Game.hpp"
#include "game/sim/Simulator.hpp"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
std::atomic<long> gAllocatedBytes{0};

void* CountedAlloc(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        gAllocatedBytes.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
    }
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

namespace fr {
namespace {

struct Counted {
    long allocations = 0;
    long bytes = 0;
};

// Runs `races` whole races on a fresh seeded game; what had been allocated after each one.
std::vector<Counted> CountRaces(int races) {
    GameOptions options;
    options.assetsDir = std::filesystem::path(FLIPRIDE_SOURCE_ASSETS);
    options.dataDir = std::filesystem::temp_directory_path() / "flipride-bench-alloc";
    options.seed = 5;
    options.now = DateTime::FromCivil(2026, 1, 5, 12, 0, 0);
    options.echoLevel = LogLevel::Error;
    auto game = std::make_unique<Game>(std::move(options));
    Simulator sim(*game, SimOptions{});
    std::vector<Counted> after;
    after.reserve(static_cast<size_t>(races) + 1);
    after.push_back({});
    gAllocations = 0;
    gAllocatedBytes = 0;
    for (int i = 0; i < races; ++i) {
        gCounting = true;
        sim.RunRace();
        gCounting = false;
        after.push_back({gAllocations.load(), gAllocatedBytes.load()});
    }
    return after;
}

// Per race over races from+1 .. to.
double PerRace(const std::vector<Counted>& after, int from, int to, bool bytes) {
    const Counted& a = after[static_cast<size_t>(from)];
    const Counted& b = after[static_cast<size_t>(to)];
    return static_cast<double>(bytes ? b.bytes - a.bytes : b.allocations - a.allocations) / (to - from);
}

// allocs_per_race: races 3 to 8 (the first two fill the pools, caches and pages a race start
// needs; stage 2's rainbow road and the first reward level come later and are counted, their
// prefabs' first parse included). allocs_per_race_after_8: races 9 to 14, when nearly everything a
// track can hold has been laid once.
void BM_RaceStartAllocations(benchmark::State& state) {
    std::vector<Counted> after;
    for (auto _ : state) after = CountRaces(14);
    state.counters["allocs_per_race"] = PerRace(after, 2, 8, false);
    state.counters["alloc_kb_per_race"] = PerRace(after, 2, 8, true) / 1024.0;
    state.counters["allocs_per_race_after_8"] = PerRace(after, 8, 14, false);
}
BENCHMARK(BM_RaceStartAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace fr
