// The shared motion model on a tiny hand-built track: a ground slab, ramps, pads, boxes and
// explosives as nodes with colliders in a physics world, and a rider that records its hooks.
#include "game/riders/BikerBase.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Body.hpp"
#include "engine/physics/Collider.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/race/GameState.hpp"
#include "support/RaceRig.hpp"

namespace fr {
namespace {

// A rider that counts the hooks the model calls.
class TestBiker : public BikerBase {
  public:
    using BikerBase::BikerBase;
    // The overrides replace the base bodies, so a counted hook such as Death() or OnLand() has no
    // effect beyond its counter. Whatever a test sees change on the rider after one of these calls
    // comes from the code around the hook.
    int deaths = 0, spinCoins = 0, lands = 0, grounds = 0, jumps = 0, touchdowns = 0, boxes = 0, triggers = 0;
    int dashUI = 0, perfectUI = 0, rainbowJumps = 0;
    void Death() override { ++deaths; }
    void SpinCoin() override { ++spinCoins; }
    void OnLand() override { ++lands; }
    void onGround() override { ++grounds; }
    void onJump() override { ++jumps; }
    void Touchdown() override { ++touchdowns; }
    void OnTouchBox() override { ++boxes; }
    void ShowDashUI() override { ++dashUI; }
    void ShowPerfectDashUI() override { ++perfectUI; }
    void hitTrigger(Collider&) override { ++triggers; }
    // Unlike the other hooks this one also runs the base version, so the count goes up and the
    // real behaviour still takes place.
    void RainbowJump() override {
        ++rainbowJumps;
        BikerBase::RainbowJump();
    }
};

// Each test gets a fresh rider standing at the origin of the slab, wired to a state, a record and
// event listeners that the fixture holds. Tests either drive whole frames with Coast(), or set the
// rider's public fields and call one method directly. The direct calls skip the physics step, so
// such tests must set up by hand whatever earlier frames would have left behind.
class BikerBaseTest : public ::testing::Test, protected test::RaceRig {
  protected:
    BikerBaseTest() : RaceRig(7, std::filesystem::path("unused")) {
        log.SetCapture(true);
        // The shipped tuning: speeds in units per frame.
        config.touchRideSpeed = 1.2f;
        config.offTouchRideSpeed = 0.7f;
        config.touchSpinSpeed = 8.0f;
        config.offTouchSpinSpeed = 1.0f;
        config.normalLandAngle = 60.0f;
        config.perfectLandAngle = 30.0f;
        config.normalDashFactor = 1.5f;
        config.perfectDashFactor = 2.0f;
        config.flipCharge = 100.0f;
        config.speedPadFuel = 50.0f;
        config.speedPadBoost = 1.3f;
        config.speedPadDashBoost = 1.1f;
        config.boxSlowFactor = 0.7f;
        config.correctionAngle = 45.0f;
        config.correctionSpinSpeed = 3.0f;
        config.gravityPerFrame = 0.009f;
        config.fallSpeedLimit = 0.5f;
        config.airDragRate = 0.01f;

        // The centre at y = -0.5 and a height of 1 put the top face at y = 0, so a rider at y = 0
        // stands on it. In z the slab runs from 0 to 1000, which leaves room for long runs forward
        // from the start.
        Node& ground = Item("Ground", {0, -0.5f, 500}, {40, 1, 1000}, false, "Ground");
        physics.Add(ground, *ground.collider);

        riderNode = root.AddChild(std::make_unique<Node>("Rider"));
        // The box is centred 0.5 above the node and is 1 high, so its bottom lies at the node's
        // origin. Its front is 0.75 ahead of the node, which matters when working out the frame in
        // which an item ahead is touched.
        riderNode->collider = ColliderDesc{ColliderShape::Box, {0, 0.5f, 0}, {1, 1, 1.5f}, false};
        rotObj = riderNode->AddChild(std::make_unique<Node>("CharacterCollider"));
        dust = riderNode->AddChild(std::make_unique<Node>("dust"));
        physics.Add(*riderNode, *riderNode->collider);

        biker = std::make_unique<TestBiker>(ctx, *riderNode);
        biker->rot_obj = rotObj;
        biker->dust = dust;
        biker->ani = riderNode;
        biker->gravity = config.gravityPerFrame;
        biker->FallLimit = config.fallSpeedLimit;
        biker->AirDrag = config.airDragRate;
        biker->raceState = &state;
        biker->record = &record;
        // Current and previous ground state start out equal, so the first frame of a test does not
        // look like a landing or a take-off.
        biker->is_onground = biker->is_onground_prev = true;
        biker->buff_rate = 1;
        // A non-fatal check is needed here: ASSERT macros return from the enclosing function,
        // which GoogleTest does not support in a constructor.
        EXPECT_TRUE(biker->RegisterContacts());
        data.isNoviceGuide = 1;  // keeps the player off the slow-speed terrain following by default

        // The listener stores a copy of the landing data, so a test can still inspect it after the
        // event call has returned.
        events.PlayerLanded.Add([this](const LandInfo& info) { landings.push_back(info); });
        events.PlayerDashStoped.Add([this] { ++dashStops; });
    }

