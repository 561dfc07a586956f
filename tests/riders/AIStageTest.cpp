// The computer riders' stage ladder: the AIConfig values for the first and the last stage, the
// stages between, table values out of range, and the riders taking the tuning of their race's stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Log.hpp"
#include "game/data/Catalogue.hpp"
#include "game/race/RoadItemType.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/BikerBase.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/RobotController.hpp"
#include "support/RaceRig.hpp"

namespace fr::test {
// The source tree's assets (defined with the test fixtures).
std::filesystem::path SourceAssets();
}  // namespace fr::test

namespace fr {
namespace {

// Builds a catalogue holding just the given AI config rows, so a test controls exactly which keys
// the config finds and which are absent. Ids run from 1 in the order given, taken from the list's
// size before each push.
Catalogue AIRows(const std::vector<std::pair<std::string, float>>& rows) {
    Catalogue catalogue;
    std::vector<AIEntity> ai;
    for (const auto& [key, value] : rows) ai.push_back({static_cast<int>(ai.size()) + 1, key, value});
    catalogue.SetAIConfig(std::move(ai));
    return catalogue;
}

TEST(AIStageTuningTest, StagesMoveEvenlyFromTheFirstToTheLastValues) {
    GameConfig config;
    config.AIStageSpeedFirst = 0.9f;
    config.AIStageSpeedLast = 1.3f;
    config.AIStageBuffFirst = -10.0f;
    config.AIStageBuffLast = 30.0f;
    struct Case {
        int stage;
        int last;
        float speed;
        float buff;
    };
    // The last three cases hold the edges: stage 0 counts as the first, stage 40 as the last, and
    // a ladder of one stage, where the divisor would be zero, gives the first values.
    for (const Case c : {Case{1, 21, 0.9f, -10.0f}, Case{11, 21, 1.1f, 10.0f}, Case{21, 21, 1.3f, 30.0f},
                         Case{16, 21, 1.2f, 20.0f}, Case{0, 21, 0.9f, -10.0f}, Case{40, 21, 1.3f, 30.0f},
                         Case{3, 1, 0.9f, -10.0f}}) {
        const GameConfig::AIStageTuning t = config.AIStage(c.stage, c.last);
        EXPECT_NEAR(t.speedFactor, c.speed, 1e-5f) << "stage " << c.stage << " of " << c.last;
        EXPECT_NEAR(t.buffChanceBonus, c.buff, 1e-4f) << "stage " << c.stage << " of " << c.last;
    }
}

// Each value is limited on its own: the two bad rows move to the nearest bound while their good
// neighbours keep what the table says.
TEST(AIStageTuningTest, TableValuesAreReadAndOutOfRangeOnesMovedInWithAMessage) {
    Log log;
    log.SetCapture(true);
    log.SetEchoLevel(LogLevel::Error);
    GameConfig config(log);
    config.Load(AIRows({{"AIStageSpeedFirst", 0.1f},
                        {"AIStageSpeedLast", 1.25f},
                        {"AIStageBuffFirst", 250.0f},
                        {"AIStageBuffLast", 12.5f}}),
                0.5f);
    EXPECT_FLOAT_EQ(config.AIStageSpeedFirst, GameConfig::kMinAIStageSpeed);
    EXPECT_FLOAT_EQ(config.AIStageSpeedLast, 1.25f);
    EXPECT_FLOAT_EQ(config.AIStageBuffFirst, GameConfig::kMaxAIStageBuff);
    EXPECT_FLOAT_EQ(config.AIStageBuffLast, 12.5f);
    // The message must carry the key, the rejected value, the range and the replacement, so
    // whoever edits the table can find the row.
    EXPECT_TRUE(log.Contains("\"AIStageSpeedFirst\" value 0.1 lies outside 0.5 to 2; using 0.5"));
    EXPECT_TRUE(log.Contains("\"AIStageBuffFirst\" value 250 lies outside -100 to 100; using 100"));
    EXPECT_FALSE(log.Contains("\"AIStageSpeedLast\" value")) << "a value in range is taken quietly";
}

// With no ladder rows, both ends keep neutral defaults, factor 1 and bonus 0, so interpolation
// gives the same result at every stage. The absence is still logged.
TEST(AIStageTuningTest, ATableWithoutTheLadderLeavesEveryStageAsItWas) {
    Log log;
    log.SetCapture(true);
    log.SetEchoLevel(LogLevel::Error);
    GameConfig config(log);
    config.Load(AIRows({{"AISpeedSlow", 1.1f}}), 0.5f);
    for (const int stage : {1, 10, 20}) {
        const GameConfig::AIStageTuning t = config.AIStage(stage, 20);
        EXPECT_FLOAT_EQ(t.speedFactor, 1.0f) << stage;
        EXPECT_FLOAT_EQ(t.buffChanceBonus, 0.0f) << stage;
    }
    EXPECT_TRUE(log.Contains("\"AIStageSpeedLast\" (AIStageSpeedLast) is missing"));
}

// A rider on a twenty-stage ladder whose last stage rides half as fast again and takes every
// ramp and pad, while the first stage takes none.
class AIStageRiderTest : public ::testing::Test, protected test::RaceRig {
  protected:
    // The first-stage values stay at their neutral defaults. Both base chances are zero, so what a
    // rider takes depends on the stage bonus alone. Item protection is switched off because it
    // would make riders dodge ramps and pads whatever their chances.
    AIStageRiderTest() : RaceRig(5, test::SourceAssets()) {
        log.SetCapture(true);
        Catalogue catalogue;
        std::vector<StageEntity> stages;
        for (int id = 1; id <= 20; ++id) stages.push_back({id, "Highway 66", "map_01", 4, 3400, 0});
        catalogue.SetStages(std::move(stages));
        data.InitPlayerData(std::move(catalogue), nullptr);
        data.EludeAllItem = false;
        data.NewSuitTimes = 0;
        config.AISpeedSlow = 1.0f;
        config.AISpeedQuick = 1.4f;
        config.AIChanceToGetJump = 0.0f;
        config.AIChanceToGetSpeedUp = 0.0f;
        config.AIStageSpeedLast = 1.5f;
        config.AIStageBuffLast = 100.0f;
        playerNode = root.AddChild(std::make_unique<Node>("Player"));
        player = std::make_unique<BikerBase>(ctx, *playerNode);
    }

