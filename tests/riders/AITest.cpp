// The computer riders on a hand-built track: road items as trigger volumes in a physics world,
// riders copied from the shipped template, and a plain rider standing in for the player.
#include "game/riders/AI.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/Collider.hpp"
#include "game/race/GameState.hpp"
#include "game/race/RoadItemType.hpp"
#include "game/riders/AISort.hpp"
#include "game/riders/BikerBase.hpp"
#include "game/riders/RobotController.hpp"
#include "support/RaceRig.hpp"
namespace fr::test {
// The source tree's assets (defined with the test fixtures).
std::filesystem::path SourceAssets();
}  // namespace fr::test

namespace fr {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class AITest : public ::testing::Test, protected test::RaceRig {
  protected:
    AITest() : RaceRig(11, test::SourceAssets()) {
        log.SetCapture(true);
        // The shipped tuning: speeds in units per frame.
        config.touchRideSpeed = 1.2f;
        config.offTouchRideSpeed = 0.7f;
        config.touchSpinSpeed = 8.0f;
        config.normalLandAngle = 60.0f;
        config.perfectLandAngle = 30.0f;
        config.flipCharge = 150.0f;
        config.gravityPerFrame = 0.009f;
        config.fallSpeedLimit = 3.0f;
        config.airDragRate = 0.005f;
        config.jumpFactor = 0.35f;
        config.boxSlowFactor = 0.7f;
        config.AISpeedSlow = 1.0f;
        config.AISpeedQuick = 1.5f;
        config.AISpeedMoveHorizon = 5.0f;
        config.AIJudegOperationDistance = 20.0f;
        config.AIChanceToResistPlayer = 40.0f;
        config.AITimesToResistPlayer = 2;
        config.AIIntervalTimeToResistPlayer = 0.5f;
        config.AIDashToPlayerTime = 1.0f;
        config.AIFallDownTime = 0.3f;
        config.ComputeDerived();
        data.EludeAllItem = false;
        data.NewSuitTimes = 0;

        playerNode = root.AddChild(std::make_unique<Node>("Player"));
        player = std::make_unique<BikerBase>(ctx, *playerNode);
        player->speedLerp = 0.05f;
        player->rotLerp = 0.05f;
    }

    // A rider copied from the template, reset and standing at (x, 0, z).
    AI& Rider(float x = 0.0f, float z = 0.0f) {
        auto copy = resources.Load(AI::kTemplatePath);
        EXPECT_NE(copy, nullptr);
        Node* n = root.AddChild(std::move(copy));
        n->SetLocalPosition({x, 0.0f, z});
        riders.push_back(std::make_unique<AI>(ctx, *n));
        AI& ai = *riders.back();
        ai.playerRider = player.get();
        ai.field = &field;
        field.push_back(&ai);
        ai.Reset();
        ai.robotController->raceState = &state;
        ai.SetRoadItems(&items);
        return ai;
    }

    // A road item: a trigger volume carrying its kind.
    Node& Item(RoadItemType type, Vec3 position, Vec3 size = {1.8f, 1.0f, 1.0f}) {
        Node* n = root.AddChild(std::make_unique<Node>("item" + std::to_string(static_cast<int>(type))));
        n->SetLocalPosition(position);
        n->roadItemType = static_cast<int>(type);
        n->collider = ColliderDesc{ColliderShape::Box, Vec3{0.0f, 0.5f, 0.0f}, size, true};
        physics.Add(*n, *n->collider);
        items.push_back(n);
        return *n;
    }

