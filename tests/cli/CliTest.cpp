// Runs the real binary as a user would and looks at what it prints and leaves behind.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

// Starts the built program through the shell, then judges it by its exit code, its printed JSON
// and the files it leaves. The helper drops stderr, so what a test parses is standard output
// alone. Arguments go into the shell command as they stand, so quoting is up to the caller. State
// passes between two runs only through the data folder, so a test reuses a TempFolder to see
// stored data and takes a new one for a fresh start. The served-table tests also run a
// BundleServer inside the test process and stop it to force the program back to its cache.
CommandResult RunFlipride(const std::string& args) {
    return RunCommand(std::string(FLIPRIDE_BINARY) + " " + args + " 2>/dev/null");
}

TEST(Cli, ProfileShowOnAnEmptyFolderPrintsTheFirstStartProfileAndLeavesADatabase) {
    TempFolder data;
    const CommandResult run = RunFlipride("profile show --data-dir " + data.path().string());
    // Asserted rather than expected, because parsing the output of a failed run would throw and
    // hide the exit code.
    ASSERT_EQ(run.exitCode, 0);
    const auto profile = nlohmann::json::parse(run.out);
    EXPECT_EQ(profile["coins"], 100);
    EXPECT_EQ(profile["Diamond"], 0);
    EXPECT_EQ(profile["CurrentStageLevel"], 1);
    EXPECT_EQ(profile["isNoviceGuide"], 1);
    EXPECT_EQ(profile["NewUser"], 1);
    // JSON arrays compare element by element, so both the ids and their order must match.
    EXPECT_EQ(profile["HaveSkinList"], nlohmann::json::array({2, 11, 200, 300, 400}));
    for (const char* slot : {"CurrentUseBikeId", "CurrentUseRiderId", "CurrentUseMarkId", "CurrentUseTurboId",
                             "CurrentUseActionId"})
        EXPECT_TRUE(profile.contains(slot)) << slot;
    // Checked after the process has ended, so the database is really on disk for the second start
    // below.
    EXPECT_TRUE(std::filesystem::exists(data.path() / "prefs.sqlite3"));

    // A second start reads the same profile back from the database.
    const CommandResult again = RunFlipride("profile show --data-dir " + data.path().string());
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(again.out)["coins"], 100);
}

TEST(Cli, ConfigShowPrintsEveryMemberIncludingDerivedValues) {
    TempFolder data;
    const CommandResult run = RunFlipride("config show --data-dir " + data.path().string());
    ASSERT_EQ(run.exitCode, 0);
    const auto config = nlohmann::json::parse(run.out);
    // Only the presence of these members is checked, so retuning a table value does not break the
    // test.
    for (const char* member : {"touchRideSpeed", "lateralSpeed", "FramesPerRotation", "TimeCostToRotation360",
                               "GravityAbs", "MaxDistanceFromAIToPlayer", "AIRankingCoins"})
        EXPECT_TRUE(config.contains(member)) << member;
    EXPECT_GT(config["FramesPerRotation"].get<int>(), 0);
}

// Exit code 2 means the command line was refused. It differs from the 1 that the table check
// returns for bad data, so a script can tell the two apart.
TEST(Cli, UnknownCommandsAndFlagsPrintTheUsageAndExitWith2) {
    for (const char* args : {"frobnicate", "profile show --no-such-flag", "tables",
                             "config show --channel ../x", "config show --content-server ftp://host"}) {
        const CommandResult run = RunFlipride(args);
        EXPECT_EQ(run.exitCode, 2) << args;
    }
}

// Odd values are refused with a short message naming the flag, never taken silently or wrapped.
TEST(Cli, OddFlagValuesAreRefusedWithAShortMessage) {
    TempFolder data;
    const std::string dataDir = " --data-dir " + data.path().string();
    // The named text must appear in the first printed line. It is usually the flag, but for an
    // unknown page it is the page name the user typed.
    struct Case {
        std::string args;
        const char* named;
    };
    // Several values would look valid after a silent conversion. 4294967836 is 2^32 + 540 and
    // would wrap to 540 in 32 bits; -4294966336 would wrap to 960. 1e400 is beyond the range of a
    // double, the long seed is beyond 64 bits, and the quoted pair reaches the program as an empty
    // argument.
    const Case cases[] = {
        {"--frames 1e400" + dataDir, "--frames"},
        {"--size 4294967836x960" + dataDir, "--size"},
        {"--size 540x-4294966336" + dataDir, "--size"},
        {"--quit-on-page NoSuchPage --frames 1" + dataDir, "NoSuchPage"},
        {"sim --races 1 --seed 999999999999999999999999" + dataDir, "--seed"},
        {"sim --races 1 --seed -1" + dataDir, "--seed"},
        {"profile show --data-dir ''", "--data-dir"},
    };
    for (const auto& c : cases) {
        // This bypasses RunFlipride because that helper discards stderr, and here the error
        // message itself is under test.
        const CommandResult run = RunCommand(std::string(FLIPRIDE_BINARY) + " " + c.args + " 2>&1");
        EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.out;
        // Without a newline, find returns npos and substr takes the whole output, so a one-line
        // message still works.
        const std::string firstLine = run.out.substr(0, run.out.find('\n'));
        EXPECT_NE(firstLine.find(c.named), std::string::npos) << c.args << "\n" << run.out;
        EXPECT_LT(firstLine.size(), 200u) << c.args << "\n" << firstLine;
    }
}

