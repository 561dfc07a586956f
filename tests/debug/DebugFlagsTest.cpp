// Every debug flag with a reader changes what its reader does, switched through the race's
// DebugConfig as the debug settings file switches it: the computer riders' flags, the player's
// flags and the race flags (QuickEnd, MustRate, debugLuckyBox) in whole headless races.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/BikerBase.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/RobotController.hpp"
#include "game/sim/Simulator.hpp"
#include "support/GameFixture.hpp"
#include "support/RaceRig.hpp"

namespace fr {
namespace {

// ---------------------------------------------------------------- computer riders

class DebugAIFlagsTest : public ::testing::Test, protected test::RaceRig {
  protected:
    // Needs the real assets, since the rider is made from the template loaded below. The chances
    // are set to the extremes, so that a flag's effect cannot be mistaken for luck.
    DebugAIFlagsTest() : RaceRig(5, test::SourceAssets()) {
        log.SetCapture(true);
        config.touchRideSpeed = 1.2f;
        config.offTouchRideSpeed = 0.7f;
        config.touchSpinSpeed = 8.0f;
        config.normalLandAngle = 60.0f;
        config.perfectLandAngle = 30.0f;
        config.gravityPerFrame = 0.009f;
        config.fallSpeedLimit = 3.0f;
        config.AISpeedSlow = 1.0f;
        config.AIChanceToResistPlayer = 0.0f;  // never, unless forced
        config.AITimesToResistPlayer = 1;
        config.AIIntervalTimeToResistPlayer = 0.5f;
        config.AIChanceToFallFailed = 100.0f;  // every landing planned to fail, unless forced
        config.AIChanceToFallNormal = 0.0f;
        // Comes after the settings above, because it computes further values from them.
        config.ComputeDerived();
        data.EludeAllItem = false;
        data.NewSuitTimes = 0;
        playerNode = root.AddChild(std::make_unique<Node>("Player"));
        player = std::make_unique<BikerBase>(ctx, *playerNode);
        auto copy = resources.Load(AI::kTemplatePath);
        Node* n = root.AddChild(std::move(copy));
        // The tree owns the loaded node and the rider only refers to it; the player's rider and
        // its node are paired the same way.
        ai = std::make_unique<AI>(ctx, *n);
        ai->playerRider = player.get();
        ai->field = &field;
        field.push_back(ai.get());
        ai->Reset();
        ai->robotController->raceState = &state;
        ai->SetRoadItems(&items);
    }

    // The robot controller keeps a pointer to this, so a test sees the race as running.
    GameState state = GameState::playing;
    Node* playerNode = nullptr;
    std::unique_ptr<BikerBase> player;
    std::unique_ptr<AI> ai;
    std::vector<AI*> field;
    std::vector<Node*> items;
};

TEST_F(DebugAIFlagsTest, MustFlyPerfectAndAtLeastFlyRotationTimesShapeEveryFlight) {
    // A fail chance of 100 makes each draw fail, so a single perfect result after the switch can
    // come only from the flag.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ai->RandomAIFallDownState(), AIFallDownState::fail);
    debug.MustFlyPerfect = true;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ai->RandomAIFallDownState(), AIFallDownState::perfect);

    // A jump with room for three turns: with the minimum at 2, no plan spins fewer than two.
    const float threeTurns = 3.0f * config.TimeCostToRotation360 * config.GravityAbs / 120.0f + 0.001f;
    // All fifty plans must be exactly two turns: the minimum lifts the lower ones, and a plan of
    // three would fail although the jump has room for it.
    debug.AtLeastFlyRotationTimes = 2;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ai->PlanFlyRotationFrames(threeTurns, AIFallDownState::perfect),
                  2 * config.FramesPerRotation);
    // Plans are random again, so the test gathers a hundred of them and asks for at least one
    // without a turn.
    debug.AtLeastFlyRotationTimes = 0;
    bool sawNone = false;
    for (int i = 0; i < 100; ++i)
        sawNone |= ai->PlanFlyRotationFrames(threeTurns, AIFallDownState::perfect) == 0;
    EXPECT_TRUE(sawNone) << "without the minimum some jumps plan no turn";
}

