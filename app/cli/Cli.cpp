/*
 * Turns the command line into a single call to a command handler and hands back that handler's
 * result as the return value. Options are first bound to local argument structs, then the parse
 * fills those structs, then the shared folder, channel and server values are checked, and only
 * after that is a handler chosen. The shared options travel in one CommonOptions object, which
 * most handlers receive beside their own arguments. Bad usage found at either the parse or the
 * later checks prints a message and the help text to stderr and returns 2 before any handler runs.
 */
#include "app/cli/Cli.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>

#include "app/cli/Commands.hpp"
#include "app/cli/CommonOptions.hpp"
#include "app/cli/PlayCommand.hpp"
#include "app/cli/SimCommand.hpp"
#include "game/services/Settings.hpp"

namespace fr {

namespace {

// The parser keeps references to these fields, so `common` has to outlive the parse. A flag that
// is not given leaves its field unset, which the later checks tell apart from an empty value.
void AddCommonOptions(CLI::App& app, CommonOptions& common) {
    app.add_option("--data-dir", common.dataDir, "Data folder (profile, cache, analytics)");
    app.add_option("--assets", common.assetsDir, "Assets folder (tables, prefabs, localization)");
    app.add_option("--content-server", common.contentServer, "Content-server base address");
    app.add_option("--channel", common.channel, "Distribution channel (\"none\" = built-in tables)");
}

// A seed is a whole number of 64 bits: a longer one is refused rather than cut to the largest.
CLI::Validator SeedText() {
    // A validator accepts by returning an empty string; any other text is the error message, which
    // reaches the user through the ParseError branch in RunCli.
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            unsigned long long value = 0;
            const char* end = text.data() + text.size();
            // from_chars takes no leading space or sign, so " 5", "+5" and "-5" all fail. It stops
            // at the first non-digit, which is why `ptr` is compared with `end`: "12x" parses as
            // 12 but leaves `ptr` on the x. 18446744073709551616, one above the largest value,
            // comes back with an out-of-range error.
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (text.empty() || ec != std::errc() || ptr != end)
                return "expected a whole number from 0 to " +
                       std::to_string(std::numeric_limits<unsigned long long>::max()) + " (got \"" +
                       text.substr(0, 40) + "\")";
            return {};
        },
        "SEED");
}

// An empty folder name would silently mean the current folder.
std::string EmptyFolderFlag(const CommonOptions& common) {
    // An absent option passes; only one given with an empty value is named. When both are empty,
    // --data-dir is the one reported.
    if (common.dataDir && common.dataDir->empty()) return "--data-dir";
    if (common.assetsDir && common.assetsDir->empty()) return "--assets";
    return {};
}

}  // namespace