TEST(Cli, TablesCheckPassesOnTheShippedTablesAndNamesABrokenReference) {
    const CommandResult shipped = RunFlipride("tables check " + (SourceAssets() / "tables").string());
    EXPECT_EQ(shipped.exitCode, 0) << shipped.out;

    // A damaged copy: one suit names an item that does not exist.
    TempFolder copy;
    // The damage goes into a copy, so the source tables stay intact for other tests.
    std::filesystem::copy(SourceAssets() / "tables", copy.path(), std::filesystem::copy_options::recursive);
    const auto suitFile = copy.path() / "Suit.json";
    nlohmann::json suits = nlohmann::json::parse(std::ifstream(suitFile));
    // Row 0 is changed next, so an empty list has to stop the test here.
    ASSERT_FALSE(suits["Entities"].empty());
    suits["Entities"][0]["riderID"] = 987654;
    // The temporary stream closes at the end of this statement, which flushes the file before the
    // child process reads it.
    std::ofstream(suitFile) << suits.dump();
    const CommandResult damaged = RunFlipride("tables check " + copy.path().string());
    EXPECT_EQ(damaged.exitCode, 1);
    // Both the field and the bad id must be printed on standard output, since stderr is dropped,
    // so that the broken row can be found.
    EXPECT_NE(damaged.out.find("riderID"), std::string::npos) << damaged.out;
    EXPECT_NE(damaged.out.find("987654"), std::string::npos) << damaged.out;
}

TEST(Cli, BundleBuildPacksTheTablesIntoOneDocument) {
    TempFolder out;
    const auto file = out.path() / "tablebundle";
    const CommandResult run =
        RunFlipride("bundle build " + (SourceAssets() / "tables").string() + " -o " + file.string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto bundle = nlohmann::json::parse(std::ifstream(file));
    // Each table sits under its own name at the top level, and the item table keeps its inner
    // Entities list.
    EXPECT_TRUE(bundle.contains("basics"));
    EXPECT_TRUE(bundle["item"].contains("Entities"));
}

}  // namespace
}  // namespace fr::test

#include "app/net/BundleServer.hpp"

namespace fr::test {
namespace {

// Rewrites the table file in place, changing the value of the rows whose key matches. A key that
// matches no row changes no value, so it must be spelt exactly as in the table.
void SetBasics(const std::filesystem::path& tables, const std::string& key, double value) {
    const auto file = tables / "basics.json";
    nlohmann::json basics = nlohmann::json::parse(std::ifstream(file));
    for (auto& row : basics["Entities"])
        if (row["key"] == key) row["value"] = value;
    std::ofstream(file) << basics.dump();
}

// The exit code is not looked at here; output that is not JSON makes the parse throw, which fails
// the calling test.
double TouchRideSpeed(const std::string& args) {
    const auto run = RunFlipride("config show " + args);
    return nlohmann::json::parse(run.out)["touchRideSpeed"].get<double>();
}

TEST(Cli, ConfigShowTakesTablesFromTheServedBundleThenFromTheCache) {
    TempFolder tables, data;
    std::filesystem::copy(SourceAssets() / "tables", tables.path(), std::filesystem::copy_options::recursive);
    SetBasics(tables.path(), "触屏车速", 1.25);
    Log log;
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The real number is
    // known only after Start, which is why the address is built afterwards.
    auto server = std::make_unique<BundleServer>(
        BundleServerOptions{.source = tables.path(), .host = "127.0.0.1", .port = 0, .channel = "test"}, log);
    ASSERT_TRUE(server->Start());
    const std::string args = "--data-dir " + data.path().string() +
                             " --content-server http://127.0.0.1:" + std::to_string(server->port()) +
                             " --channel test";
    EXPECT_NEAR(TouchRideSpeed(args), 1.25, 1e-6);

    // The server offers a bundle for a newer app: refused, the cached one stays.
    SetBasics(tables.path(), "最小版本号", 9.0);
    // The speed changes along with the version so the result shows which bundle was used: 1.5
    // would mean the newer one was accepted, 1.25 means the cached one stayed.
    SetBasics(tables.path(), "触屏车速", 1.5);
    EXPECT_NEAR(TouchRideSpeed(args), 1.25, 1e-6);

    // No server at all: the cache again.
    server->Stop();
    server.reset();
    EXPECT_NEAR(TouchRideSpeed(args), 1.25, 1e-6);
}

}  // namespace
}  // namespace fr::test

