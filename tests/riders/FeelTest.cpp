// The small touches of feel: the bike's wheels, lean, tuck and landing squash, the knock-out's slow
// motion (which must always end), and the effects and sounds the player's rider asks for at the
// moments they belong to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioHost.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/input/PointerSource.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "game/Game.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerAvatar.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/RobotController.hpp"
#include "game/riders/feel/BikeAnimator.hpp"
#include "game/riders/feel/FeelSettings.hpp"
#include "game/riders/feel/SlowMotion.hpp"
#include "game/sim/Simulator.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

// ---------------------------------------------------------------- the bike's animation

// A bike and rider as the prefabs build them, under a holder like "MotorModel".
struct Model {
    // Owns the whole model; the pointers below only look into it and are good for as long as the
    // holder keeps its children.
    Node holder{"MotorModel"};
    Node* front = nullptr;
    Node* back = nullptr;
    Node* torso = nullptr;
    // Without a rider, torso stays null, which gives the tests a bike whose tuck has nothing to
    // bend.
    Model(bool withRider = true) {
        Node* bike = holder.AddChild(std::make_unique<Node>("bike_01"));
        front = bike->AddChild(std::make_unique<Node>("FrontWheel"));
        front->SetLocalPosition({0, 0.31f, 0.62f});
        back = bike->AddChild(std::make_unique<Node>("BackWheel"));
        back->SetLocalPosition({0, 0.31f, -0.62f});
        if (!withRider) return;
        Node* rider = holder.AddChild(std::make_unique<Node>("rider_11"));
        torso = rider->AddChild(std::make_unique<Node>("Torso"));
        // A starting pose other than zero, so a tuck that replaced the prefab's angle and did not
        // add to it would show.
        torso->SetLocalEulerAngles({25, 0, 0});
        rider->AddChild(std::make_unique<Node>("Helmet"));
        rider->AddChild(std::make_unique<Node>("Arms"));
    }
};

// The smallest turn between two rotations, in degrees. A quaternion and its negative are the same
// rotation, hence the absolute value, and the limit of 1 keeps rounding from pushing acos out of
// its range into NaN.
float Angle(const Quat& a, const Quat& b) {
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(1.0f, dot)) * 57.29578f;
}

TEST(BikeAnimator, TheWheelsTurnInProportionToTheSpeedUpToACap) {
    // Measures the turn at speed 0.2 and uses it as the yardstick, so the table tests proportion
    // without repeating the animator's factor: 0.1 must give half of it and 0.4 twice.
    const float perFrameAt = [] {
        Model m;
        BikeAnimator a;
        a.Bind(&m.holder);
        // The values are the forward speed, the sideways position, whether the bike is in the air,
        // and the time scale. The second is a position, not a speed, so lean comes from its change
        // between calls.
        a.Update({0.2f, 0, false, 1});
        return a.wheelAngle();
    }();
    EXPECT_GT(perFrameAt, 0.0f);
    struct Case {
        float speed;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f}, {0.1f, perFrameAt / 2}, {0.4f, perFrameAt * 2}, {50.0f, BikeAnimator::kMaxSpin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // A fresh model and animator for each case, so that the single update starts from a wheel
        // angle of zero.
        Model m;
        BikeAnimator a;
        a.Bind(&m.holder);
        a.Update({c.speed, 0, false, 1});
        EXPECT_NEAR(a.wheelAngle(), c.expected, 1e-3f);
        // The wheel node turns about its own x axis by that angle.
        EXPECT_NEAR(Angle(m.back->localRotation(), Quat::Identity()), c.expected, 0.05f);
        // For a turn about x alone, the quaternion's x is the sine of half the angle: 60 degrees
        // would give sin(30) = 0.5. The factor 0.0174533 turns degrees into radians, and the
        // absolute value leaves the direction of turning open.
        EXPECT_NEAR(std::fabs(m.back->localRotation().x), std::sin(c.expected * 0.5f * 0.0174533f), 1e-4f);
    }
    // Half the time scale, half the turn.
    Model m;
    BikeAnimator a;
    a.Bind(&m.holder);
    // Speed 0.2 at half the time scale must turn the wheel as far as 0.1 does at full scale.
    a.Update({0.2f, 0, false, 0.5f});
    EXPECT_NEAR(a.wheelAngle(), perFrameAt / 2, 1e-3f);
}