    // One frame: contacts, then every rider.
    void Frame() {
        clock.BeginFrame(kStep);
        physics.Step(kStep);
        for (AI* ai : field) ai->Update();
        scheduler.Tick();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The next integer roll 0-99 the race's generator will give.
    int NextRoll() const {
        Random copy = random;
        return copy.Range(0, 100);
    }

    GameState state = GameState::playing;
    Node* playerNode = nullptr;
    std::unique_ptr<BikerBase> player;
    std::vector<Node*> items;
    std::vector<AI*> field;
    std::vector<std::unique_ptr<AI>> riders;
};

// ---------------------------------------------------------------- the template

TEST_F(AITest, TemplateCarriesTheNamedParts) {
    AI& ai = Rider();
    RobotController& body = *ai.robotController;
    EXPECT_NE(body.rot_obj, nullptr);
    EXPECT_NE(body.dust, nullptr);
    EXPECT_NE(body.MotorModel, nullptr);
    EXPECT_NE(body.death, nullptr);
    EXPECT_NE(body.redBurner, nullptr);
    EXPECT_NE(body.blueBurner, nullptr);
    EXPECT_NE(ai.DisplayInfoObject, nullptr);
    EXPECT_NE(ai.RankObject, nullptr);
    EXPECT_NE(ai.AINameObject, nullptr);
    EXPECT_NE(ai.AICountryObject, nullptr);
    ASSERT_NE(ai.DeathDisplayModel, nullptr);
    EXPECT_GE(ai.DeathDisplayModel->childCount(), 2);
    // The first child carries the contact volume the other riders meet.
    Node* first = ai.node().GetChild(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tag, "bike_collider");
    ASSERT_NE(physics.Find(*first), nullptr);
    EXPECT_TRUE(physics.Find(*first)->isReceiver());
    EXPECT_TRUE(body.IsAI);
    EXPECT_EQ(ai.aiState, AIState::waiting);
    EXPECT_TRUE(body.Paused);
    EXPECT_FLOAT_EQ(body.z_speed, config.AISpeedSlow);
}

// ---------------------------------------------------------------- choosing an operation

TEST_F(AITest, ChoiceTableFollowsTheChancesAgainstTheRoll) {
    AI& ai = Rider();
    Node& ramp = Item(RoadItemType::obstacle, {0, 0, 10});
    Node& pad = Item(RoadItemType::speed, {0, 0, 12});
    Node& bomb = Item(RoadItemType::explosion, {0, 0, 14});
    Node& box = Item(RoadItemType::box, {0, 0, 16});
    Node& coin = Item(RoadItemType::coin, {0, 0, 18});
    Node& rainbow = Item(RoadItemType::rainbowObstacle, {0, 0, 19});

    struct Case {
        Node* item;
        float* chance;
        AIOperation taken;
    };
    const Case cases[] = {
        {&ramp, &config.AIChanceToGetJump, AIOperation::getBuff},
        {&pad, &config.AIChanceToGetSpeedUp, AIOperation::getBuff},
        {&bomb, &config.AIChanceToEludeSpeedBarrier, AIOperation::eludeBarrier},
        {&box, &config.AIChanceToEludeSpeedBarrier, AIOperation::eludeBarrier},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 5; ++round) {
            const int roll = NextRoll();
            // The chance must exceed the roll: equal does nothing, one more takes it.
            *c.chance = static_cast<float>(roll);
            EXPECT_EQ(ai.RandomRoadItemOperation(*c.item), AIOperation::doNoneOperation)
                << c.item->name << " " << roll;
            const int again = NextRoll();
            *c.chance = static_cast<float>(again + 1);
            EXPECT_EQ(ai.RandomRoadItemOperation(*c.item), c.taken) << c.item->name << " " << again;
        }
    }
    config.AIChanceToGetJump = 0;
    EXPECT_EQ(ai.RandomRoadItemOperation(coin), AIOperation::none);
    EXPECT_EQ(ai.RandomRoadItemOperation(rainbow), AIOperation::getBuff);
}

TEST_F(AITest, ProtectionDodgesEverythingButTheRainbowRamp) {
    AI& ai = Rider();
    Node& ramp = Item(RoadItemType::obstacle, {0, 0, 10});
    Node& pad = Item(RoadItemType::speed, {0, 0, 12});
    Node& coin = Item(RoadItemType::coin, {0, 0, 14});
    Node& rainbow = Item(RoadItemType::rainbowObstacle, {0, 0, 16});
    config.AIChanceToGetJump = 100;
    config.AIChanceToGetSpeedUp = 100;
    for (int mode = 0; mode < 2; ++mode) {
        data.EludeAllItem = mode == 0;
        data.NewSuitTimes = mode == 1 ? 2 : 0;
        for (Node* item : {&ramp, &pad, &coin})
            EXPECT_EQ(ai.RandomRoadItemOperation(*item), AIOperation::eludeBarrier)
                << item->name << " mode " << mode;
        EXPECT_EQ(ai.RandomRoadItemOperation(rainbow), AIOperation::getBuff);
    }
}

TEST_F(AITest, DebugSwitchesTakeTheirRowWhateverTheRoll) {
    AI& ai = Rider();
    Node& ramp = Item(RoadItemType::obstacle, {0, 0, 10});
    Node& box = Item(RoadItemType::box, {0, 0, 12});
    config.AIChanceToGetJump = 1;  // only a roll of 0 would take it
    config.AIChanceToEludeSpeedBarrier = 1;
    ai.debug.MustJump = true;
    ai.debug.MustElude = true;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(ai.RandomRoadItemOperation(ramp), AIOperation::getBuff);
        EXPECT_EQ(ai.RandomRoadItemOperation(box), AIOperation::eludeBarrier);
    }
}

TEST_F(AITest, DodgingPassesOnTheSideTowardTheMiddle) {
    struct Case {
        float riderX;
        float targetX;
        float offsetFromW;  // rider - target = w + this (only for the "already clear" rows)
        bool clear;
        float expectedSign;  // result = target + sign * w
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0, false, -1.0f},   // obstacle right of the middle: pass on its left
        {-1.0f, -1.0f, 0, false, 1.0f},  // left of the middle: pass on its right
        {0.0f, 0.0f, 0, false, 1.0f},    // in the middle: pass on the right
        {0.0f, 0.0f, 0.1f, true, 0},     // already more than w to the side: keep the lane
        {0.0f, 0.0f, -0.1f, false, 1.0f},
    };
    AI& ai = Rider();
    for (const Case& c : cases) {
        Random copy = random;
        const float w = copy.Range(2.0f, 2.5f);
        float riderX = c.riderX;
        if (c.offsetFromW != 0) riderX = c.targetX + w + c.offsetFromW;
        ai.node().SetLocalPosition({riderX, 0, 0});
        ai.aiOperation = AIOperation::eludeBarrier;
        ai.DoOperation(c.targetX);
        if (c.clear)
            EXPECT_FLOAT_EQ(ai.robotController->moveToX, riderX) << "w " << w;
        else
            EXPECT_FLOAT_EQ(ai.robotController->moveToX, c.targetX + c.expectedSign * w)
                << "target " << c.targetX;
        EXPECT_FLOAT_EQ(ai.robotController->hSpeed, config.AISpeedMoveHorizon);
    }
    // Taking an item or steering at the player goes straight to it; ignoring changes nothing.
    ai.robotController->hSpeed = 0;
    ai.aiOperation = AIOperation::doNoneOperation;
    ai.DoOperation(3.0f);
    EXPECT_FLOAT_EQ(ai.robotController->hSpeed, 0.0f);
    ai.aiOperation = AIOperation::getBuff;
    ai.DoOperation(3.0f);
    EXPECT_FLOAT_EQ(ai.robotController->moveToX, 3.0f);
}

