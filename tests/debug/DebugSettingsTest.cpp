// The debug settings file: absent, valid (code and Chinese names, comments), broken, wrong types,
// unknown keys and the master switch.
#include "game/debug/DebugSettings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.hpp"
#include "support/GameFixture.hpp"

namespace fr {
namespace {

// Writes JSON text to debug.json in a temporary folder, loads it, and checks the resulting
// DebugConfig together with what the load wrote to the log. gtest builds a new fixture object for
// each test, so tests share neither folder nor log. Within one test both persist: a second
// LoadText overwrites the file, while log lines pile up until ClearCaptured. The cases rest on one
// split: a file that cannot be read as an object is dropped whole, while a bad key inside a good
// file costs only that key.
class DebugSettingsTest : public ::testing::Test {
  protected:
    // Capture goes on before any load, because the checks read the log back through Contains.
    DebugSettingsTest() { log.SetCapture(true); }

    DebugConfig LoadText(const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load opens the file.
        std::ofstream(folder.path() / "debug.json") << text;
        return DebugSettings::Load(folder.path(), log);
    }

    test::TempFolder folder;
    Log log;
};

TEST_F(DebugSettingsTest, NoFileLeavesEverythingOffAndSaysNothing) {
    // LoadText would create the file, so this test calls the loader directly on the folder.
    const DebugConfig c = LoadDebugConfig(folder.path(), log);
    EXPECT_FALSE(c.DebugOn);
    EXPECT_FALSE(c.ToolsShown());
    EXPECT_FALSE(c.QuickEnd);
    EXPECT_EQ(c.AtLeastFlyRotationTimes, 0);
    EXPECT_FLOAT_EQ(c.UpdateInterval, 0.5f);
    EXPECT_FALSE(log.Contains("debug:"));
}

TEST_F(DebugSettingsTest, AValidFileSwitchesTheToolsAndTheNamedFlagsOn) {
    const DebugConfig c = LoadText(R"({
        // a developer's note
        "QuickEnd": true, "MustRate": true, "MustFlyPerfect": true, "MustResist": true,
        "AtLeastFlyRotationTimes": 2, "UpdateInterval": 1.5, "debugLuckyBox": true,
        "玩家三倍速": true, "空中最多转一圈": true, "无限签到": true, "SignFromZero": true,
        "IsDebugTLActivity": false
    })");
    // DebugOn is no key in the text above; it follows from the file having loaded.
    EXPECT_TRUE(c.DebugOn);
    EXPECT_TRUE(c.ToolsShown());
    EXPECT_TRUE(c.QuickEnd);
    EXPECT_TRUE(c.MustRate);
    EXPECT_TRUE(c.MustFlyPerfect);
    EXPECT_TRUE(c.MustResist);
    EXPECT_EQ(c.AtLeastFlyRotationTimes, 2);
    EXPECT_FLOAT_EQ(c.UpdateInterval, 1.5f);
    EXPECT_TRUE(c.debugLuckyBox);
    // The three Chinese keys land in fields with English names: 玩家三倍速 here, 空中最多转一圈 in
    // AtMostOneSpin and 无限签到 in SignNoLimit.
    EXPECT_TRUE(c.PlayerTripleSpeed);
    EXPECT_TRUE(c.AtMostOneSpin);
    EXPECT_TRUE(c.SignNoLimit);
    EXPECT_TRUE(c.SignFromZero);
    EXPECT_FALSE(c.IsDebugTLActivity);
    EXPECT_FALSE(c.MustJump);
    EXPECT_FALSE(log.Contains("ignored"));
    // An empty object is a valid file too: the tools show with every flag off.
    const DebugConfig empty = LoadText("{}");
    EXPECT_TRUE(empty.ToolsShown());
    EXPECT_FALSE(empty.QuickEnd);
}

TEST_F(DebugSettingsTest, ABrokenFileIsReportedAndIgnoredWhole) {
    // The array and the bare true are well-formed JSON, yet they count as broken too: the top
    // level has to be an object. In the first case QuickEnd precedes the break and still must not
    // take effect.
    const char* cases[] = {"{\"QuickEnd\": true,", "not json at all", "[\"QuickEnd\"]", "true", ""};
    for (const char* text : cases) {
        // Without this, the report of an earlier case would satisfy the log checks of a later one.
        log.ClearCaptured();
        const DebugConfig c = LoadText(text);
        EXPECT_FALSE(c.DebugOn) << text;
        EXPECT_FALSE(c.QuickEnd) << text;
        EXPECT_TRUE(log.Contains("debug.json")) << text;
        EXPECT_TRUE(log.Contains("every debug switch stays off")) << text;
    }
}

TEST_F(DebugSettingsTest, AWrongTypeOrUnknownKeyIsReportedAndSkippedTheRestApplies) {
    struct Case {
        const char* text;
        const char* reported;  // the key named in the log line
    };
    // Each row pairs one bad key with a good MustRate. A flag takes neither text nor the number 1;
    // the rotation count refuses 1.5, -1 and the whole but too large 1e9; the interval refuses 0.
    // The expected key keeps its quotes, so it matches only as a complete name.
    const Case cases[] = {
        {R"({"QuickEnd": "yes", "MustRate": true})", "\"QuickEnd\""},
        {R"({"QuickEnd": 1, "MustRate": true})", "\"QuickEnd\""},
        {R"({"AtLeastFlyRotationTimes": 1.5, "MustRate": true})", "\"AtLeastFlyRotationTimes\""},
        {R"({"AtLeastFlyRotationTimes": -1, "MustRate": true})", "\"AtLeastFlyRotationTimes\""},
        {R"({"AtLeastFlyRotationTimes": 1e9, "MustRate": true})", "\"AtLeastFlyRotationTimes\""},
        {R"({"UpdateInterval": 0, "MustRate": true})", "\"UpdateInterval\""},
        {R"({"UpdateInterval": "fast", "MustRate": true})", "\"UpdateInterval\""},
        {R"({"QuikEnd": true, "MustRate": true})", "\"QuikEnd\""},
        {R"({"玩家四倍速": true, "MustRate": true})", "\"玩家四倍速\""},
    };
    for (const Case& c : cases) {
        log.ClearCaptured();
        const DebugConfig config = LoadText(c.text);
        EXPECT_TRUE(config.DebugOn) << c.text;
        EXPECT_TRUE(config.MustRate) << c.text;
        EXPECT_FALSE(config.QuickEnd) << c.text;
        // A refused number leaves the default instead of being rounded or clamped: 1.5 gives 0,
        // not 1.
        EXPECT_EQ(config.AtLeastFlyRotationTimes, 0) << c.text;
        EXPECT_FLOAT_EQ(config.UpdateInterval, 0.5f) << c.text;
        EXPECT_TRUE(log.Contains(c.reported)) << c.text;
        EXPECT_TRUE(log.Contains("debug.json")) << c.text;
    }
}

TEST_F(DebugSettingsTest, CloseDebugClearsEveryOtherFlagAndHidesTheTools) {
    // CloseDebug stands last in the text, so its clearing has to reach keys that come before it.
    const DebugConfig c = LoadText(R"({"QuickEnd": true, "玩家三倍速": true, "AtLeastFlyRotationTimes": 3,
                                       "debugLuckyBox": true, "CloseDebug": true})");
    EXPECT_TRUE(c.CloseDebug);
    EXPECT_FALSE(c.ToolsShown());
    EXPECT_FALSE(c.QuickEnd);
    EXPECT_FALSE(c.PlayerTripleSpeed);
    EXPECT_FALSE(c.debugLuckyBox);
    EXPECT_EQ(c.AtLeastFlyRotationTimes, 0);
    // Off again, the flags are back.
    EXPECT_TRUE(LoadText(R"({"QuickEnd": true, "CloseDebug": false})").QuickEnd);
}

TEST_F(DebugSettingsTest, TheSampleFileDocumentsOnlyKeysTheGameAccepts) {
    std::ifstream in(test::SourceAssets() / "debug.example.json");
    // Going on without the sample would load empty text, which is reported as a broken file and
    // would hide the real cause.
    ASSERT_TRUE(in);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const DebugConfig c = LoadText(text);
    EXPECT_TRUE(c.ToolsShown());
    EXPECT_FALSE(log.Contains("ignored")) << "every documented key is read";
    EXPECT_FALSE(log.Contains("broken"));
}

}  // namespace
}  // namespace fr