// Three phases share one x that is never reset, so there is no false sideways jump between them: a
// hard move to positive x leans negative, a gentle one back leans positive, and holding still lets
// the lean fade.
TEST(BikeAnimator, TheLeanFollowsASidewaysMoveAndStaysWithinItsLimit) {
    Model m;
    BikeAnimator a;
    a.Bind(&m.holder);
    float x = 0;
    for (int i = 0; i < 120; ++i) a.Update({1.0f, x += 2.0f, false, 1});  // far faster than any steering
    EXPECT_LE(std::fabs(a.lean()), BikeAnimator::kMaxLean + 1e-4f);
    EXPECT_NEAR(a.lean(), -BikeAnimator::kMaxLean, 0.1f);  // rolls into the move, as the rider root does
    // The holder's whole rotation is checked as well, so nothing else may tilt it beyond the lean
    // limit.
    EXPECT_LE(Angle(m.holder.localRotation(), Quat::Identity()), BikeAnimator::kMaxLean + 0.01f);
    for (int i = 0; i < 120; ++i) a.Update({1.0f, x -= 0.03f, false, 1});
    EXPECT_GT(a.lean(), 0.0f);
    EXPECT_LE(a.lean(), BikeAnimator::kMaxLean);
    for (int i = 0; i < 200; ++i) a.Update({1.0f, x, false, 1});
    EXPECT_NEAR(a.lean(), 0.0f, 0.05f);
}

TEST(BikeAnimator, TheRiderTucksInTheAirFromThePrefabsOwnPoseAndSitsUpAfter) {
    Model m;
    // Read before Bind, so it is the prefab's pose and not one the animator has already changed.
    const Quat pose = m.torso->localRotation();
    BikeAnimator a;
    a.Bind(&m.holder);
    for (int i = 0; i < 90; ++i) a.Update({1.0f, 0, true, 1});
    EXPECT_NEAR(a.tuck(), BikeAnimator::kMaxTuck, 0.1f);
    EXPECT_NEAR(m.torso->localEulerAngles().x, 25.0f + BikeAnimator::kMaxTuck, 0.2f);
    // Leaving the air eases the rider up over a number of frames, so the pose is compared only
    // after 120 of them.
    for (int i = 0; i < 120; ++i) a.Update({1.0f, 0, false, 1});
    EXPECT_LT(Angle(m.torso->localRotation(), pose), 0.1f);
}

TEST(BikeAnimator, ALandingSquashesTheModelBrieflyAndLeavesItsScaleAsItWas) {
    Model m;
    // A base scale other than 1 shows whether the squash works from the model's own size; ending
    // at a plain 1 would fail below.
    m.holder.SetLocalScale({1.2f, 1.2f, 1.2f});
    BikeAnimator a;
    a.Bind(&m.holder);
    a.Squash(1.0f);
    // Squash only sets the effect going; the next update shows it, flatter in y and wider in x.
    a.Update({0.5f, 0, false, 1});
    EXPECT_LT(m.holder.localScale().y, 1.2f);
    EXPECT_GT(m.holder.localScale().x, 1.2f);
    // With the update above this makes one more than kSquashFrames, so the squash must be over and
    // the scale back to its base.
    for (int i = 0; i < BikeAnimator::kSquashFrames; ++i) a.Update({0.5f, 0, false, 1});
    EXPECT_FALSE(a.squashing());
    EXPECT_FLOAT_EQ(m.holder.localScale().y, 1.2f);
    EXPECT_FLOAT_EQ(m.holder.localScale().x, 1.2f);
}