// A row with several hazards is judged one item a frame; each dodge must keep clear of the whole
// row, or the last item judged picks a lane that runs into its neighbour.
TEST_F(AITest, DodgeKeepsClearOfEveryHazardInTheRow) {
    config.AIChanceToEludeSpeedBarrier = 100;
    playerNode->SetLocalPosition({0, 0, -1000});  // out of reach: no steering at the player
    struct Case {
        float riderX;
        std::vector<std::pair<RoadItemType, float>> row;  // kind and lane x, in laying order
        float expectedX;                                  // where the rider passes the row
    };
    const Case cases[] = {
        // Bombs at -1 and 1: dodging either alone would lead into the other.
        {0.3f, {{RoadItemType::explosion, -1}, {RoadItemType::explosion, 1}}, 3.0f},
        // Bomb, ramp, bomb, box, box: the only clear lanes are the ramp's and the far left.
        {0.5f,
         {{RoadItemType::explosion, -3},
          {RoadItemType::obstacle, -1},
          {RoadItemType::explosion, 1},
          {RoadItemType::box, 3},
          {RoadItemType::box, 5}},
         -1.0f},
        // No lane clear of bombs and boxes together: the boxes are risked, the bombs never.
        {-0.8f,
         {{RoadItemType::box, -5},
          {RoadItemType::box, -3},
          {RoadItemType::explosion, -1},
          {RoadItemType::box, 1},
          {RoadItemType::box, 3},
          {RoadItemType::box, 5}},
         1.0f},
    };
    float z0 = 0.0f;
    for (const Case& c : cases) {
        // Each case on its own stretch of road, with only its own rider riding.
        field.clear();
        for (const auto& [type, x] : c.row) Item(type, {x, 0, z0 + 30}, {0.9f, 1.0f, 0.9f});
        AI& ai = Rider(c.riderX, z0);
        ai.SetAIState(AIState::run);
        ai.robotController->motor_speed = 1.0f;
        for (int f = 0; f < 60 && !ai.IsDead() && ai.GetPositionZ() < z0 + 29.0f; ++f) Frame();
        EXPECT_FLOAT_EQ(ai.robotController->moveToX, c.expectedX) << "rider from x " << c.riderX;
        Frames(10);
        EXPECT_FALSE(ai.IsDead()) << "rider from x " << c.riderX << " passed at x " << ai.GetPositionX();
        z0 += 200.0f;
    }
    // Nothing else on the row: the plain dodge toward the middle stands.
    field.clear();
    AI& ai = Rider(1.3f, z0);
    Item(RoadItemType::explosion, {1, 0, z0 + 15});
    const int last = static_cast<int>(items.size()) - 1;
    EXPECT_FLOAT_EQ(ai.ClearLaneOfRow(last, -1.3f), -1.3f);
    EXPECT_FLOAT_EQ(ai.ClearLaneOfRow(last, 1.2f), 3.0f) << "onto the bomb: the nearest clear lane";
    EXPECT_FLOAT_EQ(ai.ClearLaneOfRow(last + 1, 1.2f), 1.2f) << "an index off the list changes nothing";
}

// ---------------------------------------------------------------- the road ahead

TEST_F(AITest, NextRoadItemLooksOnlyWithinReachAndOncePerItem) {
    AI& ai = Rider(0, 0);
    Item(RoadItemType::box, {0, 0, -5});  // already passed
    Node& near = Item(RoadItemType::box, {0, 0, 10});
    Node& next = Item(RoadItemType::speed, {0, 0, 18});
    Node& far = Item(RoadItemType::obstacle, {0, 0, 45});

    EXPECT_EQ(ai.NextRoadItem(), &near);
    EXPECT_EQ(ai.NextRoadItem(), &near) << "nothing decided yet: the same item again";
    ai.aiOperation = AIOperation::doNoneOperation;
    EXPECT_EQ(ai.NextRoadItem(), &next) << "decided: move on to the following item";
    ai.aiOperation = AIOperation::getBuff;
    EXPECT_EQ(ai.NextRoadItem(), nullptr) << "the ramp is out of reach";
    EXPECT_EQ(ai.curOperationRoadItemIndex, 3);
    ai.node().SetLocalPosition({0, 0, 30});
    EXPECT_EQ(ai.NextRoadItem(), &far);
    ai.aiOperation = AIOperation::getBuff;
    EXPECT_EQ(ai.NextRoadItem(), nullptr) << "past the last item";
    EXPECT_EQ(ai.curOperationRoadItemIndex, 4);
    EXPECT_EQ(ai.NextRoadItem(), nullptr);
    EXPECT_EQ(ai.curOperationRoadItemIndex, 4) << "the walk stops at the end of the list";

    items.clear();
    ai.curOperationRoadItemIndex = 0;
    EXPECT_EQ(ai.NextRoadItem(), nullptr);
    ai.SetRoadItems(nullptr);
    EXPECT_FALSE(ai.JudgeIfToDoRoadItemOperation());
}