// Options hold references to the locals declared along the way, so each must stay in this scope
// until app.parse() has returned.
int RunCli(int argc, char** argv) {
    CommonOptions common;
    // With argc at 0 there is no program name to read, so argv0 becomes null and its users must
    // allow for that.
    common.argv0 = argc > 0 ? argv[0] : nullptr;

    CLI::App app{"Flipride: a motorbike stunt-racing game", "flipride"};
    // Subcommands copy this setting from their parent when they are created, so it has to come
    // before the first add_subcommand().
    app.fallthrough();  // the common flags may come after the command too
    AddCommonOptions(app, common);

    // Playing in the window is what the binary does without a command.
    PlayArgs playArgs;
    app.add_flag("--autoplay", playArgs.autoplay, "Let the bot ride instead of the mouse");
    app.add_flag("--no-vsync", playArgs.noVsync,
                 "Render as fast as possible instead of at the display's rate");
    // Zero and negative counts are refused at the parse. At 60 frames a second, 600 quits after 10
    // seconds of game time.
    app.add_option("--frames", playArgs.frames, "Quit after this many game frames (60 a second of game time)")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    app.add_option("--screenshot", playArgs.screenshot, "Write the last frame to this PNG file");
    app.add_option(
        "--quit-on-page", playArgs.quitOnPage,
        "Quit 2.5 s after this page (e.g. ResultUI) first shows; with --screenshot, a picture of it");
    app.add_flag("--quit-on-knockout", playArgs.quitOnKnockout,
                 "Quit a moment after the player first knocks a rider down; with --screenshot, a "
                 "picture of it");
    app.add_option("--graphics-level", playArgs.graphicsLevel,
                   "Graphics level instead of this machine's rating")
        ->check(CLI::IsMember({"low", "middle", "high"}));
    app.add_flag("--stats", playArgs.stats,
                 "Print one JSON line of start-up, frame-time and memory figures at exit");
    app.add_option("--width", playArgs.width, "Window width in pixels (default 540)");
    app.add_option("--height", playArgs.height, "Window height in pixels (default 960)");
    app.add_option("--size", playArgs.size, "Window size as WIDTHxHEIGHT (default 540x960)");

    auto* profile = app.add_subcommand("profile", "The saved player profile");
    profile->add_subcommand("show", "Print the restored profile as one JSON object");
    // Exactly one subcommand must follow, so a bare `profile` is a usage error and returns 2.
    profile->require_subcommand(1);

    auto* config = app.add_subcommand("config", "The tuning configuration");
    config->add_subcommand("show", "Print every tuning value as one JSON object");
    config->require_subcommand(1);

    auto* tables = app.add_subcommand("tables", "The catalogue tables");
    auto* check = tables->add_subcommand("check", "Validate the catalogue; one line per problem");
    std::optional<std::string> checkPath;
    check->add_option("path", checkPath, "Tables folder or bundle file (default: the shipped tables)");
    tables->require_subcommand(1);

    auto* bundle = app.add_subcommand("bundle", "The downloadable table bundle");
    auto* build = bundle->add_subcommand("build", "Pack a tables folder into one bundle file");
    std::string buildDir, buildOut;
    build->add_option("dir", buildDir, "Tables folder")->required();
    build->add_option("-o,--output", buildOut, "Bundle file to write")->required();
    auto* serve =
        bundle->add_subcommand("serve", "Serve a bundle for the game at /new/{channel}/tablebundle");
    BundleServeArgs serveArgs;
    serve->add_option("source", serveArgs.source, "Tables folder or bundle file")->required();
    serve->add_option("--port", serveArgs.port, "Port (default 8080)");
    serve->add_option("--host", serveArgs.host, "Address to bind (default 127.0.0.1)");
    // Separate from the common --channel: after `serve` this one takes the value, before the
    // command the common one does. `--channel a bundle serve src --channel b` leaves a in `common`
    // and b in `serveArgs`.
    serve->add_option("--channel", serveArgs.channel, "Channel in the served path (default \"test\")");
    bundle->require_subcommand(1);

    auto* sim = app.add_subcommand("sim", "Play whole races headless with the bot and print the results");
    SimArgs simArgs;
    sim->add_option("--races", simArgs.races, "Races to play")->check(CLI::Range(1, 100000));
    sim->add_option("--seed", simArgs.seed, "Seed: the same seed plays the same races")->check(SeedText());
    sim->add_option("--stage", simArgs.stage, "Stage to start from")->check(CLI::Range(1, 100000));
    sim->add_option("--skill", simArgs.skill, "Bot skill, 0 (clumsy) to 1 (sharp)")
        ->check(CLI::Range(0.0, 1.0));
    sim->add_flag("--json", simArgs.json, "One JSON object per race, then a summary object");
    sim->add_flag("--tutorial", simArgs.tutorial, "Start from a new profile: the first race is the tutorial");
    sim->add_option("--revive", simArgs.revive, "Answer to a revive offer")
        ->check(CLI::IsMember({"accept", "free", "decline"}));
    sim->add_flag("--video-fails", simArgs.videoFails, "Rewarded videos for paid revives do not complete");
    sim->add_option("--days", simArgs.days,
                    "Game days to play: each starts with a sign-in, ends with quest claims")
        ->check(CLI::Range(1, 100000));
    // The delimiter splits one argument into several entries: `--equip a,b` gives a and b.
    sim->add_option("--equip", simArgs.equip,
                    "Item ids to own and wear, comma-separated (a suit: its pieces)")
        ->delimiter(',');
    sim->add_option("--races-per-day", simArgs.racesPerDay, "Races in each game day (with --days)")
        ->check(CLI::Range(1, 100000));
    sim->add_flag("--stay", simArgs.stay,
                  "Play every race on the starting stage: its progress is set back after each race");

    try {
        // Help requests arrive as exceptions derived from ParseError, so their handlers must stay
        // ahead of the general one; otherwise --help would be reported as an error with code 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "flipride: " << e.what() << "\n\n" << app.help();
        return 2;
    }

    // These checks sit ahead of the dispatch, so they apply to whichever command was chosen, even
    // one that does not use the value.
    if (const std::string flag = EmptyFolderFlag(common); !flag.empty()) {
        std::cerr << "flipride: " << flag << ": expected a folder, got an empty name\n\n" << app.help();
        return 2;
    }
    // The channel becomes part of a download path and the server an address: refuse odd values here
    // rather than let them reach the network.
    if (common.channel && !Settings::IsValidChannel(*common.channel)) {
        std::cerr << "flipride: --channel: \"" << *common.channel
                  << "\" is not a channel name (letters, digits, '-', '_' or '.')\n\n"
                  << app.help();
        return 2;
    }
    if (common.contentServer && !Settings::IsValidServer(*common.contentServer)) {
        std::cerr << "flipride: --content-server: expected an http:// or https:// address\n\n" << app.help();
        return 2;
    }

    if (sim->parsed()) return RunSimCommand(simArgs, common);
    // `show` is the only subcommand of `profile`, and one is required, so testing the parent is
    // enough here and for `config`. A second subcommand would need its own test, as `build` and
    // `serve` have.
    if (profile->parsed()) return ProfileShow(common);
    if (config->parsed()) return ConfigShow(common);
    if (check->parsed()) return TablesCheck(common, checkPath);
    if (build->parsed()) return BundleBuild(buildDir, buildOut);
    if (serve->parsed()) return BundleServe(common, serveArgs);
    // Reached when none of the commands above was parsed.
    return RunPlayCommand(playArgs, common);
}

}  // namespace fr