TEST(BikeAnimator, MissingPartsAndMissingModelsAreSkipped) {
    BikeAnimator none;
    none.Bind(nullptr);
    none.Update({1.0f, 3.0f, true, 1});  // nothing to move, nothing to fail
    none.Squash(1.0f);
    EXPECT_FALSE(none.bound());

    // A bike without a rider: the wheels must still turn although there is no torso to tuck.
    Model bikeOnly(false);
    BikeAnimator a;
    a.Bind(&bikeOnly.holder);
    // The sideways position moves by 1 a frame, so the holder is leaning when it is bound again.
    // That makes the check for a square rotation below meaningful.
    for (int i = 0; i < 10; ++i) a.Update({1.0f, static_cast<float>(i), true, 1});
    EXPECT_GT(a.wheelAngle(), 0.0f);

    // The same holder with new models: it comes back square before the new parts are found.
    bikeOnly.holder.DestroyChildren();
    // Binding again directly after the children are destroyed replaces the old wheel pointers
    // before another update could use them.
    a.Bind(&bikeOnly.holder);
    EXPECT_EQ(bikeOnly.holder.localRotation(), Quat::Identity());
    a.Update({1.0f, 0, false, 1});
    EXPECT_EQ(a.wheelAngle(), 0.0f);  // no wheels any more: the angle is kept at rest
}

// ---------------------------------------------------------------- slow motion

TEST(SlowMotion, DropsAtOnceEasesBackAndEndsAtFullSpeedOnTime) {
    Clock clock;
    SlowMotion slow(clock);
    // The scale drops inside Start, without waiting for an update, so the frame of the knock-out
    // is already slow.
    slow.Start(0.35f, 20);
    EXPECT_FLOAT_EQ(clock.timeScale(), 0.35f);
    float last = clock.timeScale();
    // Of the 20 frames asked for, the first 19 may only rise and must stay below full speed; the
    // 20th, after the loop, ends it.
    for (int i = 0; i < 19; ++i) {
        slow.Update();
        EXPECT_GE(clock.timeScale(), last);
        EXPECT_LT(clock.timeScale(), 1.0f);
        last = clock.timeScale();
    }
    slow.Update();
    EXPECT_FALSE(slow.active());
    // Compared exactly: the end has to set the scale to 1, because easing that only came close
    // would leave the game slightly slow for good.
    EXPECT_EQ(clock.timeScale(), 1.0f);
    slow.Update();
    EXPECT_EQ(clock.timeScale(), 1.0f);
}

TEST(SlowMotion, CancelRestartAndAClockHeldByAnotherRule) {
    Clock clock;
    {
        // Lives in an inner scope so that its destructor runs while the clock is still there to be
        // checked. The last Start leaves it active when the scope closes.
        SlowMotion slow(clock);
        slow.Start(0.3f, 20);
        slow.Update();
        slow.Start(0.3f, 20);  // a second knock-out starts over from slow
        EXPECT_FLOAT_EQ(clock.timeScale(), 0.3f);
        slow.Cancel();
        EXPECT_EQ(clock.timeScale(), 1.0f);
        slow.Start(0.3f, 20);
    }
    EXPECT_EQ(clock.timeScale(), 1.0f) << "a slow motion gone with its owner leaves full speed";

    // The tutorial holds the clock at 0 while its overlay waits: the slow motion stays out of it.
    SlowMotion slow(clock);
    clock.SetTimeScale(0.0f);
    // A clock at 0 belongs to someone else, so Start refuses. Cancel must then do nothing either:
    // setting the scale to 1 here would release the overlay's hold.
    slow.Start(0.3f, 20);
    EXPECT_FALSE(slow.active());
    slow.Cancel();
    EXPECT_EQ(clock.timeScale(), 0.0f);
    // Odd arguments neither freeze the game nor start anything.
    clock.SetTimeScale(1.0f);
    // A scale of 0 is raised to 0.1, since a stopped clock would look like a frozen game. A length
    // of 0 frames, below, starts nothing.
    slow.Start(0.0f, 10);
    EXPECT_FLOAT_EQ(clock.timeScale(), 0.1f);
    slow.Cancel();
    slow.Start(0.3f, 0);
    EXPECT_FALSE(slow.active());
}