TEST_F(AITest, RainbowRampOperationHoldsUntilTheRiderIsWellAboveIt) {
    AI& ai = Rider(0, 0);
    config.AIChanceToEludeSpeedBarrier = 100;
    Node& rainbow = Item(RoadItemType::rainbowObstacle, {1, 0, 5});
    Item(RoadItemType::box, {-2, 0, 8});
    ai.SetAIState(AIState::run);

    ASSERT_TRUE(ai.JudgeIfToDoRoadItemOperation());
    EXPECT_EQ(ai.aiRoadItemOperation.Item, &rainbow);
    EXPECT_EQ(ai.aiRoadItemOperation.Priority, 20);
    EXPECT_FLOAT_EQ(ai.robotController->moveToX, 1.0f);
    // The box comes next, but a priority-0 dodge cannot replace the rainbow ramp.
    ASSERT_TRUE(ai.JudgeIfToDoRoadItemOperation());
    EXPECT_EQ(ai.aiRoadItemOperation.Item, &rainbow);
    EXPECT_FLOAT_EQ(ai.robotController->moveToX, 1.0f);

    // Up in the air off the ramp: it lets go and the next item decides again.
    ai.node().SetLocalPosition({1, 1.5f, 6});
    ai.Update();
    EXPECT_NE(ai.aiRoadItemOperation.Item, &rainbow);
}

// ---------------------------------------------------------------- flights

TEST_F(AITest, FlightPlanSpinsTheTurnsThatFitMinusTheLandingOffset) {
    AI& ai = Rider();
    // A take-off that allows exactly three turns: 3 * 0.75 s = 2.25 s in the air.
    const float threeTurns = 2.25f * config.GravityAbs / (2.0f * 60.0f) + 0.001f;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(ai.PlanFlyRotationFrames(threeTurns, AIFallDownState::perfect));
    EXPECT_EQ(seen, (std::set<int>{0, 45, 90})) << "0, 1 or 2 turns: the upper bound is exclusive";

    seen.clear();
    for (int i = 0; i < 200; ++i) seen.insert(ai.PlanFlyRotationFrames(threeTurns, AIFallDownState::normal));
    // floor(30 / 8 + 1) = 4 frames early; a jump planned without a turn spins 4 frames instead.
    EXPECT_EQ(seen, (std::set<int>{4, 41, 86}));
    seen.clear();
    for (int i = 0; i < 200; ++i) seen.insert(ai.PlanFlyRotationFrames(threeTurns, AIFallDownState::fail));
    EXPECT_EQ(seen, (std::set<int>{8, 37, 82}));  // floor(60 / 8 + 1) = 8

    ai.debug.AtLeastFlyRotationTimes = 3;
    EXPECT_EQ(ai.PlanFlyRotationFrames(threeTurns, AIFallDownState::perfect), 135)
        << "minimum equal to the bound";
    config.GravityAbs = 0;
    ai.debug.AtLeastFlyRotationTimes = 0;
    EXPECT_EQ(ai.PlanFlyRotationFrames(threeTurns, AIFallDownState::normal), 4)
        << "no gravity: no turns, no crash";
}

TEST_F(AITest, PlannedLandingSharesFollowTheChances) {
    AI& ai = Rider();
    config.AIChanceToFallFailed = 15;
    config.AIChanceToFallNormal = 70;
    std::map<AIFallDownState, int> counts;
    for (int i = 0; i < 4000; ++i) ++counts[ai.RandomAIFallDownState()];
    EXPECT_NEAR(counts[AIFallDownState::fail] / 4000.0, 0.15, 0.03);
    EXPECT_NEAR(counts[AIFallDownState::normal] / 4000.0, 0.70, 0.03);
    EXPECT_NEAR(counts[AIFallDownState::perfect] / 4000.0, 0.15, 0.03);
    ai.debug.MustFlyPerfect = true;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ai.RandomAIFallDownState(), AIFallDownState::perfect);
}

// A whole jump with the shared motion model: the plan's landing is the landing it gets.
TEST_F(AITest, PlannedLandingIsTheLandingTheMotionModelJudges) {
    struct Case {
        float failed, normal;
        int minTurns;
        bool crash;
        DashType dash;
    };
    const Case cases[] = {
        {0, 0, 1, false, DashType::PERFECT_DASH}, {0, 100, 1, false, DashType::DASH},
        {100, 0, 1, true, DashType::DEATH},       {0, 0, 0, false, DashType::PERFECT_DASH},
        {0, 100, 0, false, DashType::DASH},
        // A failed plan without a full turn spins only 8 frames of target: with the spin's lag
        // that is short of the crash angle, so it is left out here.
    };
    for (const Case& c : cases) {
        config.AIChanceToFallFailed = c.failed;
        config.AIChanceToFallNormal = c.normal;
        riders.clear();
        field.clear();
        AI& ai = Rider(0, 0);
        ai.debug.AtLeastFlyRotationTimes = c.minTurns;
        ai.SetAIState(AIState::run);
        ai.robotController->motor_speed = 1.0f;
        ai.robotController->Jump();
        ASSERT_EQ(ai.aiState, AIState::fly);
        int frames = 0;
        while (ai.aiState == AIState::fly && frames < 400) {
            Frame();
            ++frames;
        }
        EXPECT_GT(frames, 60);
        EXPECT_EQ(ai.robotController->bikeDeath, c.crash)
            << "failed " << c.failed << " normal " << c.normal << " turns " << c.minTurns;
        EXPECT_EQ(ai.robotController->dash_type, c.dash) << "failed " << c.failed << " normal " << c.normal;
        if (!c.crash) {
            EXPECT_EQ(ai.aiState, AIState::run);
            if (c.minTurns > 0) {
                EXPECT_GT(ai.robotController->dash_fuel, 0.0f) << "spinning charges the dash";
            }
        } else {
            EXPECT_EQ(ai.aiState, AIState::dead);
        }
    }
}

