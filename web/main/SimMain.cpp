// Headless races for the command line (node): the simulator of the desktop build's "sim" command,
// with the built-in tables, an in-memory profile and the same pinned day, printing the same lines,
// so the two builds can be compared race by race.
//   node flipride-sim.js [--races N] [--seed S]
#include <charconv>
#include <cstring>
#include <iostream>
#include <string_view>

#include "game/Game.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/sim/Simulator.hpp"

namespace {

// Simulated races run on a pinned calendar day, so a seed replays the same output on any day.
const fr::DateTime kSimulatedDay = fr::DateTime::FromCivil(2026, 1, 5, 12, 0, 0);

bool ParseNumber(std::string_view text, unsigned long long& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

void PrintText(const fr::SimRaceResult& r) {
    std::cout << "race " << r.race << ": stage " << r.stage << (r.tutorial ? " tutorial" : "")
              << (r.reward_level ? " reward level" : "") << ", " << (r.finished ? "finished" : "left")
              << " place " << r.place << (r.won ? " (win)" : "") << ", " << r.frames << " frames, " << r.coins
              << " coins, " << r.diamonds << " diamonds, " << r.spins << " spins, " << r.knockouts
              << " knock-outs, " << r.crashes << " crashes, " << r.revives << " revives\n";
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long races = 1, seed = 1;
    // Flags come in pairs: a name, then its number.
    for (int i = 1; i < argc; i += 2) {
        const std::string_view flag = argv[i];
        unsigned long long* target = flag == "--races" ? &races : flag == "--seed" ? &seed : nullptr;
        if (!target || i + 1 >= argc || !ParseNumber(argv[i + 1], *target) ||
            (target == &races && races < 1)) {
            std::cerr << "flipride-sim: usage: [--races N (1 or more)] [--seed S]\n";
            return 2;
        }
    }
    fr::GameOptions options;
    options.assetsDir = FLIPRIDE_SOURCE_ASSETS;
    options.seed = seed;
    options.now = kSimulatedDay;
    options.deviceLanguage = "English";  // as the desktop build reads an English environment
    fr::Game game(std::move(options));
    game.log().SetEchoLevel(fr::LogLevel::Error);
    fr::SimOptions sim;
    sim.races = static_cast<int>(races);
    fr::Simulator simulator(game, sim);
    std::vector<fr::SimRaceResult> results;
    for (int i = 0; i < sim.races; ++i) {
        results.push_back(simulator.RunRace());
        PrintText(results.back());
    }
    game.OnApplicationFocus(false);
    int givenUp = simulator.scene().gameManager().brokenRaces;
    for (const fr::SimRaceResult& r : results) givenUp += r.frames >= sim.maxFramesPerRace ? 1 : 0;
    std::cout << "summary: " << fr::Simulator::Summary(results, game).dump() << "\n";
    if (givenUp > 0) {
        std::cerr << "flipride-sim: " << givenUp << " race(s) could not end and were given up\n";
        return 1;
    }
    return 0;
}