TEST(FeelSettings, LowDrawsFewerParticlesAndNoWindButKeepsTheCheapTouches) {
    const FeelSettings low = FeelSettings::ForQuality(0);
    const FeelSettings middle = FeelSettings::ForQuality(1);
    const FeelSettings high = FeelSettings::ForQuality(2);
    EXPECT_LT(low.particles, middle.particles);
    EXPECT_LT(middle.particles, high.particles);
    EXPECT_FALSE(low.speedLines);
    EXPECT_TRUE(high.speedLines);
    // Even the lowest level keeps a particle share above zero, so bursts get smaller there but do
    // not vanish.
    for (const FeelSettings& s : {low, middle, high}) {
        EXPECT_TRUE(s.shake && s.slowMotion && s.cameraKick && s.squash);
        EXPECT_GT(s.particles, 0.0f);
    }
}

// ---------------------------------------------------------------- the player's rider

class FeelTest : public GameFixture {
  public:  // the table of race stops below reaches in
    // Builds a race whose finger the test controls, then moves the rider far past the laid track,
    // so that only what a test places there can be met.
    void SetUp() override {
        StartGame();
        game().data().isNoviceGuide = 0;
        game().Tick();
        scene = std::make_unique<RaceScene>(RaceScene::ContextOf(game(), &pointer), game().prefs());
        scene->Start();
        player = &scene->player();
        // The rider is put at z 20000, so the race has to be longer than that or it would count as
        // past the finish.
        scene->levelManager().totalLength = 100000;
        Place({0, 0, kFar});
        // Whatever the test machine rates as, the rider here has every touch of a high level.
        game().environment().qualityLevel = 2;
        // Comes after the quality level is set, because entering the game is when the rider takes
        // its feel settings from it. A test that changes the level has to call this again.
        player->EnterGame();
        gm().gameState = GameState::playing;
        player->setDethFalse(true);
        avatar = std::make_unique<PlayerAvatar>(scene->context(), *player);
        // These hooks replace the camera's shake and kick with lists, so a test can count the
        // requests without a camera rig.
        player->camera.shake = [this](float s) { shakes.push_back(s); };
        player->camera.kick = [this](float s) { kicks.push_back(s); };
        // Drops whatever effects the start of the race asked for, so counts begin at zero.
        fx().Clear();
    }
    void TearDown() override {
        // The hooks capture this fixture, so they are emptied while the rider still exists and
        // before the game is taken down.
        player->camera = {};
        GameFixture::TearDown();
    }

    static constexpr float kFar = 20000.0f;

