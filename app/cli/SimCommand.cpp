#include "app/cli/SimCommand.hpp"

#include <iostream>
#include <memory>

#include "app/platform/DesktopStartup.hpp"
#include "game/Game.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/shop/EquipForSim.hpp"
#include "game/sim/Simulator.hpp"

namespace fr {

namespace {

// Simulated races run on a pinned calendar day, so a seed replays the same output on any day.
const DateTime kSimulatedDay = DateTime::FromCivil(2026, 1, 5, 12, 0, 0);

std::optional<RevivePolicy> ParsePolicy(const std::string& name) {
    if (name == "accept") return RevivePolicy::Accept;
    if (name == "free") return RevivePolicy::FreeOnly;
    if (name == "decline") return RevivePolicy::Decline;
    return std::nullopt;
}

std::string Validate(const SimArgs& args) {
    if (args.races < 1) return "--races must be at least 1";
    if (args.stage && *args.stage < 1) return "--stage must be at least 1";
    if (!(args.skill >= 0.0f && args.skill <= 1.0f)) return "--skill must lie between 0 and 1";
    if (!ParsePolicy(args.revive)) return "--revive must be accept, free or decline";
    if (args.days < 0) return "--days must be at least 1";
    if (args.racesPerDay < 1) return "--races-per-day must be at least 1";
    return {};
}

void PrintText(const SimRaceResult& r) {
    std::cout << "race " << r.race << ": stage " << r.stage << (r.tutorial ? " tutorial" : "")
              << (r.reward_level ? " reward level" : "") << ", " << (r.finished ? "finished" : "left")
              << " place " << r.place << (r.won ? " (win)" : "") << ", " << r.frames << " frames, " << r.coins
              << " coins, " << r.diamonds << " diamonds, " << r.spins << " spins, " << r.knockouts
              << " knock-outs, " << r.crashes << " crashes, " << r.revives << " revives\n";
}

}  // namespace

int RunSimCommand(const SimArgs& args, const CommonOptions& common) {
    if (const std::string problem = Validate(args); !problem.empty()) {
        std::cerr << "flipride sim: " << problem << "\n";
        return 2;
    }
    // The same start-up as every other command: settings, content server, channel and cache.
    GameOptions options = StartUp(common);
    if (args.playerRun) {
        if (args.seed || common.seed) options.seed = args.seed.value_or(common.seed.value_or(1ULL));
    } else {
        options.seed = args.seed.value_or(common.seed.value_or(1ULL));
        options.now = kSimulatedDay;
    }

    SimOptions sim;
    sim.races = args.races;
    sim.stage = args.stage;
    sim.skill = args.skill;
    sim.tutorial = args.tutorial;
    sim.revive = *ParsePolicy(args.revive);
    sim.videoCompletes = !args.videoFails;
    sim.days = args.days;
    sim.racesPerDay = args.racesPerDay;
    sim.stay = args.stay;

    // Table problems show on stderr while the game loads, as for the other commands; the races
    // themselves only report errors.
    Game game(std::move(options));
    game.log().SetEchoLevel(LogLevel::Error);
    if (sim.stage && *sim.stage > game.data().LastStage()) {
        std::cerr << "flipride sim: --stage " << *sim.stage << " is beyond the last stage ("
                  << game.data().LastStage() << ")\n";
        return 2;
    }
    if (std::string problem = args.equip.empty() ? "" : EquipForSim(game.data(), args.equip);
        !problem.empty()) {
        std::cerr << "flipride sim: --equip: " << problem << "\n";
        return 2;
    }
    Simulator simulator(game, sim);

    std::vector<SimRaceResult> results;
    results.reserve(static_cast<size_t>(sim.races));
    for (int i = 0; i < sim.races; ++i) {
        results.push_back(simulator.RunRace());
        if (args.json) {
            std::cout << results.back().ToJson().dump() << "\n";
        } else {
            PrintText(results.back());
        }
        // Each race line as it happens, also into a pipe: whoever follows a long run sees it live.
        std::cout.flush();
    }
    // The process ends here, as an app that quits: it loses focus and saves the profile.
    game.OnApplicationFocus(false);
    int exitCode = 0;
    int givenUp = simulator.scene().gameManager().brokenRaces;
    for (const SimRaceResult& r : results) givenUp += r.frames >= sim.maxFramesPerRace ? 1 : 0;
    if (givenUp > 0) {
        std::cerr << "flipride sim: " << givenUp << " race(s) could not end and were given up\n";
        exitCode = 1;
    }
    if (!game.prefs().Commit()) {
        std::cerr << "flipride sim: the profile could not be saved; progress of this run is lost\n";
        exitCode = 1;
    }
    const nlohmann::json summary =
        Simulator::Summary(results, game, sim.days > 0 ? &simulator.daily() : nullptr);
    if (args.json) {
        std::cout << summary.dump() << "\n";
    } else {
        std::cout << "summary: " << summary.dump() << "\n";
    }
    return exitCode;
}

}  // namespace fr
