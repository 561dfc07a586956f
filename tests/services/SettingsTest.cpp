/*
 * Checks how settings are put together from built-in values, the shipped default file, the
 * player's own file and command-line overrides, where a later source replaces single keys of an
 * earlier one. Each fixture test works in its own directory with an assets folder holding a
 * shipped file and a data folder that does not exist until something is written there. The tests
 * write the files they need, call Settings::Load or ReadFrom, and then look at both the resulting
 * values and the captured log, since a bad value must be reported while secrets must not appear.
 */
#include "game/services/Settings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads in binary so that two files can be compared byte for byte. A file that can't be opened
// gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, because SetUp() does not make the data folder.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Settings::Load reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class SettingsTest : public testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests don't see each other's files.
        root = fs::path(testing::TempDir()) /
               ("settings_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left; an old player file would turn a first
        // run into a later one.
        fs::remove_all(root);
        data = root / "data";
        assets = root / "assets";
        // The server differs from the built-in one, so a test can tell which of the two sources a
        // value came from.
        WriteText(assets / Settings::DefaultFileName,
                  R"({"contentServer": "https://tables.example.invalid", "channel": "none",
                      "adAppKey": "", "rewardedVideoOutcome": "complete", "rewardedVideoSeconds": 2})");
        log.SetCapture(true);
        log.SetEchoLevel(LogLevel::Error);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root, data, assets;
    Log log;
};

// The data folder doesn't exist yet, so Load has to create it and copy the shipped file unchanged.
// The server is usable, but the channel "none" by itself means no download.
TEST_F(SettingsTest, FirstRunUsesAndCopiesTheShippedDefaults) {
    const Settings settings = Settings::Load(data, assets, log);
    EXPECT_EQ(settings.contentServer, "https://tables.example.invalid");
    EXPECT_EQ(settings.rewardedVideoSeconds, 2.0f);
    EXPECT_FALSE(settings.DownloadsTables());
    EXPECT_EQ(ReadText(data / Settings::FileName), ReadText(assets / Settings::DefaultFileName));
}

// The file holds a // comment, which Load has to accept. The slash at the end of the server
// address must not be doubled in the bundle address.
TEST_F(SettingsTest, PlayerFileOverridesDefaultsKeyByKey) {
    WriteText(data / Settings::FileName, R"({
        // a designer's local server
        "contentServer": "http://127.0.0.1:8080/", "channel": "dev",
        "adAppKey": "k-123", "rewardedVideoOutcome": "skip"})");
    const Settings settings = Settings::Load(data, assets, log);
    EXPECT_EQ(settings.channel, "dev");
    EXPECT_EQ(settings.adAppKey, "k-123");
    EXPECT_EQ(settings.rewardedVideoOutcome, RewardedVideoOutcome::Skip);
    EXPECT_EQ(settings.rewardedVideoSeconds, 2.0f);  // from the shipped defaults
    EXPECT_TRUE(settings.DownloadsTables());
    EXPECT_EQ(settings.TableBundleUrl(), "http://127.0.0.1:8080/new/dev/tablebundle");
}

// The text breaks off after "dev", and nothing is taken from it: the channel falls back to the
// shipped "none" although its line was readable.
TEST_F(SettingsTest, BrokenFileIsReportedWithItsNameAndLeftAlone) {
    const std::string broken = R"({"channel": "dev",)";
    WriteText(data / Settings::FileName, broken);
    const Settings settings = Settings::Load(data, assets, log);
    EXPECT_EQ(settings.channel, "none");
    EXPECT_EQ(settings.contentServer, "https://tables.example.invalid");
    EXPECT_TRUE(log.Contains((data / Settings::FileName).string() + " is broken"));
    EXPECT_TRUE(log.Contains("parse error"));
    const auto& lines = log.Captured();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.find("is broken") != std::string::npos; }),
        1)
        << "the damage is reported once";
    EXPECT_EQ(ReadText(data / Settings::FileName), broken);  // the player's edit is not lost
}

