/*
 * Turns tuning rows into GameConfig fields and checks both the loaded values and those derived
 * from them. The first tests build small catalogues in memory, pass them to Load with a steering
 * sensitivity, and use a capturing log to see that missing or unusable rows are reported. Load
 * runs before ComputeDerived wherever both are used, because the spin and gravity results are
 * worked out from loaded numbers. The last group reads the table files from the asset folder
 * instead, compares them with the config, and simulates jumps to see that the numbers still give a
 * playable race.
 */
#include "game/riders/GameConfig.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "game/data/Catalogue.hpp"

namespace fr {
namespace {

// A catalogue holding the given tuning rows only.
Catalogue MakeCatalogue(const std::vector<std::pair<std::string, float>>& basics,
                        const std::vector<std::pair<std::string, float>>& ai = {}) {
    Catalogue catalogue;
    std::vector<BasicsEntity> basicRows;
    // Row ids follow the order of the list, starting at 1, since the size is read before the row
    // is added. A key left out of the list has no row at all, which is how the tests below reach
    // the fallback values.
    for (const auto& [key, value] : basics)
        basicRows.push_back({static_cast<int>(basicRows.size()) + 1, key, value});
    std::vector<AIEntity> aiRows;
    for (const auto& [key, value] : ai) aiRows.push_back({static_cast<int>(aiRows.size()) + 1, key, value});
    catalogue.SetBasics(std::move(basicRows));
    catalogue.SetAIConfig(std::move(aiRows));
    return catalogue;
}

// Every key the config reads, all set to the same value.
Catalogue EveryKeyAt(float value) {
    std::vector<std::pair<std::string, float>> basics, ai;
    // The key lists come from GameConfig itself, so a key added there is covered here without
    // touching this helper.
    for (const std::string& key : GameConfig::BasicsKeys()) basics.emplace_back(key, value);
    for (const std::string& key : GameConfig::AIConfigKeys()) ai.emplace_back(key, value);
    return MakeCatalogue(basics, ai);
}

// Integer members that drop the fraction; every other integer member is rounded down.
const std::set<std::string> kTruncatedMembers = {
    "AITimesToResistPlayer", "AIMaxCoins",    "AIMinCoins",       "AIMaxDiamonds",
    "AIMinDiamonds",         "ad_goldReward", "ad_diamondReward", "tutorialTrialSkinId",
    "firstStageTrialSkinId", "discount_Id1",  "discount_Id2",     "discount_E_Date"};
// Integer members that are not loaded at all.
const std::set<std::string> kUnloadedInts = {"FramePerSeconds", "FramesPerRotation"};

// The gain is interpolated between the two limits: 40 + 0.5 * (100 - 40) = 70. Sensitivities
// outside 0 to 1 are clamped, so -3 gives 40 and 7 gives 100, and NaN falls to the lower limit
// instead of spreading into the speed.
TEST(GameConfigTest, SensitivityPicksTheSteeringGainBetweenTheLimits) {
    const Catalogue catalogue = MakeCatalogue({{"左右移动速度上限", 100.0f}, {"左右移动速度下限", 40.0f}});
    struct Case {
        float sensitivity;
        float expected;
    };
    for (const Case c : {Case{0.0f, 40.0f}, Case{1.0f, 100.0f}, Case{0.5f, 70.0f}, Case{-3.0f, 40.0f},
                         Case{7.0f, 100.0f}, Case{std::nanf(""), 40.0f}}) {
        GameConfig config;
        config.Load(catalogue, c.sensitivity);
        EXPECT_FLOAT_EQ(config.lateralSpeed, c.expected) << "sensitivity " << c.sensitivity;
    }
    GameConfig config;
    config.Load(catalogue, 0.0f);
    // Changing the sensitivity later reuses the limits already loaded, with no second Load: 40 +
    // 0.25 * 60 = 55.
    config.SetSensitivity(0.25f);
    EXPECT_FLOAT_EQ(config.lateralSpeed, 55.0f);
}

// A turn takes 360 / spin frames, rounded up so that it is complete: 360 / 8 is exactly 45, while
// 360 / 7 = 51.4 becomes 52. Seconds are those whole frames over 60, not the exact quotient.
// Gravity goes from per frame to per second squared and loses its sign: 0.01 * 60 * 60 = 36.
TEST(GameConfigTest, DerivedFlightValuesFollowTheSpinSpeedAndGravity) {
    struct Case {
        float spin;
        int frames;
        float seconds;
    };
    for (const Case c :
         {Case{8.0f, 45, 0.75f}, Case{7.0f, 52, 52.0f / 60.0f}, Case{360.0f, 1, 1.0f / 60.0f}}) {
        GameConfig config;
        config.Load(MakeCatalogue({{"触屏特技转速", c.spin}, {"重力加速度", -0.01f}}), 0.5f);
        config.ComputeDerived();
        EXPECT_EQ(config.FramesPerRotation, c.frames) << "spin " << c.spin;
        EXPECT_FLOAT_EQ(config.TimeCostToRotation360, c.seconds) << "spin " << c.spin;
        EXPECT_FLOAT_EQ(config.GravityAbs, 36.0f);
    }
}

// With a spin of 0 no frame count exists, so the field keeps its initial 45 and the log names the
// member at fault. The speed is set directly, without Load, to isolate ComputeDerived.
TEST(GameConfigTest, SpinSpeedThatNeverCompletesATurnIsReportedNotDividedBy) {
    Log log;
    log.SetCapture(true);
    log.SetEchoLevel(LogLevel::Error);
    GameConfig config(log);
    config.touchSpinSpeed = 0.0f;
    config.ComputeDerived();
    EXPECT_EQ(config.FramesPerRotation, 45);
    EXPECT_TRUE(log.Contains("touchSpinSpeed"));
}

// The switch is an exact comparison with 1, not a test for non-zero: 2 and -1 leave it off, and so
// does 0.99.
TEST(GameConfigTest, FestivalSwitchIsOnOnlyForExactlyOne) {
    for (const auto& [value, expected] : std::vector<std::pair<float, bool>>{
             {0.99f, false}, {2.0f, false}, {0.0f, false}, {1.0f, true}, {-1.0f, false}}) {
        GameConfig config;
        config.Load(MakeCatalogue({{"FestivaIActivitySW", value}}), 0.5f);
        EXPECT_EQ(config.FestivaIActivitySW, expected) << "value " << value;
    }
}

// Load order matters here. The distance is computed while the ride speed still has its initial 20,
// giving 2 * (50 - 20) = 60; with the freshly loaded 35 it would be 30. Reordering the reads
// inside Load would change the AI's catch-up behaviour.
TEST(GameConfigTest, CatchUpDistanceUsesTheRideSpeedBeforeItIsLoaded) {
    GameConfig config;
    config.Load(MakeCatalogue({{"触屏车速", 35.0f}},
                              {{"MaxTimeDistanceFromAIToPlayer", 2.0f}, {"AISpeedQuick", 50.0f}}),
                0.5f);
    EXPECT_FLOAT_EQ(config.touchRideSpeed, 35.0f);
    EXPECT_FLOAT_EQ(config.MaxDistanceFromAIToPlayer, 2.0f * (50.0f - 20.0f));
    EXPECT_FLOAT_EQ(config.AIJudegOperationDistance, 20.0f);
}

TEST(GameConfigTest, TrackSampleScaleOfZeroOrLessBecomesOne) {
    for (const auto& [value, expected] :
         std::vector<std::pair<float, float>>{{-1.0f, 1.0f}, {0.0f, 1.0f}, {3.5f, 3.5f}, {0.25f, 0.25f}}) {
        GameConfig config;
        config.Load(MakeCatalogue({{"地图简单关卡长度比例", value}}), 0.5f);
        EXPECT_FLOAT_EQ(config.mapSampleScale, expected) << "value " << value;
    }
    // A missing row is a different case from a row of 0: the field keeps its initial 2 and is not
    // replaced by 1.
    GameConfig absent;
    absent.Load(MakeCatalogue({}), 0.5f);
    EXPECT_FLOAT_EQ(absent.mapSampleScale, 2.0f);
}

// Two loads are needed to tell the roundings apart. 2.9 becomes 2 either way, but -0.5 becomes -1
// when rounded down and 0 when truncated. Walking the JSON instead of naming fields brings new
// integer members into the check on their own.
TEST(GameConfigTest, IntegerMembersRoundDownOrTruncateAsMarked) {
    GameConfig positive;
    positive.Load(EveryKeyAt(2.9f), 0.5f);
    GameConfig negative;
    negative.Load(EveryKeyAt(-0.5f), 0.5f);
    const nlohmann::json up = positive.ToJson();
    const nlohmann::json down = negative.ToJson();
    int checked = 0;
    for (const auto& [name, value] : up.items()) {
        // These two keep their own values whatever the rows say, so they would fail the comparison
        // with 2.
        if (kUnloadedInts.count(name)) continue;
        if (value.is_array()) {
            for (size_t i = 0; i < value.size(); ++i) {
                EXPECT_EQ(value[i], 2) << name << "[" << i << "]";
                EXPECT_EQ(down[name][i], 0) << name << "[" << i << "] truncates";
            }
            checked += 2;
            continue;
        }
        // Floats and booleans carry no rounding rule and are passed over.
        if (!value.is_number_integer()) continue;
        EXPECT_EQ(value, 2) << name;
        EXPECT_EQ(down[name], kTruncatedMembers.count(name) ? 0 : -1) << name;
        ++checked;
    }
    // 41 plain integers plus the two ranking arrays; a new integer member must be classified above.
    EXPECT_EQ(checked, 43);
}

TEST(GameConfigTest, AbsentKeysKeepTheInitialValuesAndAreReported) {
    Log log;
    log.SetCapture(true);
    log.SetEchoLevel(LogLevel::Error);
    GameConfig loaded(log);
    // The 7s must vanish even though two of the three ranking keys are absent: the result is {0,
    // 120, 0}, not {7, 120, 7}.
    loaded.AIRankingCoins = {7, 7, 7};  // a fresh load starts the ranking rewards from zero
    loaded.Load(MakeCatalogue({}, {{"第二名AI金币数", 120.0f}}), 0.5f);

    nlohmann::json expected = GameConfig{}.ToJson();
    expected["AIRankingCoins"] = {0, 120, 0};
    // Derived distances are computed even when their inputs have no rows, here from the initial
    // values: 3 * (65 - 20) = 135.
    expected["MaxDistanceFromAIToPlayer"] = 3.0f * (65.0f - 20.0f);
    expected["AIJudegOperationDistance"] = 20.0f;
    expected["lateralSpeed"] = 0.0f;  // both limits start at 0
    // Comparing the whole JSON catches a change in any member it carries, not just in those a test
    // thought to name.
    EXPECT_EQ(loaded.ToJson(), expected);
    // The report carries both the table key and the member name, so a missing row can be traced
    // from either side. A key that was found must not appear.
    EXPECT_TRUE(log.Contains("触屏车速"));
    EXPECT_TRUE(log.Contains("touchRideSpeed"));
    EXPECT_FALSE(log.Contains("第二名AI金币数"));
}

TEST(GameConfigTest, EveryListedKeyIsReadAndNoneTwice) {
    Log log;
    log.SetCapture(true);
    log.SetEchoLevel(LogLevel::Error);
    GameConfig config(log);
    config.Load(EveryKeyAt(1.0f), 0.5f);
    // The streamed message is evaluated only when the expectation fails, so front() is called only
    // if there is a captured line.
    EXPECT_TRUE(log.Captured().empty()) << log.Captured().front();

    const auto& basics = GameConfig::BasicsKeys();
    const auto& ai = GameConfig::AIConfigKeys();
    // A set drops duplicates, so equal sizes mean that no key is listed twice.
    EXPECT_EQ(std::set<std::string>(basics.begin(), basics.end()).size(), basics.size());
    EXPECT_EQ(std::set<std::string>(ai.begin(), ai.end()).size(), ai.size());
    // The sizes and first keys are pinned, so adding or removing a key, or putting another one
    // first, has to be repeated here.
    EXPECT_EQ(basics.size(), 66u);
    EXPECT_EQ(ai.size(), 35u);
    EXPECT_EQ(basics.front(), "ad_goldReward");
    EXPECT_EQ(ai.front(), "AISpeedSlow");
}

// 1e12 is finite but does not fit an int, and infinity is no usable speed. Both fields keep what
// they held before, 5 and 20, and the log says why.
TEST(GameConfigTest, UnusableValuesKeepTheCurrentValue) {
    Log log;
    log.SetCapture(true);
    log.SetEchoLevel(LogLevel::Error);
    GameConfig config(log);
    config.Load(MakeCatalogue({{"体力上限", 1e12f}, {"触屏车速", INFINITY}}), 0.5f);
    EXPECT_EQ(config.staminaMax, 5);
    EXPECT_FLOAT_EQ(config.touchRideSpeed, 20.0f);
    EXPECT_TRUE(log.Contains("体力上限"));
    EXPECT_TRUE(log.Contains("not a finite number"));
}

// The spread is the track length times (ride speed - slow AI speed) / ride speed: 3000 * (1.2 -
// 1.0) / 1.2 = 500. It turns negative when the AI is the faster one, as with the initial values. A
// ride speed of 0 would divide by zero, so the result is 0 and the log reports it.
TEST(GameConfigTest, AIStartSpreadIsTheShareACruisingRiderLoses) {
    GameConfig config;
    config.touchRideSpeed = 1.2f;
    config.AISpeedSlow = 1.0f;
    config.ResetAIInitDistance(3000.0f);
    EXPECT_FLOAT_EQ(config.AIInitDistance, 500.0f);

    GameConfig initial;  // the built-in values put the field behind the player
    initial.ResetAIInitDistance(1000.0f);
    EXPECT_FLOAT_EQ(initial.AIInitDistance, -750.0f);

    Log log;
    log.SetCapture(true);
    log.SetEchoLevel(LogLevel::Error);
    GameConfig stopped(log);
    stopped.touchRideSpeed = 0.0f;
    stopped.ResetAIInitDistance(1000.0f);
    EXPECT_FLOAT_EQ(stopped.AIInitDistance, 0.0f);
    EXPECT_TRUE(log.Contains("touchRideSpeed"));
}

TEST(GameConfigTest, JsonCarriesEveryMemberUnderItsName) {
    GameConfig config;
    config.ComputeDerived();
    const nlohmann::json j = config.ToJson();
    EXPECT_EQ(j.size(), 111u);
    EXPECT_EQ(j["FramesPerRotation"], 45);
    EXPECT_EQ(j["FestivaIActivitySW"], false);
    EXPECT_EQ(j["AIRankingDiamonds"], nlohmann::json::array({0, 0, 0}));
    EXPECT_FLOAT_EQ(j["discount_Rate"].get<float>(), 0.6f);
}

// ---- The shipped tables ----

class ShippedTuningTest : public ::testing::Test {
  protected:
    // Capture is switched on before the tables are read, so complaints from both the catalogue and
    // the config end up in the same log. Sensitivity 0.5 puts the lateral speed midway between its
    // limits, which a test below relies on.
    void SetUp() override {
        log.SetCapture(true);
        log.SetEchoLevel(LogLevel::Error);
        log.SetEchoLevel(LogLevel::Error);
        catalogue = Catalogue::LoadBuiltIn(std::string(FLIPRIDE_SOURCE_ASSETS) + "/tables", log, &problems);
        config = GameConfig(log);
        config.Load(catalogue, 0.5f);
        config.ComputeDerived();
    }
    // A missing row fails the expectation and then yields NaN, which equals nothing, so a float
    // comparison built on it fails too instead of dereferencing null.
    float Basic(const char* key) const {
        const BasicsEntity* row = catalogue.GetBasicsByKey(key);
        EXPECT_NE(row, nullptr) << key;
        return row ? row->value : NAN;
    }
    float Ai(const char* key) const {
        const AIEntity* row = catalogue.GetAIConfigByKey(key);
        EXPECT_NE(row, nullptr) << key;
        return row ? row->value : NAN;
    }