TEST_F(DebugAIFlagsTest, MustResistSteersAtThePlayerWhateverTheChance) {
    ai->SetAIState(AIState::run);
    playerNode->SetLocalPosition({3.0f, 0, 45.0f});  // within reach: half to one second of cruising
    // A frame of one second is longer than the 0.5 set for AIIntervalTimeToResistPlayer. The
    // second judgement gets a frame of its own for the same reason.
    clock.BeginFrame(1.0f);
    ai->JudgeIfToResistPlayer();
    EXPECT_NE(ai->aiOperation, AIOperation::resistPlayer) << "chance 0: no resistance";
    debug.MustResist = true;
    clock.BeginFrame(1.0f);
    ai->JudgeIfToResistPlayer();
    EXPECT_EQ(ai->aiOperation, AIOperation::resistPlayer);
    // The target is the player's own sideways position, set to 3 above.
    EXPECT_FLOAT_EQ(ai->robotController->moveToX, 3.0f);
}

// ---------------------------------------------------------------- the player

class DebugPlayerFlagsTest : public ::testing::Test, protected test::RaceRig {
  protected:
    // Nothing is loaded from the asset path here: the rider's nodes are built by hand, which keeps
    // these tests independent of the model.
    DebugPlayerFlagsTest() : RaceRig(9, std::filesystem::path("unused")) {
        log.SetCapture(true);
        config.touchRideSpeed = 1.2f;
        config.offTouchRideSpeed = 0.7f;
        config.touchSpinSpeed = 8.0f;
        config.normalLandAngle = 60.0f;
        config.perfectLandAngle = 30.0f;
        config.gravityPerFrame = 0.002f;  // a long flight: room for several turns
        config.fallSpeedLimit = 0.5f;
        data.isNoviceGuide = 1;  // keeps the slow-speed terrain following out of the way
        riderNode = root.AddChild(std::make_unique<Node>("Rider"));
        rotObj = riderNode->AddChild(std::make_unique<Node>("rot"));
        biker = std::make_unique<BikerBase>(ctx, *riderNode);
        biker->rot_obj = rotObj;
        // Copied by value, as is the fall limit, so changing the config later would not alter this
        // rider.
        biker->gravity = config.gravityPerFrame;
        biker->FallLimit = config.fallSpeedLimit;
        biker->speedLerp = 0.05f;
        biker->raceState = &state;
        biker->record = &record;
        biker->is_onground = biker->is_onground_prev = true;
        biker->buff_rate = 1;
    }

    // Rides `frames` frames with the finger held, and returns the spin turned.
    float HeldJump(int frames) {
        // Sets the forward speed itself, so each jump starts alike whatever the rider did before.
        // The rider has to be on the ground when this is called.
        biker->motor_speed = 1.0f;
        biker->Jump();
        // Landing ends the loop; the frame count is just an upper bound that keeps a flight from
        // running forever.
        for (int i = 0; i < frames && !biker->is_onground; ++i) {
            const float spin = biker->BikerRotSpeed(true);
            biker->AirRotate(spin);
            biker->BikerMovement(0.0f, biker->BikerSpeed(true), nullptr, nullptr);
        }
        return biker->stunt_rot_acc;
    }

    GameState state = GameState::playing;
    CompetitionRecord record;
    Node* riderNode = nullptr;
    Node* rotObj = nullptr;
    std::unique_ptr<BikerBase> biker;
};

TEST_F(DebugPlayerFlagsTest, PlayerTripleSpeedTriplesTheGroundSpeedTarget) {
    // The speed approaches its target gradually, so 400 frames let it settle before it is
    // compared.
    for (int i = 0; i < 400; ++i) biker->BikerMovement(0.0f, 1.0f, nullptr, nullptr);
    EXPECT_NEAR(biker->motor_speed, 1.0f, 0.01f);
    debug.PlayerTripleSpeed = true;
    for (int i = 0; i < 400; ++i) biker->BikerMovement(0.0f, 1.0f, nullptr, nullptr);
    EXPECT_NEAR(biker->motor_speed, 3.0f, 0.01f);
    // A computer rider on the same model keeps its own speed.
    biker->IsAI = true;
    // The flag is still on; only IsAI has changed, and the speed returns from 3 to 1.
    for (int i = 0; i < 400; ++i) biker->BikerMovement(0.0f, 1.0f, nullptr, nullptr);
    EXPECT_NEAR(biker->motor_speed, 1.0f, 0.01f);
}

