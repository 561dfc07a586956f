/*
 * Runs the commands and turns their outcome into an exit code. Playing, profile and config
 * commands open a Game through RestoreGame, so even the ones that only print restore or create a
 * profile and save it. The table check and the bundle commands work on files alone and never open
 * a Game. Serving is the one command that blocks: it polls until a signal handler raises the
 * shared stop flag or the server stops running.
 */
#include "app/cli/Commands.hpp"

#include "app/cli/SimCommand.hpp"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "app/net/BundleServer.hpp"
#include "app/platform/DataFolder.hpp"
#include "app/platform/DesktopGame.hpp"
#include "app/platform/DesktopStartup.hpp"
#include "game/data/TableBundle.hpp"
#include "game/data/TableChecker.hpp"

namespace fr {

namespace {

std::atomic<bool> gStopServing{false};  // set from the signal handler only
// A signal can interrupt the program at almost any point, so the handler only stores a flag and
// leaves the stopping to the loop in BundleServe.
void OnStopSignal(int) {
    gStopServing = true;
}

// Builds the desktop Game, which restores (or creates) the profile and saves it at once.
std::unique_ptr<Game> RestoreGame(const CommonOptions& common) {
    return std::make_unique<Game>(StartUp(common));
}

}  // namespace

int Play(const CommonOptions& common) {
    // Without a display: the bot rides one race headless on the player's profile (a new player's
    // first race is the tutorial), then the profile is shown.
    std::cout << "Flipride — a headless race on the profile in "
              << DesktopGameOptions(common).dataDir.string() << "\n";
    SimArgs race;
    race.races = 1;
    race.skill = 0.8f;
    race.tutorial = true;
    race.playerRun = true;
    // The race must return before the profile is opened below, so the summary is read after the
    // ride. A failed race ends here with its own code and prints no summary.
    if (const int code = RunSimCommand(race, common); code != 0) return code;
    auto game = RestoreGame(common);
    GameData& d = game->data();
    std::cout << "Flipride — profile in " << game->options().dataDir.string() << "\n"
              << "  player:    " << (d.PlayerName.empty() ? "(unnamed)" : d.PlayerName) << "\n"
              << "  coins:     " << d.coins << "\n"
              << "  diamonds:  " << d.Diamond << "\n"
              << "  stage:     " << d.CurrentStageLevel << " (races passed " << d.CurrentMapWinCount << ")\n"
              << "  equipped:  bike " << d.CurrentUseBikeId << ", rider " << d.CurrentUseRiderId << ", mark "
              << d.CurrentUseMarkId << ", turbo " << d.CurrentUseTurboId << ", action "
              << d.CurrentUseActionId << "\n"
              << "  owned:     " << d.HaveSkinList.size() << " items\n"
              << "  tutorial:  " << (d.isNoviceGuide == 1 ? "not finished" : "done") << "\n"
              << "  races:     " << d.GameCompletedTimes << " finished\n";
    return 0;
}

int ProfileShow(const CommonOptions& common) {
    auto game = RestoreGame(common);
    std::cout << game->data().ToJson().dump(2) << "\n";
    return 0;
}

int ConfigShow(const CommonOptions& common) {
    auto game = RestoreGame(common);
    game->Tick();  // the derived flight values are computed on the first frame
    std::cout << game->config().ToJson().dump(2) << "\n";
    return 0;
}

int TablesCheck(const CommonOptions& common, const std::optional<std::string>& path) {
    // A given path is used as it stands; the assets folder is resolved only without one.
    const std::filesystem::path target =
        path ? std::filesystem::path(*path) : ResolveAssetsFolder(common.assetsDir, common.argv0) / "tables";
    const auto problems = TableChecker::CheckFiles(target);
    for (const auto& problem : problems) std::cout << problem.ToString() << "\n";
    if (problems.empty()) {
        std::cout << "tables check: " << target.string() << ": no problems\n";
        return 0;
    }
    std::cerr << "tables check: " << problems.size() << " problem(s) in " << target.string() << "\n";
    return 1;
}

int BundleBuild(const std::string& dir, const std::string& output) {
    Log log;
    std::vector<TableProblem> problems;
    // Problems found while building do not stop the write that follows.
    TableBundle bundle = TableBundle::Build(dir, &problems);
    for (const auto& problem : problems) std::cerr << problem.ToString() << "\n";
    std::string error;
    if (!bundle.Write(output, &error)) {
        std::cerr << "bundle build: cannot write " << output << ": " << error << "\n";
        return 1;
    }
    std::cout << "bundle build: wrote " << output << "\n";
    // With two problems and a successful write, the bundle is on disk and the code is still 1, so
    // a caller can't take 1 to mean that no file was made.
    return problems.empty() ? 0 : 1;
}

int BundleServe(const CommonOptions& common, const BundleServeArgs& args) {
    (void)common;
    Log log;
    log.SetEchoLevel(LogLevel::Info);
    BundleServerOptions options;
    options.source = args.source;
    options.host = args.host;
    options.port = args.port;
    options.channel = args.channel;
    BundleServer server(options, log);
    if (!server.Start()) return 1;
    // Flushed at once, since the process then sits in the loop below and buffered text could stay
    // unseen.
    std::cout << "Serving " << args.source << " at " << server.BundleUrl() << " (Ctrl+C stops)" << std::endl;
    std::cout << "Festival pictures from " << server.PictureFolder().string() << " at "
              << server.PictureUrlPattern() << std::endl;
    // Installed once the server has started; until then Ctrl+C keeps its earlier effect. The loop
    // looks at the flag every 100 ms, so stopping can lag the signal by about that long.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    while (!gStopServing && server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}

}  // namespace fr