    // Builds the node and its collider description but does not register it with the physics
    // world; the caller has to call physics.Add, as RoadItem() and Platform() do. The root owns
    // the node, so the returned reference stays good as long as the node remains in the tree.
    Node& Item(const std::string& name, Vec3 position, Vec3 size, bool trigger, const std::string& layer = "",
               int roadItem = 0) {
        Node* n = root.AddChild(std::make_unique<Node>(name));
        n->SetPosition(position);
        n->layer = layer;
        n->roadItemType = roadItem;
        n->collider = ColliderDesc{ColliderShape::Box, Vec3::zero, size, trigger};
        return *n;
    }
    // A road item with a trigger volume, registered with the world.
    Node& RoadItem(int type, Vec3 position, Vec3 size = {2, 1, 1}) {
        Node& n = Item("item" + std::to_string(type), position, size, true, "", type);
        physics.Add(n, *n.collider);
        return n;
    }
    // A solid platform on "BoostPlatform" (a ramp's body, for the side rays).
    Node& Platform(Vec3 position, Vec3 size) {
        Node& n = Item("platform", position, size, false, "BoostPlatform");
        physics.Add(n, *n.collider);
        return n;
    }

    // One frame as the player drives it: contacts, target spin, then the move.
    void Frame(bool finger, float targetX = 0.0f) {
        physics.Step(1.0f / 60.0f);
        const float spin = biker->BikerRotSpeed(finger);
        const float speed = biker->BikerSpeed(finger);
        biker->AirRotate(spin);
        biker->BikerMovement(targetX, speed, nullptr, nullptr);
    }
    // One frame with a fixed spin target and ground speed.
    void Coast(float spin, float speed) {
        // The physics step comes first so that contacts found at the current position already
        // affect this frame's move. Passing the rider's own x as the target leaves no lateral
        // distance to cover, so the rider keeps its line.
        physics.Step(1.0f / 60.0f);
        biker->AirRotate(spin);
        biker->BikerMovement(biker->GetPositionX(), speed, nullptr, nullptr);
    }
    // Puts the rider in the air `frames` frames into a jump, about to land this step.
    void AboutToLand(int frames, float spin) {
        // From y = 0.1 a fall of 0.2 ends at -0.1, below the slab's top at 0, so the very next
        // move has to land. Only x and y are reset; z is kept, so repeated calls carry on down the
        // track.
        biker->is_onground = biker->is_onground_prev = false;
        biker->jump_frames = frames;
        biker->stunt_rot_acc = spin;
        biker->y_speed = -0.2f;
        biker->SetPosition(Vec3{0, 0.1f, biker->GetPositionZ()});
    }
    float X() const { return riderNode->localPosition().x; }

