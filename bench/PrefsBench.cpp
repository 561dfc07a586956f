// A full profile save: every key of a typical profile changed, then one commit to the SQLite file.
// Target: at most 1 ms per save (median).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/persistence/SqlitePrefsStore.hpp"
#include "engine/core/Log.hpp"

namespace {

namespace fs = std::filesystem;

// Decides which typed setter ChangeEveryKey calls for a key.
enum class Kind { Int, Float, Text };

struct ProfileKey {
    std::string name;
    Kind kind;
};

// About 75 keys shaped like the player's profile: wallet, owned items as lists, per-stage records.
std::vector<ProfileKey> ProfileKeys() {
    std::vector<ProfileKey> keys = {
        {"coins", Kind::Int},          {"Diamond", Kind::Int},           {"Key", Kind::Int},
        {"Power", Kind::Int},          {"CurrentStageLevel", Kind::Int}, {"PlayerName", Kind::Text},
        {"haveBikeStr", Kind::Text},   {"haveRoleStr", Kind::Text},      {"haveSuitStr", Kind::Text},
        {"curBike", Kind::Int},        {"curRole", Kind::Int},           {"musicVolume", Kind::Float},
        {"soundVolume", Kind::Float},  {"Sensitivity", Kind::Float},     {"lastLoginTime", Kind::Text},
        {"signInDay", Kind::Int},      {"aiRandomValue", Kind::Int},     {"Language", Kind::Text},
        {"GraphicsLevel", Kind::Int},  {"tutorialDone", Kind::Int},      {"totalRaces", Kind::Int},
        {"bestDistance", Kind::Float}, {"activityState", Kind::Text},    {"questStr", Kind::Text},
        {"adWatchCount", Kind::Int},
    };
    // The 25 keys listed above plus 20 stars, 15 times and 15 quest counters make 75.
    for (int i = 1; i <= 20; ++i) keys.push_back({"StageStar_" + std::to_string(i), Kind::Int});
    for (int i = 1; i <= 15; ++i) keys.push_back({"BestTime_" + std::to_string(i), Kind::Float});
    for (int i = 1; i <= 15; ++i) keys.push_back({"questProgress_" + std::to_string(i), Kind::Int});
    return keys;
}

// The round goes into each value, so every call writes something different from the call before.
// Round 3 stores 3 for an Int, 1.5 for a Float and "2,11,200,300,400,3" for a Text.
void ChangeEveryKey(fr::PrefsStore& store, const std::vector<ProfileKey>& keys, int round) {
    for (const auto& key : keys) {
        switch (key.kind) {
            case Kind::Int:
                store.SetInt(key.name, round);
                break;
            case Kind::Float:
                store.SetFloat(key.name, static_cast<float>(round) * 0.5f);
                break;
            case Kind::Text:
                store.SetString(key.name, "2,11,200,300,400," + std::to_string(round));
                break;
        }
    }
}

void BM_SqlitePrefsFullSave(benchmark::State& state) {
    // mkdtemp overwrites the six X characters in place, so the string must stay writable. Each run
    // gets a folder of its own and starts with no old database.
    std::string pattern = (fs::temp_directory_path() / "flipride-prefs-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const fs::path dir = pattern;
    {
        // The log and the store live in this inner block so that both are destroyed before the
        // folder is deleted below. The log is declared first and so outlives the store that was
        // opened with it.
        fr::Log log;
        auto store = fr::SqlitePrefsStore::Open(dir / "prefs.sqlite3", log);
        if (!store) {
            state.SkipWithError("cannot open the store");
        } else {
            // Built before the loop so that making the key names is not timed.
            const auto keys = ProfileKeys();
            int round = 0;
            for (auto _ : state) {
                ChangeEveryKey(*store, keys, ++round);
                if (!store->Commit()) {
                    // SkipWithError does not leave the loop by itself, hence the break.
                    state.SkipWithError("a save failed");
                    break;
                }
            }
            state.counters["keys"] = static_cast<double>(keys.size());
        }
    }
    // With an error code, a failed clean-up is ignored instead of throwing.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

BENCHMARK(BM_SqlitePrefsFullSave)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