    // The log is declared before the config that reports to it, so it is destroyed after it.
    Log log;
    std::vector<TableProblem> problems;
    Catalogue catalogue;
    GameConfig config;
};

TEST_F(ShippedTuningTest, ConfigHoldsTheValuesOfTheFiles) {
    EXPECT_TRUE(problems.empty()) << problems.front().ToString();
    EXPECT_FALSE(log.Contains("GameConfig")) << "a tuning key is missing or unusable";
    for (const std::string& key : GameConfig::RequiredBasicsKeys()) {
        EXPECT_NE(catalogue.GetBasicsByKey(key), nullptr) << key;
    }
    EXPECT_FLOAT_EQ(config.touchRideSpeed, Basic("触屏车速"));
    EXPECT_FLOAT_EQ(config.gravityPerFrame, Basic("重力加速度"));
    EXPECT_FLOAT_EQ(config.flipCharge, Basic("空翻蓄气"));
    EXPECT_EQ(config.staminaMax, static_cast<int>(Basic("体力上限")));
    EXPECT_EQ(config.discount_Id1, static_cast<int>(Basic("discount_Id1")));
    EXPECT_EQ(config.FestivaIActivitySW, Basic("FestivaIActivitySW") == 1.0f);
    EXPECT_FLOAT_EQ(config.AISpeedSlow, Ai("AISpeedSlow"));
    EXPECT_EQ(config.AIRankingCoins[0], static_cast<int>(Ai("第一名AI金币数")));
    EXPECT_FLOAT_EQ(config.lateralSpeed, 0.5f * (Basic("左右移动速度上限") + Basic("左右移动速度下限")));
}

// Simulates a take-off the way the motion model does: move, then lose gravity, per frame.
struct Flight {
    int frames = 0;
    float apex = 0.0f;
};
// Gravity is passed as a positive amount and subtracted. The body runs before the test because y
// starts at 0, where a plain while loop would stop at once. Take-off 1 with gravity 0.5 and a high
// fall limit gives heights 1, 1.5, 1.5, 1, 0: five frames, apex 1.5. The frame cap ends a flight
// that never comes down, such as one without gravity.
Flight Fly(float takeOff, float gravity, float fallLimit) {
    Flight f;
    float y = 0.0f, v = takeOff;
    do {
        y += v;
        v = std::max(v - gravity, -fallLimit);
        f.apex = std::max(f.apex, y);
        ++f.frames;
    } while (y > 0.0f && f.frames < 100000);
    return f;
}

TEST_F(ShippedTuningTest, ValuesMakeARacePlayableAtSixtyFrames) {
    // The AI field starts spread out ahead of the player on every stage.
    EXPECT_LT(config.AISpeedSlow, config.touchRideSpeed);
    // The spread scales with the track length, so it is tried with the length of each stage in the
    // table.
    for (const StageEntity& stage : catalogue.Stages()) {
        config.ResetAIInitDistance(static_cast<float>(stage.mapLength));
        EXPECT_GT(config.AIInitDistance, 0.0f) << "stage " << stage.mapId;
    }
    // A ramp at touch speed (take-off 0.43) flies for about a second and a half and is judged.
    const Flight hop = Fly(0.43f, config.gravityPerFrame, config.fallSpeedLimit);
    // At 60 frames a second these bounds mean roughly 1.3 to 1.8 seconds in the air.
    EXPECT_GT(hop.frames, 80);
    EXPECT_LT(hop.frames, 110);
    // Two full turns fit into such a flight.
    EXPECT_LE(2 * config.FramesPerRotation, hop.frames);
    // The rainbow launch (1.93) reaches the rainbow road at height 200.
    EXPECT_GE(Fly(1.93f, config.gravityPerFrame, config.fallSpeedLimit).apex, 200.0f);
    // A cruising AI takes off at a comparable height.
    const Flight ai =
        Fly(config.AISpeedSlow * config.jumpFactor + 0.1f, config.gravityPerFrame, config.fallSpeedLimit);
    EXPECT_GT(ai.frames, 60);
    EXPECT_LT(ai.frames, 160);
    // The perfect landing window has to lie inside the normal one, or a normal landing could never
    // be told from a perfect one.
    EXPECT_LT(config.perfectLandAngle, config.normalLandAngle);
    EXPECT_LT(config.lateralSpeedMin, config.lateralSpeedMax);
    EXPECT_LT(config.rainbowRewardLength, 600);
    // The three fall chances share one hundred percent, so raising one in the table means lowering
    // another.
    EXPECT_FLOAT_EQ(config.AIChanceToFallPerfect + config.AIChanceToFallNormal + config.AIChanceToFallFailed,
                    100.0f);
}

}  // namespace
}  // namespace fr