    // The rider holds pointers to this and to the record, so a test changes what the rider sees
    // just by assigning here. Both are declared before the rider, so they are destroyed after it
    // and the pointers never dangle.
    GameState state = GameState::playing;
    CompetitionRecord record;
    Node* riderNode = nullptr;
    Node* rotObj = nullptr;
    Node* dust = nullptr;
    std::unique_ptr<TestBiker> biker;
    std::vector<LandInfo> landings;
    int dashStops = 0;
};

// ---------------------------------------------------------------- jumps and hops

TEST_F(BikerBaseTest, TakeOffSpeedFollowsTheSpeedFactor) {
    struct Case {
        float speed;
        float expected;
    };
    // r = speed / 1.2; bounds are strict.
    const Case cases[] = {{0.0f, 0.37f},  {0.72f, 0.37f}, {0.73f, 0.43f}, {1.2f, 0.43f}, {1.5f, 0.43f},
                          {1.51f, 0.58f}, {1.65f, 0.58f}, {1.7f, 0.7f},   {1.8f, 0.85f}, {1.9f, 0.95f}};
    // The pairs sit on both sides of a bound: 0.72 / 1.2 = 0.6 still gives 0.37 while 0.73 gives
    // 0.43, and 1.5 / 1.2 = 1.25 still gives 0.43 while 1.51 gives 0.58.
    for (const Case& c : cases) {
        biker->motor_speed = c.speed;
        EXPECT_FLOAT_EQ(biker->jumpForce(), c.expected) << "speed " << c.speed;
    }
}

// The order matters for the result: 0.05 is first lifted to 0.2, and the jump then uses r = 0.2 /
// 1.2 = 0.17, which is in the lowest band and gives 0.37. The flip type is checked only as a
// range, 0 to 2, because the test does not fix which one is picked.
TEST_F(BikerBaseTest, SlowTakeOffIsRaisedToTheMinimumSpeedFirst) {
    biker->motor_speed = 0.05f;
    biker->Jump();
    EXPECT_FLOAT_EQ(biker->motor_speed, 0.2f);
    EXPECT_FLOAT_EQ(biker->z_speed, 0.2f);
    EXPECT_FLOAT_EQ(biker->y_speed, 0.37f);
    EXPECT_FALSE(biker->is_onground);
    EXPECT_EQ(biker->jumps, 1);
    EXPECT_GE(biker->stunt_type, 0);
    EXPECT_LE(biker->stunt_type, 2);
}

// The trigger spans z = 5.5 to 6.5 and the rider's front is 0.75 ahead of it, so at 1.2 per frame
// contact begins after four moves (4.8 + 0.75 = 5.55). The limit of 20 frames only keeps a missed
// contact from looping forever.
TEST_F(BikerBaseTest, RampLaunchesAHeadOnRiderIntoAJudgedFlight) {
    RoadItem(1, {0, 0.5f, 6});
    biker->motor_speed = 1.2f;
    int frames = 0;
    while (biker->jumps == 0 && frames < 20) {
        Coast(0, 1.2f);
        ++frames;
    }
    ASSERT_EQ(biker->jumps, 1);
    EXPECT_EQ(record.itemTimes, 1);
    EXPECT_GE(biker->triggers, 1);
    int air = 0;
    while (!biker->is_onground && air < 300) {
        Coast(0, 1.2f);
        ++air;
    }
    // A take-off at 0.43 against 0.009 of gravity per frame comes back to the same height after
    // about 2 * 0.43 / 0.009 = 96 frames; the tolerance takes up the stepping at both ends.
    EXPECT_NEAR(air, 97, 3);
    EXPECT_EQ(biker->lands, 1);
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(biker->dash_type, DashType::PERFECT_DASH);
    EXPECT_EQ(biker->jump_frames, 0);
}

// A spin of 170 degrees would be a crash if it were judged, so zero deaths, no landing event and
// no counted spin show that the judgement was skipped rather than passed.
TEST_F(BikerBaseTest, HopOfTwelveFramesOrFewerIsNotJudged) {
    for (int frames : {0, 5, 11}) {
        // The landing step itself adds one air frame, so the hop is frames + 1 long.
        AboutToLand(frames, 170.0f);
        Coast(0, 1.0f);
        EXPECT_TRUE(biker->is_onground);
        EXPECT_EQ(biker->deaths, 0) << frames;
        EXPECT_EQ(biker->dash_type, DashType::NO_DASH);
        EXPECT_EQ(biker->jump_frames, 0);
    }
    EXPECT_TRUE(landings.empty());
    EXPECT_EQ(record.rotTimes, 0);
    // The ground and landing hooks still run for a hop that is too short to be judged, once for
    // each of the three hops.
    EXPECT_EQ(biker->grounds, 3);
    EXPECT_EQ(biker->lands, 3);

    AboutToLand(12, 170.0f);  // 13 frames in the air: judged, and a crash
    Coast(0, 1.0f);
    EXPECT_EQ(biker->deaths, 1);
    EXPECT_EQ(landings.size(), 1u);
}

// ---------------------------------------------------------------- landing judgement

TEST_F(BikerBaseTest, LandingAngleDecidesTheDash) {
    struct Case {
        float spin;
        DashType expected;
        float misalignment;
    };
    // The spin is folded to its distance from the nearest upright, 0 to 180: 300 gives 60, 345
    // gives 15 and 720 gives 0. Both limits are exclusive, so exactly 30 is no longer perfect and
    // exactly 60 is already a crash.
    const Case cases[] = {
        {0.0f, DashType::PERFECT_DASH, 0.0f},
        {29.5f, DashType::PERFECT_DASH, 29.5f},
        {30.0f, DashType::DASH, 30.0f},
        {59.5f, DashType::DASH, 59.5f},
        {60.0f, DashType::DEATH, 60.0f},
        {300.0f, DashType::DEATH, 60.0f},
        {330.0f, DashType::DASH, 30.0f},
        {345.0f, DashType::PERFECT_DASH, 15.0f},
        {720.0f, DashType::PERFECT_DASH, 0.0f},
        {180.0f, DashType::DEATH, 180.0f},
        // Turned backwards past upright folds like a forward spin.
        {-20.0f, DashType::PERFECT_DASH, 20.0f},
        {-100.0f, DashType::DEATH, 100.0f},
    };
    // The judge is called directly, without a flight. The inputs are set again on each pass so
    // that no case depends on what the previous landing left in the rider, and 40 air frames is
    // well past the length of an unjudged hop.
    for (const Case& c : cases) {
        landings.clear();
        biker->deaths = 0;
        biker->dash_fuel = 0;
        biker->jump_frames = 40;
        biker->stunt_rot_acc = c.spin;
        biker->LandingJudge();
        EXPECT_EQ(biker->dash_type, c.expected) << "spin " << c.spin;
        EXPECT_EQ(biker->deaths, c.expected == DashType::DEATH ? 1 : 0) << "spin " << c.spin;
        ASSERT_EQ(landings.size(), 1u);
        EXPECT_NEAR(landings[0].LandAngel, c.misalignment, 1e-3f) << "spin " << c.spin;
    }
}

// The limit is strict: 10 gives no effects and 10.5 does. Fuel decides only the effects and the
// dash count; the dash type itself still follows from the angle, so a landing with little fuel
// keeps its DASH or PERFECT_DASH.
TEST_F(BikerBaseTest, DashEffectsNeedMoreThanTenFuel) {
    struct Case {
        float spin;
        float fuel;
        bool effects;
    };
    const Case cases[] = {{0, 10.0f, false}, {0, 10.5f, true}, {45, 10.0f, false}, {45, 11.0f, true}};
    for (const Case& c : cases) {
        // The record and the list of played effects accumulate, so without this reset an earlier
        // case with effects would make a later one without them fail.
        record = {};
        fx.Clear();
        biker->perfectUI = biker->dashUI = 0;
        biker->jump_frames = 20;
        biker->stunt_rot_acc = c.spin;
        biker->dash_fuel = c.fuel;
        biker->LandingJudge();
        EXPECT_EQ(record.dashTimes, c.effects ? 1 : 0) << c.spin << " " << c.fuel;
        // A landing shows one of the two dash displays, never both, so the sum is 1 for a normal
        // and a perfect dash alike. The effect checked next belongs to the perfect dash alone,
        // which here means the cases with spin 0.
        EXPECT_EQ(biker->perfectUI + biker->dashUI, c.effects ? 1 : 0);
        EXPECT_EQ(fx.Played("Dash_001"), c.effects && c.spin == 0);
        EXPECT_NE(biker->dash_type, DashType::DEATH);
    }
}

// The suit values multiply the configured angles: 30 * 2 = 60 and 60 * 1.5 = 90. The player
// therefore gets a perfect dash at 45 and a normal one at 75, while a computer rider is still
// judged against 30 and 60, so 45 is a normal dash and 75 a crash.
TEST_F(BikerBaseTest, SuitWidensThePlayersLandingAnglesButNotAnAIs) {
    data.curSuitAdd[SuitAddType::perfactLandAngel] = 2.0f;  // perfect below 60
    data.curSuitAdd[SuitAddType::landAngel] = 1.5f;         // normal below 90
    const struct {
        bool ai;
        float spin;
        DashType expected;
    } cases[] = {{false, 45, DashType::PERFECT_DASH},
                 {false, 75, DashType::DASH},
                 {true, 45, DashType::DASH},
                 {true, 75, DashType::DEATH}};
    for (const auto& c : cases) {
        biker->IsAI = c.ai;
        biker->jump_frames = 20;
        biker->stunt_rot_acc = c.spin;
        biker->LandingJudge();
        EXPECT_EQ(biker->dash_type, c.expected) << c.ai << " " << c.spin;
    }
    // Computer riders raise no landing event and count nothing.
    EXPECT_EQ(landings.size(), 2u);
}

TEST_F(BikerBaseTest, CrashOnABadLanding) {
    biker->motor_speed = 1.2f;
    biker->Jump();
    for (int i = 0; i < 30; ++i) Coast(0, 1.2f);
    // The flight lasts about 96 frames, so after 30 the rider is still well in the air. Coasting
    // with a spin target of 0 adds nothing to the angle, and the 120 set here reaches the landing
    // unchanged.
    biker->stunt_rot_acc = 120.0f;
    int frames = 0;
    while (!biker->is_onground && frames++ < 300) Coast(0, 1.2f);
    EXPECT_EQ(biker->deaths, 1);
    EXPECT_EQ(biker->dash_type, DashType::DEATH);
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_FLOAT_EQ(landings[0].LandAngel, 120.0f);
    EXPECT_EQ(biker->touchdowns, 1);
}

// ---------------------------------------------------------------- spins

TEST_F(BikerBaseTest, SpinsArePaidWithinTheNormalAngleOfCompletion) {
    biker->is_onground = false;
    const struct {
        float to;
        int paid;
    } steps[] = {{299.0f, 0}, {300.0f, 1}, {659.0f, 1}, {660.0f, 2}, {1020.0f, 3}};
    // Stunt() takes an increment, so the loop passes the difference to the wanted total. A turn is
    // paid 60 degrees early, as if by the whole part of (spin + 60) / 360: 299 gives 0, 300 gives
    // 1, 660 gives 2 and 1020 gives 3. Staying at 1 for 659 shows that a turn is paid once, not
    // again on each later call.
    for (const auto& s : steps) {
        biker->Stunt(s.to - biker->stunt_rot_acc);
        EXPECT_EQ(biker->spinCoins, s.paid) << s.to;
        EXPECT_EQ(biker->spins_old, s.paid);
    }
    // On the ground the spin does nothing.
    biker->is_onground = true;
    biker->Stunt(90.0f);
    EXPECT_FLOAT_EQ(biker->stunt_rot_acc, 1020.0f);
}

TEST_F(BikerBaseTest, LandingCountsCompletedSpinsForThePlayer) {
    // The count uses the same allowance as the spin payment: 300 is one turn and 299 is none. At
    // 300 and 660 the rider is 60 degrees off upright, which is a crash, so completed turns are
    // counted even when the landing fails.
    for (const auto& [spin, turns] : std::vector<std::pair<float, int>>{{300, 1}, {299, 0}, {660, 2}}) {
        record = {};
        biker->jump_frames = 20;
        biker->stunt_rot_acc = spin;
        biker->LandingJudge();
        EXPECT_EQ(record.rotTimes, turns) << spin;
    }
    record = {};
    biker->IsAI = true;
    biker->jump_frames = 20;
    biker->stunt_rot_acc = 360;
    biker->LandingJudge();
    EXPECT_EQ(record.rotTimes, 0);
}

TEST_F(BikerBaseTest, SpinTurnsTheRotObjectAboutTheFlipAxis) {
    biker->is_onground = false;
    const struct {
        int type;
        Vec3 axisProbe;  // a vector that the turn moves
        Vec3 expected;
    } cases[] = {{0, {0, 0, 1}, {0, -1, 0}}, {1, {0, 0, 1}, {0, 1, 0}}, {2, {1, 0, 0}, {0, 0, -1}}};
    // Turns add up on the node, so it is set back to identity before each case. Type 0 turns by
    // +90 about x, type 1 by -90 about x and type 2 by +90 about y; the probe is chosen off the
    // axis because a vector along it would not move.
    for (const auto& c : cases) {
        rotObj->SetLocalRotation(Quat::Identity());
        biker->stunt_type = c.type;
        biker->Stunt(90.0f);
        const Vec3 v = rotObj->localRotation() * c.axisProbe;
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.type;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.type;
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << c.type;
    }
}

TEST_F(BikerBaseTest, FingerUpTurnsTheSpinTowardUpright) {
    const struct {
        float spin;
        float expected;
    } cases[] = {{50, -3}, {310, 3},  {45, 1},  {315, 1},  {40, 1},
                 {0, 1},   {179, -3}, {180, 3}, {410, -3}, {-50, 3}};
    // Up to and including 45 degrees either side of upright the slow spin of 1 applies. Beyond
    // that the sign takes the shorter way back: 179 turns down with -3 and 180 turns on with +3.
    // Totals outside one turn are folded first, so 410 acts like 50 and -50 like 310.
    for (const auto& c : cases) {
        biker->stunt_rot_acc = c.spin;
        EXPECT_FLOAT_EQ(biker->BikerRotSpeed(false), c.expected) << c.spin;
    }
    // Letting go at 100 brings the rider back to within the correction angle and holds it there.
    biker->is_onground = false;
    biker->stunt_rot_acc = 100;
    // From 100 the spin runs back at up to 3 per frame until it is within 45, where the target
    // changes to +1 and pushes it out again. It therefore hovers around 45 rather than settling at
    // 0, and the band of 40 to 50 allows for the overshoot.
    for (int i = 0; i < 200; ++i) biker->AirRotate(biker->BikerRotSpeed(false));
    EXPECT_LT(biker->AngleDiff(), 50.0f);
    EXPECT_GT(biker->AngleDiff(), 40.0f);
}

TEST_F(BikerBaseTest, HoldingInTheAirChargesFuel) {
    biker->is_onground = false;
    const struct {
        int jumpFrames;
        float bonus;
        float gain;
    } cases[] = {
        {2, 1.0f, 0.0f}, {3, 1.0f, 100.0f * 8.0f / 360.0f}, {3, 1.5f, 1.5f * 100.0f * 8.0f / 360.0f}};
    // Charging starts at the third air frame, so 2 gives nothing. From then on each held frame
    // adds 100 * 8 / 360 = 2.22, which a suit bonus of 1.5 raises to 3.33.
    for (const auto& c : cases) {
        data.curSuitAdd[SuitAddType::chargeSpeed] = c.bonus;
        biker->dash_fuel = 0;
        biker->jump_frames = c.jumpFrames;
        EXPECT_FLOAT_EQ(biker->BikerRotSpeed(true), 8.0f);
        EXPECT_NEAR(biker->dash_fuel, c.gain, 1e-4f);
    }
    // A full turn held at touch spin speed earns flipCharge.
    data.curSuitAdd.clear();
    biker->dash_fuel = 0;
    // 45 frames at 8 degrees make exactly 360. The bonuses were cleared above, so this also shows
    // that a missing suit entry counts as a factor of 1. The air frame count is still 3 from the
    // last case, which keeps charging enabled.
    for (int i = 0; i < 45; ++i) biker->BikerRotSpeed(true);
    EXPECT_NEAR(biker->dash_fuel, 100.0f, 1e-2f);

    // With this switch on, a spin past 360 makes the held target 0, so the rider stops after one
    // turn.
    biker->debugOneTurnInAir = true;
    biker->stunt_rot_acc = 361;
    EXPECT_FLOAT_EQ(biker->BikerRotSpeed(true), 0.0f);
}

// ---------------------------------------------------------------- fuel and dash

TEST_F(BikerBaseTest, FuelDurationTable) {
    const struct {
        float fuel;
        float frames;
    } cases[] = {{2000, 100}, {1000, 100}, {500, 75}, {100, 19}, {20, 3.96f}, {0, 0}, {-5, 0}};
    // The rate is fuel divided by duration: 500 over 75 frames burns 6.67 a frame. The duration
    // stops growing at 100 frames, so 2000 burns 20 a frame where 1000 burns 10. Zero and negative
    // fuel must give a rate of 0, since a plain 0 / 0 would be NaN and spread into the fuel.
    for (const auto& c : cases) {
        biker->dash_fuel = c.fuel;
        biker->calcFuelConsume();
        const float expected = c.frames > 0 ? c.fuel / c.frames : 0.0f;
        EXPECT_NEAR(biker->fuel_consume, expected, 1e-3f) << c.fuel;
        EXPECT_FALSE(std::isnan(biker->fuel_consume));
    }
}

TEST_F(BikerBaseTest, DashBurnsForItsDurationThenStops) {
    const struct {
        bool ai;
        float n2oTime;
        int frames;
    } cases[] = {{false, 1.0f, 75}, {false, 2.0f, 150}, {true, 2.0f, 75}};
    // 500 fuel lasts 75 frames, and a suit factor of 2 stretches that to 150 for the player only.
    // The rate has to be computed after the fuel is set because it is derived from it. The stop
    // event is likewise raised for the player and not for a computer rider.
    for (const auto& c : cases) {
        data.curSuitAdd[SuitAddType::N2OTime] = c.n2oTime;
        biker->IsAI = c.ai;
        dashStops = 0;
        biker->dash_fuel = 500;
        biker->calcFuelConsume();
        biker->dash_type = DashType::DASH;
        int burning = 0;
        while (biker->dash_type == DashType::DASH && burning < 400) {
            Coast(0, 1.2f);
            ++burning;
        }
        // The fuel runs out on the last burning frame; the next frame ends the dash.
        EXPECT_NEAR(burning, c.frames + 1, 1) << c.ai << " " << c.n2oTime;
        EXPECT_EQ(dashStops, c.ai ? 0 : 1);
        EXPECT_EQ(biker->dash_type, DashType::NO_DASH);
    }
}

TEST_F(BikerBaseTest, DashMultipliesTheTargetSpeed) {
    const struct {
        DashType type;
        float n2oSpeed;
        float target;
    } cases[] = {{DashType::DASH, 1.0f, 1.8f},
                 {DashType::PERFECT_DASH, 1.0f, 2.4f},
                 {DashType::PERFECT_DASH, 1.5f, 3.6f},
                 {DashType::NO_DASH, 1.5f, 1.2f}};
    biker->speedLerp = 1.0f;  // reach the target at once
    // The factors multiply: 1.2 * 2.0 * 1.5 = 3.6 for a perfect dash with the suit. Without a dash
    // the suit factor is ignored and the target stays 1.2. With 1000 fuel burning at 1 a frame,
    // the dash cannot run out during the single step.
    for (const auto& c : cases) {
        data.curSuitAdd[SuitAddType::N2OSpeed] = c.n2oSpeed;
        biker->dash_fuel = 1000;
        biker->fuel_consume = 1;
        biker->dash_type = c.type;
        Coast(0, 1.2f);
        EXPECT_NEAR(biker->motor_speed, c.target, 1e-4f);
    }
}

TEST_F(BikerBaseTest, PerfectDashEndingPlaysTheRecovery) {
    // One unit burning at 1 a frame empties the tank in the first frame. The dash ends only when
    // the next frame finds it empty, so the recovery effect is not expected until then.
    biker->dash_fuel = 1;
    biker->fuel_consume = 1;
    biker->dash_type = DashType::PERFECT_DASH;
    Coast(0, 1.2f);
    EXPECT_FALSE(fx.Played("Dash_recover"));
    Coast(0, 1.2f);
    EXPECT_TRUE(fx.Played("Dash_recover"));
}

// ---------------------------------------------------------------- speed pads

TEST_F(BikerBaseTest, SpeedPadBoostDependsOnTheDashAndLastsItsFuel) {
    const struct {
        DashType dash;
        float rate;
    } cases[] = {{DashType::NO_DASH, 1.3f},
                 {DashType::DASH, 1.1f},
                 {DashType::PERFECT_DASH, 1.1f},
                 {DashType::DEATH, 1.1f}};
    Node& pad = RoadItem(2, {0, 0.5f, 0});
    // A dash of any kind, and DEATH too, gets the smaller 1.1 boost; 1.3 needs NO_DASH. The pad
    // sets the fuel instead of adding to it, so it is still 50 after four contacts in a row.
    for (const auto& c : cases) {
        biker->dash_type = c.dash;
        biker->OnTriggerEnter(*physics.Find(pad));
        EXPECT_FLOAT_EQ(biker->buff_rate, c.rate);
        EXPECT_FLOAT_EQ(biker->buff_fuel, 50.0f);
    }
    EXPECT_EQ(record.buffTimes, 4);
    EXPECT_EQ(record.itemTimes, 4);

    biker->dash_type = DashType::NO_DASH;
    biker->OnTriggerEnter(*physics.Find(pad));
    // One unit burns per frame, so the boost holds for exactly 50 frames and the rate is back at 1
    // in the 51st.
    for (int i = 0; i < 50; ++i) {
        Coast(0, 1.2f);
        EXPECT_FLOAT_EQ(biker->buff_rate, 1.3f) << i;
    }
    Coast(0, 1.2f);
    EXPECT_FLOAT_EQ(biker->buff_rate, 1.0f);
}

TEST_F(BikerBaseTest, RiddenOverPadBoostsTheSpeed) {
    RoadItem(2, {0, 0.5f, 3});
    // The boosted target is 1.2 * 1.3 = 1.56, so the 1.4 checked below cannot be reached without
    // the pad. A fast approach to the target lets the few frames left after contact suffice.
    biker->speedLerp = 0.5f;
    biker->motor_speed = 1.2f;
    for (int i = 0; i < 8; ++i) Coast(0, 1.2f);
    EXPECT_GT(biker->motor_speed, 1.4f);
    EXPECT_EQ(record.buffTimes, 1);
}

// ---------------------------------------------------------------- side blocking

TEST_F(BikerBaseTest, SideRayKeepsTheRiderOffARampsSide) {
    Platform({3, 0.5f, 0}, {2, 1, 6});  // faces at x = 2 and x = 4
    const struct {
        float x;
        float xDiff;
        bool hit;
        float after;
    } cases[] = {
        {1.5f, 1.0f, true, 1.35f},  {1.4f, 0.0f, true, 1.35f},  {1.2f, 1.0f, false, 1.2f},
        {1.5f, -1.0f, false, 1.5f},  // looking away from the ramp
        {4.5f, -1.0f, true, 4.65f}, {4.2f, -1.0f, true, 4.65f}, {4.5f, 1.0f, false, 4.5f},
    };
    // A hit places the rider 0.65 from the face it looked at: 2 - 0.65 = 1.35 on the left side and
    // 4 + 0.65 = 4.65 on the right. The sign of x_diff picks the side to look at, and 0 looks
    // right. From 1.2 the face is 0.8 away, out of reach, and the position stays untouched.
    for (const auto& c : cases) {
        biker->SetPosition(Vec3{c.x, 0, 0});
        biker->x_diff = c.xDiff;
        EXPECT_EQ(biker->sideHit(), c.hit) << c.x << " " << c.xDiff;
        EXPECT_NEAR(X(), c.after, 1e-4f) << c.x << " " << c.xDiff;
    }
}

TEST_F(BikerBaseTest, SteeringIntoARampsSideIsBlockedAndDoesNotLaunch) {
    Platform({3, 0.5f, 20}, {2, 1, 40});   // the ramp's body, its face at x = 2
    RoadItem(1, {3, 0.5f, 6}, {3, 1, 1});  // its launch trigger reaches past the face
    // The launch trigger spans x = 1.5 to 4.5, while a blocked rider near 1.35 reaches to about
    // 1.85 with its half width. The two do touch, which is why the trigger hook is expected to run
    // although no jump may follow.
    biker->SetPosition(Vec3{1.3f, 0, 0});
    biker->motor_speed = 0.6f;
    // At 0.6 per frame, 40 frames carry the rider about 24 units, past the trigger at z = 6 but
    // still beside the ramp's body, which ends at 40. The bound of 1.47 leaves 0.12 for one
    // lateral step from the pushed-back position of 1.35.
    for (int i = 0; i < 40; ++i) {
        physics.Step(1.0f / 60.0f);
        biker->BikerMovement(5.0f, 0.6f, nullptr, nullptr);
        // Pushed back to 0.65 off the face each frame before the next lateral step.
        EXPECT_LT(X(), 1.47f) << i;
    }
    EXPECT_EQ(biker->jumps, 0);
    EXPECT_GE(biker->triggers, 1);
}

// ---------------------------------------------------------------- hazards

TEST_F(BikerBaseTest, ExplosionsAndBoxes) {
    // The items lie far ahead and no physics step runs in this test, so the direct calls below are
    // the sole source of contacts and the counts are exact.
    Node& bomb = RoadItem(3, {0, 0.5f, 40});
    Node& box = RoadItem(4, {0, 0.5f, 60});
    Node& rainbowBomb = RoadItem(12, {0, 0.5f, 80});
    Collider& bombCollider = *physics.Find(bomb);

    biker->UndeadClock = 5;  // immune: nothing at all happens
    biker->OnTriggerEnter(bombCollider);
    biker->OnTriggerEnter(*physics.Find(rainbowBomb));
    EXPECT_EQ(biker->deaths, 0);
    EXPECT_EQ(biker->triggers, 0);

    biker->UndeadClock = 0;
    // Both contacts reach the trigger hook, but only the explosive kills. The box counts in its
    // own field of the record and calls OnTouchBox(), so deaths stays at 1.
    biker->OnTriggerEnter(bombCollider);
    biker->OnTriggerEnter(*physics.Find(box));
    EXPECT_EQ(biker->deaths, 1);
    EXPECT_EQ(record.collisionDeadTimes, 1);
    EXPECT_EQ(record.boxDeadTimes, 1);
    EXPECT_EQ(biker->boxes, 1);
    EXPECT_EQ(biker->triggers, 2);

    // Computer riders ignore immunity and count nothing.
    biker->IsAI = true;
    biker->UndeadClock = 5;
    biker->OnTriggerEnter(bombCollider);
    EXPECT_EQ(biker->deaths, 2);
    EXPECT_EQ(record.collisionDeadTimes, 1);
}

TEST_F(BikerBaseTest, ContactsActOnlyWhileRacing) {
    Node& pad = RoadItem(2, {0, 0.5f, 0});
    for (GameState s : {GameState::none, GameState::pause, GameState::end}) {
        // The rider reads the state through its pointer, so the assignment takes effect at once.
        // Outside of playing, the contact is dropped before the hook, and the pad's fuel is not
        // applied either.
        state = s;
        biker->OnTriggerEnter(*physics.Find(pad));
        EXPECT_FLOAT_EQ(biker->buff_fuel, 0.0f);
        EXPECT_EQ(biker->triggers, 0);
    }
    // Without a race controller at all, nothing happens either.
    biker->raceState = nullptr;
    biker->OnTriggerEnter(*physics.Find(pad));
    EXPECT_FLOAT_EQ(biker->buff_fuel, 0.0f);
}

TEST_F(BikerBaseTest, BoxSlowsTheRiderWhichRecoversTowardFullSpeed) {
    // This box is solid rather than a trigger, so the hit reaches the rider through an ordinary
    // collision found by the physics step, unlike the box in the hazard test above.
    Node& box = Item("box", {0, 0.5f, 3}, {1, 1, 1}, false, "", 4);
    physics.Add(box, *box.collider);
    biker->speedLerp = 1.0f;
    biker->motor_speed = 1.0f;
    int frames = 0;
    while (biker->speed_drag == 1.0f && frames++ < 10) Coast(0, 1.0f);
    // Hit in this frame's contacts (0.7), then the frame's first recovery step.
    ASSERT_FLOAT_EQ(biker->speed_drag, 0.715f);
    Body* body = physics.FindBody(box);
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->velocity().z, 50.0f);

