// Restoring the profile together with the catalogue, as a start of the game does it: load the
// shipped tables, restore every field from a store that holds a returning player, load tuning.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/persistence/SqlitePrefsStore.hpp"
#include "game/Game.hpp"

namespace {

std::filesystem::path BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / "flipride-bench-profile";
    std::filesystem::create_directories(dir);
    return dir;
}

fr::GameOptions Options(const std::filesystem::path& dir) {
    fr::GameOptions options;
    options.assetsDir = FLIPRIDE_SOURCE_ASSETS;
    options.dataDir = dir;
    options.seed = 1;
    options.echoLevel = fr::LogLevel::Error;
    const auto file = dir / "prefs.sqlite3";
    options.openStore = [file](fr::Log& log) -> std::unique_ptr<fr::PrefsStore> {
        return fr::SqlitePrefsStore::Open(file, log);
    };
    return options;
}

void BM_RestoreProfileWithCatalogue(benchmark::State& state) {
    const auto dir = BenchFolder();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // A returning player: tutorial done, some progress.
        fr::Game first(Options(dir));
        first.data().isNoviceGuide = 0;
        first.data().coins = 1234;
        first.data().SaveData();
        first.prefs().Commit();
    }
    for (auto _ : state) {
        fr::Game game(Options(dir));
        benchmark::DoNotOptimize(game.data().coins);
    }
}
BENCHMARK(BM_RestoreProfileWithCatalogue)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FullProfileSave(benchmark::State& state) {
    const auto dir = BenchFolder() / "save";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    fr::Game game(Options(dir));
    int coins = 0;
    for (auto _ : state) {
        // Change every field so that every key is written, as after a busy frame.
        game.data().coins = ++coins;
        game.data().Diamond = coins;
        game.data().keys = coins % 3;
        game.data().SaveData();
        game.prefs().Commit();
    }
}
BENCHMARK(BM_FullProfileSave)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