TEST_F(AITest, PlannedTurnChargesWhatAHeldFingerChargesInATurn) {
    // One planned perfect turn (45 frames of spin at 8 degrees a frame) gains one flipCharge,
    // as the player holding the finger through a turn does, not one flipCharge per frame.
    config.AIChanceToFallFailed = 0;
    config.AIChanceToFallNormal = 0;
    AI& ai = Rider(0, 0);
    ai.debug.AtLeastFlyRotationTimes = 1;
    ai.SetAIState(AIState::run);
    ai.robotController->motor_speed = 1.0f;
    ai.robotController->Jump();
    ASSERT_EQ(ai.FramesOfFlyRotation, config.FramesPerRotation);
    for (int f = 0; f < 400 && ai.aiState == AIState::fly; ++f) Frame();
    EXPECT_EQ(ai.robotController->dash_type, DashType::PERFECT_DASH);
    EXPECT_NEAR(ai.robotController->dash_fuel, config.flipCharge, 0.01f);
}

TEST_F(AITest, RampContactStartsAFlightInTheRace) {
    config.AIChanceToGetJump = 100;
    AI& ai = Rider(0, 0);
    Item(RoadItemType::obstacle, {0, 0, 15});
    ai.SetAIState(AIState::run);
    ai.robotController->motor_speed = 1.0f;
    bool flew = false;
    for (int i = 0; i < 40 && !flew; ++i) {
        Frame();
        flew = ai.aiState == AIState::fly;
    }
    EXPECT_TRUE(flew);
    EXPECT_GT(ai.FramesOfFlyRotation + 1, 0);
}

// ---------------------------------------------------------------- the player

TEST_F(AITest, ResistanceSteersAtThePlayerWithinRangeAndInterval) {
    AI& ai = Rider(0, 0);
    ai.SetAIState(AIState::run);
    ai.debug.MustResist = true;
    playerNode->SetLocalPosition({3.0f, 0, 45.0f});  // between 30 and 60 ahead
    clock.BeginFrame(1.0f);                          // a second into the scene

    ai.JudgeIfToResistPlayer();
    EXPECT_EQ(ai.aiOperation, AIOperation::resistPlayer);
    EXPECT_FLOAT_EQ(ai.robotController->moveToX, 3.0f);
    EXPECT_EQ(ai.needToResistTimes, 1);
    EXPECT_FLOAT_EQ(ai.lastResistTime, ai.Now());

    // Too soon: nothing.
    playerNode->SetLocalPosition({-2.0f, 0, 45.0f});
    clock.BeginFrame(0.3f);
    ai.JudgeIfToResistPlayer();
    EXPECT_FLOAT_EQ(ai.robotController->moveToX, 3.0f);
    // After the interval the owed attack follows without a roll.
    ai.debug.MustResist = false;
    config.AIChanceToResistPlayer = 0;
    clock.BeginFrame(0.3f);
    ai.JudgeIfToResistPlayer();
    EXPECT_FLOAT_EQ(ai.robotController->moveToX, -2.0f);
    EXPECT_EQ(ai.needToResistTimes, 0);
    // Nothing owed and no chance: the roll fails, the time is still taken.
    ai.robotController->moveToX = 0;
    clock.BeginFrame(0.6f);
    ai.JudgeIfToResistPlayer();
    EXPECT_FLOAT_EQ(ai.robotController->moveToX, 0.0f);
    EXPECT_FLOAT_EQ(ai.lastResistTime, ai.Now());

    // Out of range (too close, too far, behind by too much): nothing.
    ai.debug.MustResist = true;
    for (float z : {20.0f, 30.0f, 60.0f, 75.0f, -80.0f}) {
        clock.BeginFrame(1.0f);
        playerNode->SetLocalPosition({4.0f, 0, z});
        ai.JudgeIfToResistPlayer();
        EXPECT_FLOAT_EQ(ai.robotController->moveToX, 0.0f) << z;
    }
    // Behind the rider by the same gap counts too.
    clock.BeginFrame(1.0f);
    ai.node().SetLocalPosition({0, 0, 100});
    playerNode->SetLocalPosition({4.0f, 0, 55});
    ai.JudgeIfToResistPlayer();
    EXPECT_FLOAT_EQ(ai.robotController->moveToX, 4.0f);

    // A lane-change routine in progress blocks it.
    clock.BeginFrame(1.0f);
    playerNode->SetLocalPosition({-4.0f, 0, 55});
    ai.MoveTo(-3.0f);
    ai.JudgeIfToResistPlayer();
    EXPECT_FLOAT_EQ(ai.robotController->moveToX, 4.0f);
}

TEST_F(AITest, ResistanceWaitsWhileARoadItemIsBeingJudged) {
    AI& ai = Rider(0, 0);
    ai.debug.MustResist = true;
    playerNode->SetLocalPosition({3.0f, 0, 45.0f});
    Item(RoadItemType::coin, {-1, 0, 10});
    ai.SetAIState(AIState::run);
    clock.BeginFrame(1.0f);
    ai.UpdateRun();
    EXPECT_NE(ai.aiOperation, AIOperation::resistPlayer);
    items.clear();
    ai.UpdateRun();
    EXPECT_EQ(ai.aiOperation, AIOperation::resistPlayer);
}

// ---------------------------------------------------------------- knock-downs and crashes