TEST_F(DebugPlayerFlagsTest, AtMostOneSpinStopsTheHeldSpinAfterATurn) {
    // The flight without the flag must exceed two full turns. Otherwise the shorter spin below
    // could be due to an early landing and not to the limit.
    const float free = HeldJump(400);
    EXPECT_GT(free, 720.0f) << "a held finger keeps spinning through the whole flight";
    // Puts the rider back on the ground at height 0 with no spin left over, keeping the distance
    // ridden. The turned angle is not cleared here, so the bounds below also need the second jump
    // to count from zero.
    biker->is_onground = biker->is_onground_prev = true;
    riderNode->SetLocalPosition({0, 0, riderNode->localPosition().z});
    biker->rot_speed = 0;
    debug.AtMostOneSpin = true;
    const float limited = HeldJump(400);
    // The held spin may finish its first turn and run out after it, hence a range of 360 to 540
    // and not an exact angle.
    EXPECT_GT(limited, 360.0f);
    EXPECT_LT(limited, 540.0f) << "the spin runs out soon after the first turn";
}

// ---------------------------------------------------------------- race flags, whole races

class DebugRaceFlagsTest : public test::GameFixture {
  protected:
    // Call it after StartGame and after setting up the profile. The reference is good until the
    // next call or until sim is reset.
    Simulator& Sim() {
        sim = std::make_unique<Simulator>(game(), SimOptions{});
        return *sim;
    }
    std::unique_ptr<Simulator> sim;
};

TEST_F(DebugRaceFlagsTest, QuickEndFinishesARaceWithinSeconds) {
    StartGame();
    game().data().isNoviceGuide = 0;
    game().debug().QuickEnd = true;
    const SimRaceResult r = Sim().RunRace();
    EXPECT_TRUE(r.finished);
    // 600 frames, ten seconds at 60 frames a second; the full race below must take more than twice
    // that.
    EXPECT_LT(r.frames, 10 * 60)
        << "the player starts 20 units before the finish (the start countdown included)";
    // Without it a race takes far longer.
    game().debug().QuickEnd = false;
    // The same simulator runs again, so the flag has to be read anew for each race.
    const SimRaceResult full = sim->RunRace();
    EXPECT_GT(full.frames, 20 * 60);
}

TEST_F(DebugRaceFlagsTest, MustRateAsksForARatingAfterEveryRace) {
    StartGame();
    game().data().isNoviceGuide = 0;
    game().data().IsRated = 1;  // rated already: the rule alone would never ask again
    game().config().rateSwitch = 0;
    Simulator& s = Sim();
    GameManager& gm = s.scene().gameManager();
    int asked = 0;
    // The replaced hook is kept and called from the counter, so the race goes on as it would
    // without the test.
    auto original = gm.hooks.showRateUI;
    gm.hooks.showRateUI = [&] {
        ++asked;
        if (original) original();
    };
    game().debug().QuickEnd = true;  // short races
    s.RunRace();
    // The control race: with the profile already rated and the switch at 0, nothing asks. The next
    // race differs only in the flag.
    EXPECT_EQ(asked, 0);
    game().debug().MustRate = true;
    s.RunRace();
    EXPECT_EQ(asked, 1);
}

TEST_F(DebugRaceFlagsTest, DebugLuckyBoxOffersTheLuckyBoxAfterARewardLevel) {
    // Both settings go through the same steps, each from a newly started game.
    for (bool forced : {false, true}) {
        StartGame();
        game().data().isNoviceGuide = 0;
        const StageEntity* stage = game().data().GetStageById(1);
        ASSERT_NE(stage, nullptr);
        // One win short of the stage's count: a stage of 3 wins would be set to 2. It is done
        // before the simulator is made, and the assertion below confirms that the scene chose the
        // reward level.
        game().data().CurrentMapWinCount = stage->mapWinCount - 1;  // the stage's reward level is next
        game().debug().QuickEnd = true;
        game().debug().debugLuckyBox = forced;
        Simulator& s = Sim();
        ASSERT_TRUE(s.scene().levelManager().isRewardLevel());
        int offered = 0;
        auto original = s.scene().gameManager().hooks.showLuckyBox;
        s.scene().gameManager().hooks.showLuckyBox = [&] {
            ++offered;
            if (original) original();
        };
        const SimRaceResult r = s.RunRace();
        EXPECT_TRUE(r.finished);
        // The track's chest may be picked up on the way; the debug switch offers the box regardless.
        if (forced) {
            EXPECT_EQ(offered, 1);
        } else {
            // Zero or one, since a chest on the track can lead to an offer without the flag.
            EXPECT_LE(offered, 1);
        }
        // The simulator was built on the current game, so it is released before the next pass
        // starts another.
        sim.reset();
    }
}

}  // namespace
}  // namespace fr