    GameManager& gm() { return scene->gameManager(); }
    // Casting to a reference throws if the game runs another kind of host, so a wrong setup fails
    // at once and not through a null pointer.
    RecordingFxHost& fx() { return dynamic_cast<RecordingFxHost&>(game().fx()); }
    RecordingAudioHost& audio() { return dynamic_cast<RecordingAudioHost&>(game().audio()); }
    // The cast only lets a const method reach the non-const audio() accessor; the list of sounds
    // is read and not changed.
    size_t Sounds(const std::string& name) const {
        const auto& s = const_cast<FeelTest*>(this)->audio().sounds();
        return static_cast<size_t>(std::count(s.begin(), s.end(), name));
    }
    // Sets the previous position too, or the next frame would see the whole jump as distance
    // ridden.
    void Place(Vec3 p) {
        player->node->SetPosition(p);
        player->previousPosition = p;
    }
    // Ticks the game, then the rider, then the slow motion. The scene's physics step is not run,
    // so tests report contacts themselves through OnTriggerEnter or hitTrigger.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game().Tick();
            player->Update();
            // The race controller's own frame would end this far-off race at the laid track's finish
            // line: only its slow motion runs here.
            gm().slowMotion.Update();
        }
    }
    // Makes a road item with the mesh and the silent sound child that pick-ups have. It is not
    // added to the level's lists, so a test that needs it there, as for coins, adds it itself.
    Collider& Item(RoadItemType type, Vec3 at) {
        Node* n = game().sceneRoot().AddChild(std::make_unique<Node>("item"));
        n->roadItemType = static_cast<int>(type);
        n->SetPosition(at);
        n->AddChild(std::make_unique<Node>("mesh"));
        Node* sound = n->AddChild(std::make_unique<Node>("sound"));
        sound->SetActive(false);
        return game().physics().Add(*n, ColliderDesc{ColliderShape::Box, Vec3::zero, Vec3::one, true});
    }
    // A jump of `frames` frames with `spin` degrees turned, landing this frame.
    void Land(int frames, float spin, float fuel) {
        // Both the present and the previous frame count as airborne, so the check below sees a
        // rider who was flying and has just come down to height 0.
        player->is_onground = false;
        player->is_onground_prev = false;
        player->jump_frames = frames;
        player->stunt_rot_acc = spin;
        player->dash_fuel = fuel;
        Vec3 p = player->node->localPosition();
        // Only the height changes; x and z stay, so the landing happens where the rider already
        // is.
        player->node->SetLocalPosition({p.x, 0.0f, p.z});
        player->NormalLandingCheck();
    }
    RobotController& Robot() { return *gm().AIList.front()->robotController; }
    // Puts the rival 1 to the side and 0.3 ahead, then reports the touch directly. The assertion
    // leaves only this helper, so a caller that depends on the fall has to check for it.
    void KnockOut() {
        RobotController& robot = Robot();
        robot.node->SetPosition(player->node->position() + Vec3{1, 0, 0.3f});
        Node* body = robot.node->FindDeep("BikeCollider");
        ASSERT_NE(body, nullptr);
        player->hitTrigger(*game().physics().Find(*body));
    }

    ManualPointer pointer;
    std::unique_ptr<RaceScene> scene;
    PlayerController* player = nullptr;
    std::unique_ptr<PlayerAvatar> avatar;
    std::vector<float> shakes, kicks;
};

// The slow motion must run out by itself after kKnockoutSlowFrames frames, with nothing else
// stopping it.
TEST_F(FeelTest, AKnockOutSparksShakesAndSlowsTheGameForAMoment) {
    KnockOut();
    ASSERT_TRUE(Robot().fallen);
    EXPECT_EQ(fx().Count("burst", "sparks"), 1u);
    EXPECT_EQ(shakes.size(), 1u);
    EXPECT_TRUE(gm().slowMotion.active());
    EXPECT_LT(game().clock().timeScale(), 1.0f);
    Frame(PlayerController::kKnockoutSlowFrames);
    EXPECT_FALSE(gm().slowMotion.active());
    EXPECT_EQ(game().clock().timeScale(), 1.0f);
}