TEST_F(AITest, KnockDownSlidesAwayFromThePlayerThenCrashes) {
    AI& ai = Rider(1.0f, 20.0f);
    ai.SetAIState(AIState::run);
    playerNode->SetLocalPosition({3.0f, 0, 19.0f});  // on its right
    ai.robotController->Attack();
    RobotController& body = *ai.robotController;
    EXPECT_TRUE(body.fallen);
    EXPECT_FLOAT_EQ(body.moveToX, -4.0f);
    EXPECT_FLOAT_EQ(body.hSpeed, config.AISpeedMoveHorizon);
    EXPECT_TRUE(fx.Played("Flop_left_001"));
    ASSERT_NE(body.rb, nullptr);
    EXPECT_FALSE(body.rb->freezeRotation());

    // Twenty waits of 0.015 s, each at least a frame: the crash comes on the 20th frame.
    Frames(19);
    EXPECT_FALSE(body.bikeDeath);
    EXPECT_LT(body.GetPositionX(), 1.0f) << "it slides toward its target";
    Frame();
    EXPECT_TRUE(body.bikeDeath);
    EXPECT_FLOAT_EQ(body.hSpeed, 0.0f);
    EXPECT_EQ(ai.aiState, AIState::dead);
    EXPECT_EQ(ai.aiLiveState, AILiveState::dead);
    EXPECT_FLOAT_EQ(ai.deadDistance, body.GetPositionZ());
    EXPECT_FLOAT_EQ(body.GetPositionY(), 0.71f);
    EXPECT_EQ(body.dashType, DashType::DEATH);
    EXPECT_FALSE(physics.Find(*ai.node().GetChild(0))->enabled());
    EXPECT_FALSE(body.MotorModel->activeSelf());
    EXPECT_FALSE(ai.DisplayInfoObject->activeSelf());
    int wrecks = 0;
    for (int i = 0; i < ai.DeathDisplayModel->childCount(); ++i)
        wrecks += ai.DeathDisplayModel->GetChild(i)->activeSelf();
    EXPECT_EQ(wrecks, 1);
    const float z = body.GetPositionZ();
    Frames(10);
    EXPECT_FLOAT_EQ(body.GetPositionZ(), z) << "a wreck does not move";

    // A second knock or crash changes nothing.
    body.Attack();
    body.Death();
    EXPECT_FALSE(body.fallen && body.FallingDown());

    // The next race brings it back whole.
    ai.Reset();
    EXPECT_FALSE(body.bikeDeath);
    EXPECT_FALSE(body.fallen);
    EXPECT_TRUE(body.Paused);
    EXPECT_EQ(ai.aiState, AIState::waiting);
    EXPECT_EQ(ai.aiLiveState, AILiveState::live);
    EXPECT_FLOAT_EQ(ai.deadDistance, 0.0f);
    EXPECT_TRUE(physics.Find(*ai.node().GetChild(0))->enabled());
    EXPECT_TRUE(body.MotorModel->activeSelf());
    EXPECT_TRUE(ai.DisplayInfoObject->activeSelf());
    EXPECT_TRUE(body.rb->freezeRotation());
    for (int i = 0; i < ai.DeathDisplayModel->childCount(); ++i)
        EXPECT_FALSE(ai.DeathDisplayModel->GetChild(i)->activeSelf());
}

TEST_F(AITest, KnockDownTowardTheRightStaysOnTheTrack) {
    AI& ai = Rider(-1.0f, 20.0f);
    playerNode->SetLocalPosition({-3.0f, 0, 19.0f});  // on its left
    ai.robotController->Attack();
    EXPECT_FLOAT_EQ(ai.robotController->moveToX, 4.0f);
    EXPECT_TRUE(fx.Played("Flop_right_001"));
}

TEST_F(AITest, ExplosionCrashesAndAFinishedRiderCannotCrash) {
    AI& ai = Rider(0, 0);
    Item(RoadItemType::explosion, {0, 0, 3});
    ai.SetAIState(AIState::run);
    ai.robotController->motor_speed = 1.0f;
    Frames(10);
    EXPECT_TRUE(ai.robotController->bikeDeath);
    EXPECT_EQ(ai.aiState, AIState::dead);

    AI& done = Rider(3, 50);
    done.SetAIState(AIState::complete);
    done.robotController->Death();
    EXPECT_FALSE(done.robotController->bikeDeath);
    EXPECT_EQ(done.aiState, AIState::complete);
}