// A server address that cannot be used stops the download instead of sending the channel's
// request to another host; a usable address given later (the command line) restores it.
TEST_F(SettingsTest, AnUnusableServerMeansNoDownload) {
    WriteText(data / Settings::FileName,
              R"({"contentServer": "ftp://tables.example.invalid", "channel": "dev"})");
    Settings settings = Settings::Load(data, assets, log);
    EXPECT_EQ(settings.channel, "dev");
    EXPECT_FALSE(settings.DownloadsTables());
    EXPECT_TRUE(log.Contains("no table download"));
    // An empty string means that the overrides were accepted. Changing only the channel leaves the
    // server unusable, so there is still no download until an address is given as well.
    EXPECT_EQ(settings.ApplyOverrides({.channel = "qa"}), "");
    EXPECT_FALSE(settings.DownloadsTables());
    EXPECT_EQ(settings.ApplyOverrides({.contentServer = "http://127.0.0.1:8080"}), "");
    EXPECT_TRUE(settings.DownloadsTables());
    EXPECT_EQ(settings.TableBundleUrl(), "http://127.0.0.1:8080/new/qa/tablebundle");

    // A usable address in the player's file over a broken shipped one downloads.
    WriteText(assets / Settings::DefaultFileName, R"({"contentServer": "nonsense", "channel": "none"})");
    WriteText(data / Settings::FileName,
              R"({"contentServer": "https://a.example.invalid", "channel": "dev"})");
    EXPECT_TRUE(Settings::Load(data, assets, log).DownloadsTables());
}

// With no shipped file, the built-in server is used and no player file is created, as there is
// nothing to copy.
TEST_F(SettingsTest, MissingDefaultsFallBackToBuiltInValues) {
    fs::remove(assets / Settings::DefaultFileName);
    const Settings settings = Settings::Load(data, assets, log);
    EXPECT_EQ(settings.contentServer, "https://content.example.invalid");
    EXPECT_EQ(settings.channel, "none");
    EXPECT_TRUE(log.Contains("is missing"));
    EXPECT_FALSE(fs::exists(data / Settings::FileName));
}

// Each entry fails for a different reason: a scheme that isn't allowed, path characters in a
// channel, a number where text belongs, an unknown word and a negative duration. One bad key
// doesn't stop the others, so the valid attribution key is still stored, and the misspelt "chanel"
// is reported as unknown.
TEST_F(SettingsTest, BadValuesKeepTheDefaultAndNeverShowASecret) {
    Settings settings;
    settings.ReadFrom(json{{"contentServer", "file:///etc"},
                           {"channel", "../../x"},
                           {"adAppKey", 42},
                           {"rewardedVideoOutcome", "maybe"},
                           {"rewardedVideoSeconds", -1},
                           {"attributionKey", "s3cr3t"},
                           {"chanel", "typo"}},
                      "test.json", log);
    const Settings defaults;
    EXPECT_EQ(settings.contentServer, defaults.contentServer);
    EXPECT_EQ(settings.channel, defaults.channel);
    EXPECT_EQ(settings.adAppKey, "");
    EXPECT_EQ(settings.rewardedVideoOutcome, RewardedVideoOutcome::Complete);
    EXPECT_EQ(settings.rewardedVideoSeconds, defaults.rewardedVideoSeconds);
    EXPECT_EQ(settings.attributionKey, "s3cr3t");
    // Each refused key must be named together with its file, so that the person editing can find
    // it.
    for (const char* key :
         {"contentServer", "channel", "adAppKey", "rewardedVideoOutcome", "rewardedVideoSeconds"})
        EXPECT_TRUE(log.Contains(std::string("\"") + key + "\" in test.json")) << key;
    EXPECT_TRUE(log.Contains("unknown setting \"chanel\""));
    EXPECT_FALSE(log.Contains("s3cr3t"));

    // A list at the top level is refused as a whole, with a message naming the file.
    settings.ReadFrom(json::array(), "list.json", log);
    EXPECT_TRUE(log.Contains("list.json must hold one JSON object"));
}

// The id is shown, but the two keys are hidden. Searching the whole dump catches a secret under
// whatever key it might appear. With false, ToJson gives the real values.
TEST_F(SettingsTest, DisplayFormRedactsSecrets) {
    Settings settings;
    settings.adAppId = "app-1";
    settings.adAppKey = "key-1";
    settings.attributionKey = "attr-1";
    const json shown = settings.ToJson(true);
    EXPECT_EQ(shown["adAppId"], "app-1");
    EXPECT_EQ(shown["rewardedVideoOutcome"], "complete");
    EXPECT_EQ(shown.dump().find("key-1"), std::string::npos);
    EXPECT_EQ(shown.dump().find("attr-1"), std::string::npos);
    EXPECT_EQ(settings.ToJson(false)["adAppKey"], "key-1");
    EXPECT_EQ(Settings().ToJson(true)["adAppKey"], "");  // nothing set, nothing to hide
}

TEST_F(SettingsTest, OverridesApplyOnlyWhenAllAreUsable) {
    Settings settings;
    EXPECT_EQ(settings.ApplyOverrides({.contentServer = "http://localhost:9000", .channel = "qa"}), "");
    EXPECT_EQ(settings.TableBundleUrl(), "http://localhost:9000/new/qa/tablebundle");

    // The server is usable, but the channel contains a slash. The error names the option at fault
    // and the server stays as it was, so a refused call leaves no half-applied settings.
    const std::string error = settings.ApplyOverrides({.contentServer = "http://other", .channel = "a/b"});
    EXPECT_NE(error.find("--channel"), std::string::npos);
    EXPECT_EQ(settings.contentServer, "http://localhost:9000");
    EXPECT_NE(settings.ApplyOverrides({.contentServer = "ftp://x"}).find("--content-server"),
              std::string::npos);
}

// Uses the real shipped file from the source tree, not the fixture's small one. An empty log shows
// that each of its keys is known and its value accepted; comparing the unredacted forms then shows
// that the values agree. Changing a default therefore means changing it in both places.
TEST(SettingsShippedDefaults, MatchTheBuiltInValues) {
    Log log;
    log.SetCapture(true);
    Settings settings;
    std::ifstream in(fs::path(FLIPRIDE_SOURCE_ASSETS) / Settings::DefaultFileName);
    ASSERT_TRUE(in) << "assets/settings.default.json is missing";
    // This parse call does not allow comments, so the shipped file has to be plain JSON, unlike
    // the player's.
    settings.ReadFrom(json::parse(in), "settings.default.json", log);
    EXPECT_TRUE(log.Captured().empty());
    EXPECT_EQ(settings.ToJson(false), Settings().ToJson(false));
}

}  // namespace
}  // namespace fr