TEST_F(FeelTest, TheSlowMotionEndsAtOnceWhenTheRaceStopsMidWay) {
    struct Case {
        const char* what;
        std::function<void(FeelTest&)> stop;
    };
    // Each row stops the race in its own way. Pause has no call of its own: the state is changed
    // and the manager's update has to notice it, which Frame does not run.
    const Case cases[] = {
        {"finish", [](FeelTest& t) { t.gm().ArrivalsEnd(); }},
        {"crash", [](FeelTest& t) { t.player->Death(); }},
        {"pause",
         [](FeelTest& t) {
             t.gm().gameState = GameState::pause;
             t.gm().Update();
         }},
        {"app pause", [](FeelTest& t) { t.gm().OnApplicationPause(); }},
        {"restart", [](FeelTest& t) { t.gm().ResetGame(); }},
        {"new race", [](FeelTest& t) { t.gm().GameStart(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier rows leave the race paused, crashed or finished, so state, rider and place are
        // all set back before the next knock-out.
        gm().gameState = GameState::playing;
        player->setDethFalse(true);
        Place({0, 0, kFar});
        KnockOut();
        Frame(2);
        // Proves the race is still slow just before it is stopped; otherwise the full speed found
        // afterwards could be the slow motion's normal end.
        ASSERT_LT(game().clock().timeScale(), 1.0f);
        c.stop(*this);
        Frame();
        EXPECT_EQ(game().clock().timeScale(), 1.0f);
        EXPECT_FALSE(gm().slowMotion.active());
        // The riders must be fresh for the next case.
        for (AI* ai : gm().AIList) ai->Reset();
    }
}

TEST_F(FeelTest, LandingsRaiseDustSquashAndTheirOwnSounds) {
    // A clean landing without fuel: dust, squash and the landing thud.
    Land(30, 360, 0);
    EXPECT_EQ(fx().Count("burst", "dust"), 1u);
    EXPECT_TRUE(player->animator.squashing());
    // One full turn lands upright. With no fuel earned it counts as clean but not perfect, which
    // the missing burst below confirms.
    EXPECT_EQ(Sounds("land"), 1u);
    EXPECT_EQ(fx().Count("burst", "perfect"), 0u);
    // A perfect landing with fuel: the burst of stars and the perfect sound instead of the thud.
    fx().Clear();
    // Two full turns and 300 of fuel make the landing perfect.
    Land(30, 720, 300);
    EXPECT_EQ(fx().Count("burst", "perfect"), 1u);
    EXPECT_EQ(fx().Count("burst", "dust"), 1u);
    EXPECT_EQ(Sounds("perfect"), 1u);
    // The sound list is not cleared along with the effects, so this 1 is still the thud of the
    // first landing: the perfect one added none.
    EXPECT_EQ(Sounds("land"), 1u);
    // A bump of a frame or two shows nothing.
    fx().Clear();
    // Two frames in the air are too few to count as a jump, so neither dust nor another burst may
    // appear.
    Land(2, 0, 0);
    EXPECT_EQ(fx().Count("burst"), 0u);
    // A crash landing: no dust, a shake.
    Land(30, 180, 0);
    EXPECT_EQ(fx().Count("burst", "dust"), 0u);
    // Half a turn comes down wheels up and is a crash. It gives the only shake of the whole test,
    // so the three landings before it gave none.
    EXPECT_EQ(shakes.size(), 1u);
}

TEST_F(FeelTest, PickUpsAndFlipsHaveTheirSounds) {
    player->Start();
    Collider& coin = Item(RoadItemType::coin, {0, 0.75f, kFar + 5});
    player->OnTriggerEnter(coin);
    // The same collider enters twice, as overlapping contacts can do; the coin's sound count below
    // must stay at 1.
    player->OnTriggerEnter(coin);  // taken once, heard once
    player->OnTriggerEnter(Item(RoadItemType::key, {0, 1, kFar + 6}));
    player->OnTriggerEnter(Item(RoadItemType::TreasureChest, {0, 1, kFar + 7}));
    player->OnTriggerEnter(Item(RoadItemType::diamond, {0, 1, kFar + 8}));
    EXPECT_EQ(Sounds("coin"), 1u);
    EXPECT_EQ(Sounds("key"), 1u);
    EXPECT_EQ(Sounds("chest"), 1u);
    EXPECT_EQ(Sounds("pickup"), 1u);
    // The five contacts above make a single sparkle burst between them.
    EXPECT_EQ(fx().Count("burst", "sparkle"), 1u);

    // Two and a half turns in the air: a whoosh for each turn completed.
    player->is_onground = false;
    player->stunt_rot_acc = 0;
    // The angle and the count of turns start from zero together, so only the turns made here are
    // heard.
    player->spins_old = 0;
    // Ninety steps of 10 degrees add up to 900. The whoosh comes at 360 and at 720, and the last
    // half turn stays silent.
    for (int i = 0; i < 90; ++i) player->Stunt(10.0f);
    EXPECT_EQ(Sounds("whoosh"), 2u);
}

TEST_F(FeelTest, TheEngineHearsTheSpeedAndTheAir) {
    pointer.Press({540, 500});
    Frame(60);
    // The engine gets the speed as a share no greater than 1, not the rider's raw motor speed.
    EXPECT_GT(audio().engineSpeed(), 0.2f);
    EXPECT_LE(audio().engineSpeed(), 1.0f);
    EXPECT_FALSE(audio().engineAirborne());
    player->Jump();
    // Jumping alone tells the engine nothing; the rider passes the state on in its next update.
    Frame();
    EXPECT_TRUE(audio().engineAirborne());
}

TEST_F(FeelTest, ADashKicksTheCameraOnceAndBlowsWindUntilItEnds) {
    player->dash_type = DashType::PERFECT_DASH;
    // Enough fuel to last through the first ten frames, so the start and the end of the wind are
    // seen separately.
    player->dash_fuel = 400;
    player->fuel_consume = 4;
    player->motor_speed = game().config().touchRideSpeed * 2.0f;
    // Searches from the back for the newest wind request and returns a copy. It needs at least one
    // such request, which is why the count is asserted before its first use.
    auto lastLines = [this] {
        const auto& r = fx().requests();
        return *std::find_if(r.rbegin(), r.rend(), [](const auto& q) { return q.what == "speedlines"; });
    };
    Frame(10);
    EXPECT_EQ(kicks.size(), 1u);
    ASSERT_EQ(fx().Count("speedlines"), 1u);
    EXPECT_FLOAT_EQ(lastLines().amount, 1.0f);
    EXPECT_EQ(lastLines().node, player->node);
    // The fuel runs out: the wind stops, with one request.
    Frame(200);
    // Two requests in all, one to start and one with amount 0 to stop. The wind is not asked for
    // again in each frame between them.
    EXPECT_EQ(fx().Count("speedlines"), 2u);
    EXPECT_EQ(lastLines().amount, 0.0f);
    EXPECT_EQ(kicks.size(), 1u);
}

TEST_F(FeelTest, TheFinishRainsConfettiAndTheWheelsTurnWhileRiding) {
    pointer.Press({540, 500});
    Frame(30);
    ASSERT_TRUE(player->animator.bound()) << "the starting kit's bike has its wheels";
    EXPECT_GT(player->animator.wheelAngle(), 0.0f);
    gm().ArrivalsEnd();
    // Ending the race by hand is enough for the confetti; the rider does not have to reach the
    // finish line.
    EXPECT_EQ(fx().Count("burst", "confetti"), 1u);
}

TEST_F(FeelTest, OnLowTheBurstsAreSmallerAndThereIsNoWind) {
    game().environment().qualityLevel = 0;
    // Entering the game again makes the rider take up the low settings; changing the level alone
    // would leave the high ones from SetUp.
    player->EnterGame();
    Land(30, 360, 0);
    const auto& r = fx().requests();
    ASSERT_FALSE(r.empty());
    // The landing's burst is the newest request, and its amount is the low level's particle share
    // itself.
    EXPECT_FLOAT_EQ(r.back().amount, FeelSettings::ForQuality(0).particles);
    player->dash_type = DashType::DASH;
    player->dash_fuel = 400;
    player->motor_speed = game().config().touchRideSpeed * 2.0f;
    Frame(5);
    EXPECT_EQ(fx().Count("speedlines"), 0u);
    EXPECT_EQ(kicks.size(), 1u);  // the cheap kick stays
}

TEST_F(FeelTest, TheRivalsWheelsTurnWhenTheyAreInSight) {
    // Puts the rivals back to a fresh state so that their models are bound and none is still
    // fallen.
    for (AI* ai : gm().AIList) ai->Reset();
    RobotController& near = Robot();
    ASSERT_TRUE(near.animator.bound());
    near.node->SetPosition(player->node->position() + Vec3{2, 0, 10});
    near.motor_speed = 1.0f;
    // Rivals are animated every other frame.
    for (int i = 0; i < 2; ++i) near.BikerMovement(0.0f, 1.0f, nullptr, nullptr);
    EXPECT_GT(near.animator.wheelAngle(), 0.0f);
    // The last rival stands in for one out of sight, so the list must hold at least two. At 1000
    // ahead it runs the same two movement calls as the near one, yet its wheels must stay still.
    RobotController& far = *gm().AIList.back()->robotController;
    far.node->SetPosition(player->node->position() + Vec3{2, 0, 1000});
    far.motor_speed = 1.0f;
    for (int i = 0; i < 2; ++i) far.BikerMovement(0.0f, 1.0f, nullptr, nullptr);
    EXPECT_EQ(far.animator.wheelAngle(), 0.0f);
}

TEST_F(FeelTest, CoinsAheadGlintNowAndThenButNotOnLow) {
    std::vector<Collider*> coins;
    for (int i = 0; i < 4; ++i) {
        // Four coins at 20, 25, 30 and 35 ahead of the rider, all within reach of the glint.
        coins.push_back(&Item(RoadItemType::coin, {0, 0.75f, kFar + 20.0f + 5.0f * static_cast<float>(i)}));
        scene->levelManager().coinList.push_back(&coins.back()->node());
    }
    // A coin the rider has already passed. It is in the list like the others, so any glint it gave
    // would add to the count.
    Collider& behind = Item(RoadItemType::coin, {0, 0.75f, kFar - 20});
    scene->levelManager().coinList.push_back(&behind.node());
    Frame(60);
    EXPECT_GE(fx().glints(), 4);
    // From 4 to 8 glints in 60 frames means about one or two for each coin ahead, so the glint is
    // occasional and not repeated every frame.
    EXPECT_LE(fx().glints(), 8);
    game().environment().qualityLevel = 0;
    player->EnterGame();
    // Glints are counted as a running total, so the low level is judged by the total not growing.
    const int before = fx().glints();
    Frame(60);
    EXPECT_EQ(fx().glints(), before);
    // The level's list holds bare pointers to nodes this test made, so they are taken out again
    // before the race is torn down.
    scene->levelManager().coinList.clear();
}

// ---------------------------------------------------------------- whole races

TEST(FeelRaces, RacesWithKnockOutsStillFinishAndEndAtFullSpeed) {
    // Declared before the game, so the folder is removed only after the game that keeps its data
    // there is gone.
    TempFolder folder;
    GameOptions options;
    options.assetsDir = SourceAssets();
    options.dataDir = folder.path();
    // The fixed seed and the fixed date below make the three races the same on each run, so the
    // knock-outs counted later can be relied on.
    options.seed = 5;
    options.now = DateTime::FromCivil(2026, 12, 23, 12, 0, 0);
    options.echoLevel = LogLevel::Error;
    Game game(std::move(options));
    SimOptions sim;
    sim.races = 3;
    Simulator simulator(game, sim);
    int knockouts = 0;
    for (const SimRaceResult& r : simulator.Run()) {
        EXPECT_TRUE(r.finished) << "race " << r.race;
        knockouts += r.knockouts;
    }
    // Without a knock-out no slow motion would have started, and the full speed checked next would
    // prove nothing.
    EXPECT_GT(knockouts, 0) << "the races should have had a slow motion to end";
    EXPECT_EQ(game.clock().timeScale(), 1.0f);
}

}  // namespace
}  // namespace fr::test