TEST_F(AITest, RidersMeetingShoveFromBehindAndKnockDownOnlyWhenBargingIntoALevelRider) {
    // Both riders hear a contact, as in the physics step; the lane targets say who steers where.
    struct Case {
        const char* what;
        float gap;            // how far the second rider is ahead of the first
        float firstSteerTo;   // lane target of the first rider (its own x: straight on)
        float secondSteerTo;  // lane target of the second rider
        bool firstFalls, secondFalls, secondShoved;
    };
    const Case cases[] = {
        {"running into the one ahead only shoves it", 1.0f, 0.0f, 0.6f, false, false, true},
        {"from behind even while steering at it", 0.8f, 0.6f, 0.6f, false, false, true},
        {"level, the first barges into the second", 0.3f, 0.6f, 0.6f, false, true, false},
        {"level, the second barges into the first", -0.2f, 0.0f, 0.0f, true, false, false},
        {"level, both straight on: nobody falls", 0.0f, 0.0f, 0.6f, false, false, false},
        {"level, both barge: the harder one wins", 0.4f, 2.0f, 0.3f, false, true, false},
    };
    float z = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AI& first = Rider(0.0f, z);
        AI& second = Rider(0.6f, z + c.gap);
        z += 20.0f;
        for (AI* ai : {&first, &second}) ai->robotController->hSpeed = config.AISpeedMoveHorizon;
        first.robotController->moveToX = c.firstSteerTo;
        second.robotController->moveToX = c.secondSteerTo;
        first.robotController->hitTrigger(*physics.Find(*second.node().GetChild(0)));
        second.robotController->hitTrigger(*physics.Find(*first.node().GetChild(0)));
        EXPECT_EQ(first.robotController->fallen, c.firstFalls);
        EXPECT_EQ(second.robotController->fallen, c.secondFalls);
        EXPECT_FLOAT_EQ(second.robotController->damageVelocity.z, c.secondShoved ? 0.5f : 0.0f);
        EXPECT_FLOAT_EQ(first.robotController->damageVelocity.z, 0.0f) << "nobody is shoved backward";
    }

    // A finished rider or a wreck takes no part.
    AI& finished = Rider(-2, 400);
    AI& other = Rider(-1.5f, 400);
    finished.SetAIState(AIState::complete);
    finished.robotController->moveToX = -1.5f;
    finished.robotController->hSpeed = config.AISpeedMoveHorizon;
    finished.robotController->hitTrigger(*physics.Find(*other.node().GetChild(0)));
    EXPECT_FALSE(other.robotController->fallen);

    // The player's volume is not a rider's: nothing happens on this side.
    Node* volume = playerNode->AddChild(std::make_unique<Node>("PlayerVolume"));
    volume->tag = "bike_collider";
    Collider& playerVolume =
        physics.Add(*volume, ColliderDesc{ColliderShape::Box, Vec3::zero, Vec3::one, true});
    AI& lone = Rider(4, 60);
    lone.robotController->hitTrigger(playerVolume);
    EXPECT_FALSE(lone.robotController->fallen);
    EXPECT_FLOAT_EQ(lone.robotController->damageVelocity.z, 0.0f);
}

TEST_F(AITest, BoxSlowsTheRiderAndTheFinishStopsIt) {
    AI& ai = Rider(0, 0);
    Item(RoadItemType::box, {0, 0, 3});
    ai.SetAIState(AIState::run);
    ai.robotController->motor_speed = 1.0f;
    Frames(4);
    EXPECT_FLOAT_EQ(ai.robotController->speedDrag, config.boxSlowFactor);
    EXPECT_LT(ai.robotController->speed_drag, 1.0f);
    EXPECT_FALSE(ai.robotController->bikeDeath);

    Node* finish = root.AddChild(std::make_unique<Node>("End"));
    finish->tag = "end_collider";
    finish->SetLocalPosition({0, 0, ai.GetPositionZ() + 3});
    physics.Add(*finish, ColliderDesc{ColliderShape::Box, Vec3::zero, Vec3{12, 4, 1}, true});
    Frames(6);
    EXPECT_EQ(ai.aiState, AIState::complete);
    EXPECT_TRUE(ai.robotController->Paused);
    EXPECT_FLOAT_EQ(ai.robotController->z_speed, 0.0f);
}

// ---------------------------------------------------------------- protection on the road

TEST_F(AITest, ProtectedFieldDodgesEveryItemAndNeverJumpsOrBoosts) {
    config.AIChanceToGetJump = 100;
    config.AIChanceToGetSpeedUp = 100;
    const RoadItemType kinds[] = {RoadItemType::obstacle, RoadItemType::speed, RoadItemType::box,
                                  RoadItemType::explosion};
    for (int i = 0; i < 12; ++i) Item(kinds[i % 4], {0, 0, 25.0f + 25.0f * static_cast<float>(i)});
    playerNode->SetLocalPosition({0, 0, -1000});  // out of reach: no steering at the player

    for (bool protectedField : {true, false}) {
        data.EludeAllItem = protectedField;
        riders.clear();
        field.clear();
        AI& ai = Rider(0, 0);
        ai.SetAIState(AIState::run);
        ai.robotController->motor_speed = 1.0f;
        bool flew = false, boosted = false;
        std::set<AIOperation> chosen;
        for (int f = 0; f < 400 && !ai.IsDead(); ++f) {
            Frame();
            flew = flew || ai.aiState == AIState::fly;
            boosted = boosted || ai.robotController->buff_fuel > 0.0f;
            if (ai.aiRoadItemOperation.InForce()) chosen.insert(ai.aiRoadItemOperation.Operation);
        }
        if (protectedField) {
            EXPECT_FALSE(flew);
            EXPECT_FALSE(boosted);
            EXPECT_FALSE(ai.IsDead());
            EXPECT_EQ(chosen, std::set<AIOperation>{AIOperation::eludeBarrier});
            EXPECT_GT(ai.GetPositionZ(), 300.0f);
        } else {
            EXPECT_TRUE(flew) << "unprotected, the field takes the ramps";
        }
    }
}

// ---------------------------------------------------------------- ordering

TEST_F(AITest, SortPutsTheRiderFurthestAlongFirst) {
    AI& a = Rider(0, 10);
    AI& b = Rider(0, 30);
    AI& c = Rider(0, 20);
    AI& d = Rider(0, 30);
    EXPECT_EQ(AISort::Compare(b, a), -1);
    EXPECT_EQ(AISort::Compare(a, b), 1);
    EXPECT_EQ(AISort::Compare(b, d), 0);
    EXPECT_FALSE(AISort{}(b, d));
    EXPECT_FALSE(AISort{}(d, b));
    std::vector<AI*> list{&a, &b, &c, &d};
    std::sort(list.begin(), list.end(), AISort{});
    EXPECT_FLOAT_EQ(list[0]->GetPositionZ(), 30.0f);
    EXPECT_FLOAT_EQ(list[1]->GetPositionZ(), 30.0f);
    EXPECT_EQ(list[2], &c);
    EXPECT_EQ(list[3], &a);
}