namespace fr::test {
namespace {

// The frames of the first race of a one-race simulation, which follow the stage's track length.
int FirstRaceFrames(const std::string& args) {
    // Seed, skill and stage are fixed, so a change in the frame count comes from the tables that
    // the arguments select.
    const auto run = RunFlipride("sim --races 1 --seed 5 --skill 1.0 --stage 1 --json " + args);
    // An EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_EQ(run.exitCode, 0) << args;
    std::istringstream lines(run.out);
    std::string first;
    std::getline(lines, first);
    return nlohmann::json::parse(first, nullptr, false).value("frames", -1);
}

TEST(Cli, SimTakesTablesFromTheServedBundleThenFromTheCache) {
    TempFolder tables, data, plain;
    std::filesystem::copy(SourceAssets() / "tables", tables.path(), std::filesystem::copy_options::recursive);
    const auto stageFile = tables.path() / "stage.json";
    nlohmann::json stages = nlohmann::json::parse(std::ifstream(stageFile));
    // The helper plays stage 1, so halving this row must shorten the race it measures.
    stages["Entities"][0]["mapLength"] = stages["Entities"][0]["mapLength"].get<int>() / 2;
    std::ofstream(stageFile) << stages.dump();
    Log log;
    auto server = std::make_unique<BundleServer>(
        BundleServerOptions{.source = tables.path(), .host = "127.0.0.1", .port = 0, .channel = "test"}, log);
    ASSERT_TRUE(server->Start());
    const std::string args = "--data-dir " + data.path().string() +
                             " --content-server http://127.0.0.1:" + std::to_string(server->port()) +
                             " --channel test";

    // The baseline runs in its own folder, so it neither sees nor disturbs the cache in the data
    // folder.
    const int builtIn = FirstRaceFrames("--data-dir " + plain.path().string());
    const int served = FirstRaceFrames(args);
    ASSERT_GT(builtIn, 0);
    // Three quarters lies midway between full and half length. If the built-in race took 2000
    // frames the limit would be 1500, which leaves room for a race whose time does not halve
    // exactly with its track.
    EXPECT_LT(served, builtIn * 3 / 4) << "the served half-length track was not used";

    // No server: the cached bundle; channel "none": the built-in tables, cache or not.
    server->Stop();
    server.reset();
    TempFolder again;
    // The copy carries the cached bundle along, so the last check proves that channel "none"
    // ignores a cache that is present. It is made before the next run can change the data folder.
    std::filesystem::copy(data.path(), again.path(), std::filesystem::copy_options::recursive);
    EXPECT_LT(FirstRaceFrames(args), builtIn * 3 / 4) << "the cached half-length track was not used";
    EXPECT_GT(FirstRaceFrames("--data-dir " + again.path().string() + " --channel none"), builtIn * 3 / 4);
}

TEST(Cli, SimPrintsOneLinePerRaceAndASummaryTheSameForTheSameSeed) {
    // Separate folders give both runs the same empty start; a shared one could let the first run's
    // stored progress alter the second.
    TempFolder first, second;
    const auto a = RunFlipride("sim --races 2 --seed 7 --json --data-dir " + first.path().string());
    const auto b = RunFlipride("sim --races 2 --seed 7 --json --data-dir " + second.path().string());
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.out, b.out);
    std::istringstream lines(a.out);
    std::vector<nlohmann::json> objects;
    for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
    // Two races and one closing summary make three lines.
    ASSERT_EQ(objects.size(), 3u);
    for (const char* key : {"race", "stage", "reward_level", "place", "finished", "frames", "coins",
                            "diamonds", "spins", "knockouts", "crashes", "revives", "rainbow"})
        EXPECT_TRUE(objects[0].contains(key)) << key;
    EXPECT_EQ(objects[2]["summary"], true);
    EXPECT_EQ(RunFlipride("sim --races 0").exitCode, 2);
}

}  // namespace
}  // namespace fr::test