    // Each ground frame closes 5% of the gap to 1.
    float expected = 0.715f;
    // The gap shrinks by a factor of 0.95 each frame: 0.285 is still about 0.061 after 30 frames,
    // so the drag ends near 0.94 and the speed stays below 1 throughout.
    for (int i = 0; i < 30; ++i) {
        Coast(0, 1.0f);
        EXPECT_LT(biker->motor_speed, 1.0f);
        expected += (1.0f - expected) * 0.05f;
        EXPECT_NEAR(biker->speed_drag, expected, 1e-4f);
    }
}

// ---------------------------------------------------------------- the air

TEST_F(BikerBaseTest, AirDragOnlyAboveTouchSpeed) {
    biker->is_onground = false;
    const struct {
        float speed;
        float after;
    } cases[] = {{2.0f, 1.98f}, {1.2f, 1.2f}, {0.8f, 0.8f}};
    // Above 1.2 a frame in the air costs 1% of the speed, 2.0 * 0.99 = 1.98; at 1.2 or below
    // nothing is lost. The result is both returned and stored in motor_speed, so calling
    // BikerSpeed() twice in one air frame would apply the drag twice.
    for (const auto& c : cases) {
        biker->motor_speed = c.speed;
        EXPECT_NEAR(biker->BikerSpeed(true), c.after, 1e-5f);
        EXPECT_NEAR(biker->motor_speed, c.after, 1e-5f);
    }
    biker->is_onground = true;
    EXPECT_FLOAT_EQ(biker->BikerSpeed(true), 1.2f);
    EXPECT_FLOAT_EQ(biker->BikerSpeed(false), 0.7f);
}

TEST_F(BikerBaseTest, FallSpeedIsLimitedAndAirFramesDropTheDash) {
    biker->is_onground = biker->is_onground_prev = false;
    // High enough to stay in the air for the whole loop: the limit of 0.5 is reached after about
    // 56 frames (0.5 / 0.009), and 200 frames cover roughly 86 units.
    biker->SetPosition(Vec3{0, 100, 0});
    biker->dash_type = DashType::DASH;
    for (int i = 0; i < 200; ++i) {
        Coast(0, 1.0f);
        EXPECT_GE(biker->y_speed, -0.5f);
        // The dash survives the first ten air frames and is gone in the eleventh, so a short hop
        // does not end it.
        EXPECT_EQ(biker->dash_type, i < 10 ? DashType::DASH : DashType::NO_DASH) << i;
    }
    EXPECT_FLOAT_EQ(biker->y_speed, -0.5f);
    EXPECT_FALSE(dust->activeSelf());
}

TEST_F(BikerBaseTest, TimeScaleSlowsTheStep) {
    clock.SetTimeScale(0.5f);
    biker->motor_speed = 1.0f;
    biker->y_speed = 0.4f;
    biker->is_onground = biker->is_onground_prev = false;
    biker->SetPosition(Vec3{0, 1, 0});
    // At half scale the move is 1.0 * 0.5 in z and 0.4 * 0.5 in y, and gravity takes 0.009 * 0.5 =
    // 0.0045. The height of exactly 1.2 shows the order: the position moves with the old vertical
    // speed before gravity lowers it.
    biker->BikerMovement(0, 1.0f, nullptr, nullptr);
    EXPECT_NEAR(riderNode->localPosition().z, 0.5f, 1e-5f);
    EXPECT_NEAR(riderNode->localPosition().y, 1.2f, 1e-5f);
    EXPECT_NEAR(biker->y_speed, 0.4f - 0.0045f, 1e-6f);
}

// ---------------------------------------------------------------- the slow player

TEST_F(BikerBaseTest, SlowPlayerFollowsTheTerrain) {
    // Clearing the flag that the fixture sets lets a slow player follow the terrain.
    data.isNoviceGuide = 0;
    // A raised platform ahead: the front contact finds it, the rear one finds the ground.
    Platform({0, 0.25f, 1.0f}, {4, 0.5f, 1.2f});
    biker->motor_speed = 0.3f;
    // The rider starts out marked as airborne, so the check for ground below shows that following
    // the terrain sets the flag itself. The platform's top is at 0.25 + 0.25 = 0.5, and the rider
    // is placed halfway between the two contacts: (0 + 0.5) / 2 = 0.25.
    biker->is_onground = false;
    biker->BikerMovement(0, 0.3f, nullptr, nullptr);
    EXPECT_TRUE(biker->is_onground);
    EXPECT_NEAR(biker->rear_point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(biker->front_point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(riderNode->localPosition().y, 0.25f, 1e-4f);

    // Fast, the same rider no longer follows the platform: it is in the air above the track.
    biker->motor_speed = 1.0f;
    biker->BikerMovement(0, 1.0f, nullptr, nullptr);
    EXPECT_FALSE(biker->is_onground);
}

TEST_F(BikerBaseTest, LateralStepAndLean) {
    biker->motor_speed = 1.2f;  // rate 0.06
    // The step is the distance times the rate, 2.0 * 0.06 = 0.12. x_diff holds what is left after
    // the step, 2.0 - 0.12 = 1.88, not the distance before it.
    biker->BikerMovement(2.0f, 1.2f, nullptr, nullptr);
    EXPECT_NEAR(X(), 0.12f, 1e-5f);
    EXPECT_NEAR(biker->x_diff, 1.88f, 1e-5f);
    // Moving right turns the yaw toward +x and the roll the other way.
    const float yaw = Mathf::DeltaAngle(0, biker->GetRotationY());
    // The signed angle is needed for this check: a turn to the left stored as 350 becomes -10 and
    // fails, where the raw value would pass as positive.
    EXPECT_GT(yaw, 0.0f);
}

TEST_F(BikerBaseTest, UnregisteredRiderHearsNoContacts) {
    Node& pad = RoadItem(2, {0, 0.5f, 0});
    (void)pad;
    // The pad overlaps the rider from the start and neither of them moves. The first step
    // therefore has a contact that the rider must not hear, and after registering again the next
    // step delivers it without the rider having to leave and come back.
    biker->UnregisterContacts();
    physics.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(biker->buff_fuel, 0.0f);
    biker->RegisterContacts();
    physics.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(biker->buff_fuel, 50.0f);
}

}  // namespace
}  // namespace fr