    // Stage progress is set before Reset, so the rider takes its tuning from the requested stage.
    // The returned reference survives later calls: the vector may move its pointers, but the
    // riders themselves stay put.
    AI& RiderOnStage(int stage) {
        data.SetStageProgress(stage, 0);
        auto copy = resources.Load(AI::kTemplatePath);
        EXPECT_NE(copy, nullptr);
        Node* n = root.AddChild(std::move(copy));
        riders.push_back(std::make_unique<AI>(ctx, *n));
        AI& ai = *riders.back();
        ai.playerRider = player.get();
        ai.Reset();
        return ai;
    }

    // Carries only the kind, with no collider or place in an item list, which is enough because
    // the tests call the choice directly.
    Node& Item(RoadItemType type) {
        Node* n = root.AddChild(std::make_unique<Node>("item"));
        n->roadItemType = static_cast<int>(type);
        return *n;
    }

    Node* playerNode = nullptr;
    std::unique_ptr<BikerBase> player;
    // Declared after the player so that the riders, which point to it, are destroyed first.
    std::vector<std::unique_ptr<AI>> riders;
};

// Stage 20 cruises at 1.0 * 1.5 = 1.5 and catches up at 1.4 * 1.5 = 2.1. Slowing down must return
// to 1.5, which shows the factor applies to the base speed and does not build up. Stage 25 is past
// the ladder's end and rides as stage 20.
TEST_F(AIStageRiderTest, RiderCruisesAndCatchesUpAtItsStagesSpeed) {
    struct Case {
        int stage;
        float factor;
    };
    for (const Case c : {Case{1, 1.0f}, Case{20, 1.5f}, Case{25, 1.5f}}) {
        AI& ai = RiderOnStage(c.stage);
        EXPECT_FLOAT_EQ(ai.robotController->z_speed, config.AISpeedSlow * c.factor) << c.stage;
        ai.OnSpeedUp();
        EXPECT_FLOAT_EQ(ai.robotController->z_speed, config.AISpeedQuick * c.factor) << c.stage;
        ai.OnSpeedDown();
        EXPECT_FLOAT_EQ(ai.robotController->z_speed, config.AISpeedSlow * c.factor) << c.stage;
    }
}

TEST_F(AIStageRiderTest, TheStagesBonusRaisesTheChanceToTakeRampsAndPads) {
    AI& first = RiderOnStage(1);
    Node& ramp = Item(RoadItemType::obstacle);
    Node& pad = Item(RoadItemType::speed);
    // The roll is 0 to 99 and the chance must exceed it, so 0 never takes an item and 0 + 100 does
    // every time. Repeating guards against a lucky roll.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(first.RandomRoadItemOperation(ramp), AIOperation::doNoneOperation);
        EXPECT_EQ(first.RandomRoadItemOperation(pad), AIOperation::doNoneOperation);
    }
    AI& last = RiderOnStage(20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(last.RandomRoadItemOperation(ramp), AIOperation::getBuff);
        EXPECT_EQ(last.RandomRoadItemOperation(pad), AIOperation::getBuff);
    }
    // The next race's stage counts, not the one the rider was made on.
    data.SetStageProgress(1, 0);
    // Reset picks up the new stage, dropping this same rider's chance from 100 back to 0.
    last.Reset();
    EXPECT_EQ(last.RandomRoadItemOperation(ramp), AIOperation::doNoneOperation);
}

}  // namespace
}  // namespace fr