// ---------------------------------------------------------------- catch-up and states

TEST_F(AITest, SpeedUpGivesTheFastTargetAndADashOfFuelSpeedDownTheCruise) {
    AI& ai = Rider(0, 0);
    ai.SetAIState(AIState::run);
    ai.OnSpeedUp();
    EXPECT_FLOAT_EQ(ai.robotController->z_speed, config.AISpeedQuick);
    EXPECT_FLOAT_EQ(ai.robotController->dash_fuel, config.flipCharge * config.AIDashToPlayerTime * 60.0f);
    ai.robotController->motor_speed = 1.0f;
    Frames(30);
    EXPECT_GT(ai.robotController->motor_speed, 1.0f);
    ai.OnSpeedDown();
    EXPECT_FLOAT_EQ(ai.robotController->z_speed, config.AISpeedSlow);
}

TEST_F(AITest, PauseParksTheSpeedsAndTheReviveBringsThemBack) {
    AI& ai = Rider(0, 0);
    RobotController& body = *ai.robotController;
    ai.SetAIState(AIState::run);
    body.motor_speed = 1.0f;
    Frames(5);
    ai.SetAIState(AIState::pause);
    EXPECT_TRUE(body.Paused);
    EXPECT_FLOAT_EQ(body.z_speed, 0.0f);
    EXPECT_FLOAT_EQ(body.pausedVelocity.z, config.AISpeedSlow);
    const float z = body.GetPositionZ();
    ai.SetAIState(AIState::pause);  // a second pause must not lose the parked speeds
    Frames(5);
    EXPECT_FLOAT_EQ(body.GetPositionZ(), z);
    ai.SetAIState(AIState::cancelPause);
    EXPECT_EQ(ai.aiState, AIState::run);
    EXPECT_FALSE(body.Paused);
    EXPECT_FLOAT_EQ(body.z_speed, config.AISpeedSlow);
    Frames(2);
    EXPECT_GT(body.GetPositionZ(), z);

    // A wreck stays a wreck through the player's crash and revive.
    body.Death();
    ai.SetAIState(AIState::pause);
    ai.SetAIState(AIState::cancelPause);
    EXPECT_EQ(ai.aiState, AIState::dead);
}

TEST_F(AITest, FinishDriftsAcrossTheLanesWithinTheTrack) {
    for (float x : {0.0f, 4.4f, -4.4f}) {
        AI& ai = Rider(x, 0);
        ai.SetAIState(AIState::run);
        ai.SetAIState(AIState::complete);
        EXPECT_EQ(ai.aiState, AIState::complete);
        EXPECT_FLOAT_EQ(ai.robotController->z_speed, 0.0f);
        EXPECT_LE(std::fabs(ai.robotController->moveToX - x), 1.0f);
        EXPECT_LE(std::fabs(ai.robotController->moveToX), 4.5f);
    }
}

// ---------------------------------------------------------------- label

TEST_F(AITest, LabelShowsThePlaceOrTheCrownForTheLeader) {
    AI& ai = Rider();
    Node* crown = ai.node().AddChild(std::make_unique<Node>("Crown_mesh_001"));
    ai.CrownObject = crown;
    const std::pair<int, const char*> cases[] = {{2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                 {11, "11th"}, {12, "12th"}, {16, "16th"}};
    for (const auto& [rank, text] : cases) {
        ai.SetRank(rank);
        ai.UpdateDisplayInfo();
        EXPECT_EQ(ai.RankText(), text);
        EXPECT_TRUE(ai.RankObject->activeSelf());
        EXPECT_FALSE(crown->activeSelf());
        EXPECT_EQ(ai.beforeRank, rank);
    }
    ai.SetRank(1);
    ai.UpdateDisplayInfo();
    EXPECT_FALSE(ai.RankObject->activeSelf());
    EXPECT_TRUE(crown->activeSelf());
    // A wreck's label is frozen.
    ai.robotController->Death();
    ai.SetRank(5);
    ai.UpdateDisplayInfo();
    EXPECT_EQ(ai.beforeRank, 1);
}

TEST_F(AITest, NameAndFlagPlacedByTheNameLength) {
    AI& ai = Rider();
    const float nameX = ai.AINameObject->localPosition().x;
    ai.SetAIInfo("Mika", "44");
    EXPECT_EQ(ai.GetAIName(), "Mika");
    EXPECT_EQ(ai.GetAICountry(), "44");
    EXPECT_EQ(ai.CountrySprite, "CountryIcon/icon_country_44");
    EXPECT_TRUE(ai.AICountryObject->activeSelf());
    EXPECT_NEAR(ai.AICountryObject->localPosition().x, nameX - 0.28f - 4 * 0.15f * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(ai.AICountryObject->localPosition().y, ai.AINameObject->localPosition().y);
    ai.SetAIInfo("\xE5\xB0\x8F\xE6\x98\x8E", "0");  // a two-character name, no flag
    EXPECT_FALSE(ai.AICountryObject->activeSelf());
    EXPECT_EQ(ai.AINameObject->extra["text"], "\xE5\xB0\x8F\xE6\x98\x8E");
}

}  // namespace
}  // namespace fr
