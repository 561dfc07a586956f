// The race camera on a bare rider node: the follow rule's drop-back with speed, preset easing, the
// rainbow road's height, the finish close-up and its photo moment, the final circle, the field of
// view, and the rig that connects them to a whole race.
#include "game/riders/camera/CameraController.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/GameData.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/camera/FovController.hpp"
#include "game/riders/camera/RaceCameraRig.hpp"
#include "game/riders/props/ArtEnvironmentController.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

// Checks the axes one by one, so tol bounds each component and not the distance, and a failure
// names the axis that is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Drives the controller from a bare node and a plain speed variable, with no Game or race behind
// it. The speed lambda reads the member when it is called, so a test changes the speed simply by
// assigning to it.
class CameraTest : public ::testing::Test {
  protected:
    // The log is captured from the start so that later tests can search it for a report. The rider
    // sits at y 0.72 and z 100, numbers that reappear in the expected positions below.
    CameraTest() {
        log.SetCapture(true);
        rider = world.AddChild(std::make_unique<Node>("PlayerRider"));
        rider->SetPosition({0.0f, 0.72f, 100.0f});
        cam.SetPlayer(rider, [this] { return speed; });
    }

    // Starts a clock frame and then runs the camera. The rider has no update of its own here, so
    // it moves only where a test places it.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.BeginFrame();
            cam.LateUpdate();
        }
    }
    // The race preset already reached: only the follow rule moves the camera.
    void AtRacePreset() {
        // Current and target values are made equal, which leaves the preset easing no gap to
        // close. Otherwise its 4% step would mix into the positions measured for the follow rule.
        cam.maincam_pos = cam.tgcam_pos = cam.cameraGamePos;
        cam.maincam_rot = cam.tgcam_rot = cam.cameraGameRot;
    }
    // The bone sits two levels below the rider, under a Skeleton node, so a search of the rider's
    // direct children alone would miss it.
    Node& AddBone(const char* name, Vec3 local) {
        Node* bone =
            rider->AddChild(std::make_unique<Node>("Skeleton"))->AddChild(std::make_unique<Node>(name));
        bone->SetLocalPosition(local);
        return *bone;
    }

    Log log;
    Clock clock;
    GameConfig config;  // touchRideSpeed 20
    Camera view;
    Node world{"World"};
    Node* rider = nullptr;
    float speed = 0.0f;
    // Declared last because it is built on references to view, clock, config and log, which must
    // exist before it and outlive it.
    CameraController cam{view, clock, config, log};
};

// The four rows fit a drop-back of 1.5 * (0.3 + 0.7 * speed / 20), with the speed ratio capped at
// 1.5. Speed 20 gives 1.5 * 1.0 = 1.5, speed 30 gives 1.5 * 1.35 = 2.025, and speed 60 stays at
// that same value.
TEST_F(CameraTest, FollowDropsBackWithSpeedUpToOnePointFiveTouchSpeed) {
    struct Case {
        float speed;
        float dropBack;
    };
    for (const Case c : {Case{0, 0.45f}, Case{20, 1.5f}, Case{30, 2.025f}, Case{60, 2.025f}}) {
        SCOPED_TRACE(c.speed);
        speed = c.speed;
        AtRacePreset();
        Frame();
        // One frame is enough for the full depth: z is taken at once, unlike x and height in the
        // next test.
        EXPECT_NEAR(view.position.z, 100.0f + cam.cameraGamePos.z - c.dropBack, 1e-4f);
    }
}

TEST_F(CameraTest, FollowTakesThreeQuartersOfSidewaysMovesAndEasesHeight) {
    AtRacePreset();
    rider->SetPosition({4.0f, 0.72f, 100.0f});
    // From the origin, a step of half the way lands on exactly half the goal, which makes the
    // expected values easy to read off.
    view.position = {0.0f, 0.0f, 0.0f};
    Frame();
    // Half the way to 0.75 of the rider's x (plus the preset's), half the way to the height.
    EXPECT_NEAR(view.position.x, 0.5f * (4.0f + 0.5f) * 0.75f, 1e-4f);
    // The height goal is the rider's 0.72 plus the preset's 2.65, so one frame reaches 1.685.
    EXPECT_NEAR(view.position.y, 0.5f * (0.72f + 2.65f), 1e-4f);
    // Yaw and roll are the preset's at once.
    EXPECT_NEAR(Mathf::DeltaAngle(view.eulerAngles().y, -5.0f), 0.0f, 1e-3f);
}

// Rainbow mode reaches 202.65 in a single frame. Back in the follow mode the same frame covers
// only half, 101.325, so the mode alone decides whether height is eased.
TEST_F(CameraTest, RainbowRoadTakesTheHeightAtOnce) {
    AtRacePreset();
    rider->SetPosition({0.0f, 200.0f, 100.0f});
    view.position = {0.0f, 0.0f, 0.0f};
    cam.UseRainbowCam();
    Frame();
    EXPECT_EQ(cam.cam_mode, CameraController::mode_rainbow);
    EXPECT_NEAR(view.position.y, 200.0f + 2.65f, 1e-3f);
    cam.UseGameCam();
    view.position.y = 0.0f;
    Frame();
    EXPECT_NEAR(view.position.y, 0.5f * (200.0f + 2.65f), 1e-3f);
}

// The rainbow row shares the race position and differs only in its mode, so position alone can't
// tell those two views apart.
TEST_F(CameraTest, SwitchesSetTargetPresetAndEaseTowardItAtLerpRate) {
    struct Case {
        const char* name;
        std::function<void()> use;
        Vec3 target;
        int mode;
        float rate;
    };
    const Case cases[] = {
        {"game", [&] { cam.UseGameCam(); }, cam.cameraGamePos, CameraController::mode_follow, 0.04f},
        {"tutorial", [&] { cam.UseTutCam(); }, cam.tutcam_pos, CameraController::mode_follow, 0.04f},
        {"lobby", [&] { cam.UseLobbyCam(); }, cam.lobbycam_pos, CameraController::mode_follow, 0.04f},
        {"rainbow", [&] { cam.UseRainbowCam(); }, cam.cameraGamePos, CameraController::mode_rainbow, 0.04f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same far point, so the distance covered does not depend on
        // where the previous case ended.
        cam.maincam_pos = {10.0f, 10.0f, 10.0f};
        c.use();
        EXPECT_EQ(cam.cam_mode, c.mode);
        EXPECT_EQ(cam.tgcam_pos, c.target);
        EXPECT_FLOAT_EQ(cam.LerpRate, c.rate);
        Frame(10);
        // Each frame closes 4% of the remaining gap, whatever the time scale.
        const float left = std::pow(1.0f - c.rate, 10.0f);
        ExpectNear(cam.maincam_pos, c.target + (Vec3{10, 10, 10} - c.target) * left);
    }
}

// No Use call is made: a new controller already stands at the lobby preset with the race preset as
// its target. At a quarter of the time scale the step is still 4%, because the easing counts
// frames and not seconds.
TEST_F(CameraTest, StartsAtTheMenuPresetEasingTowardTheRace) {
    Frame();
    ExpectNear(cam.maincam_pos, Vec3::Lerp(cam.lobbycam_pos, cam.cameraGamePos, 0.04f));
    clock.SetTimeScale(0.25f);
    const Vec3 before = cam.maincam_pos;
    Frame();
    ExpectNear(cam.maincam_pos, Vec3::Lerp(before, cam.cameraGamePos, 0.04f));
}

TEST_F(CameraTest, PhotoViewEasesTowardThePhotoPreset) {
    view.position = {0.0f, 0.0f, 0.0f};
    cam.UsePhotoCam();
    EXPECT_FLOAT_EQ(cam.LerpRate, 0.08f);
    EXPECT_FLOAT_EQ(cam.t, Mathf::PI);
    Frame();
    // Here the 8% step applies to the view's own position, from the origin toward the rider plus
    // the preset offset. It does not go through maincam_pos.
    ExpectNear(view.position, (rider->position() + cam.cameraPicPos) * 0.08f);
}

// The callback runs inside LateUpdate, so it samples the swing angle at the very moment of the
// photo. Comparing it with the angle before that frame shows that the photo belongs to the frame
// that first passes kSwingEnd.
TEST_F(CameraTest, CloseUpSwingsThirtyEightFramesAndCallsThePhotoOnce) {
    AddBone("Bip001", {0.0f, 1.0f, 0.0f});
    int photos = 0;
    int photoFrame = -1;
    float tBefore = 0.0f, tAtPhoto = 0.0f;
    int frame = 0;
    cam.onPhotoMoment = [&] {
        ++photos;
        photoFrame = frame;
        tAtPhoto = cam.t;
    };
    cam.UseUpcloseCam();
    // SetPlayer ran in the constructor, before this bone existed, so the search for it has to
    // happen when the close-up is asked for.
    ASSERT_NE(cam.biker, nullptr);
    // Standing on the approach point: the swing starts at once.
    const Vec3 middle = (cam.biker->position() + rider->position()) / 2.0f + Vec3{0, 0.5f, 0};
    // With the bone 1 above the rider, the middle is at y 1.72 and the camera starts at (0, 2.32,
    // 96).
    view.position = middle + Vec3{0.0f, 0.6f, -4.0f};
    // The limit of 60 leaves room past the expected 38 and still ends the loop if no photo comes;
    // photoFrame then stays -1 and the check fails.
    while (frame < 60) {
        ++frame;
        tBefore = cam.t;
        Frame();
        if (photos == 1 && photoFrame == frame) break;
    }
    EXPECT_EQ(photoFrame, 38);
    EXPECT_GT(tAtPhoto, CameraController::kSwingEnd);
    EXPECT_LE(tBefore, CameraController::kSwingEnd);
    EXPECT_EQ(cam.cam_stg, 3);
    // The rider rolls on past the finish and brings the approach point back onto the camera: the
    // close-up stays done and takes no second photo.
    const Vec3 held = view.position;
    // The same approach point as above in one sum: 0.5 and 0.6 up make 1.1, and 4 back. The bone
    // is the rider's child, so moving the rider moves this point by the same amount.
    const Vec3 approach = (cam.biker->position() + rider->position()) / 2.0f + Vec3{0, 1.1f, -4.0f};
    const Vec3 step = (held - approach) / 100.0f;
    for (int i = 0; i < 120; ++i) {
        // A hundred equal steps bring the approach point onto the held camera, and the last 20
        // frames let it rest there. A close-up that could start again would do so now.
        if (i < 100) rider->SetPosition(rider->position() + step);
        Frame();
    }
    EXPECT_EQ(photos, 1);
    EXPECT_EQ(view.position, held);
}

// Stage 1 is the approach, and the swing angle waits at its start of -PI/2 until the approach is
// done. A new UseUpcloseCam call must leave the finished stage 3, or the second photo would never
// come.
TEST_F(CameraTest, CloseUpApproachesFromAfarBeforeSwinging) {
    AddBone("Bip001", {0.0f, 1.0f, 0.0f});
    int photos = 0;
    cam.onPhotoMoment = [&] { ++photos; };
    view.position = rider->position() + Vec3{0.0f, 10.0f, -40.0f};
    cam.UseUpcloseCam();
    Frame();
    EXPECT_EQ(cam.cam_stg, 1);
    EXPECT_FLOAT_EQ(cam.t, -Mathf::PI / 2);  // no swing while approaching
    Frame(200);
    EXPECT_EQ(cam.cam_stg, 3);
    EXPECT_EQ(photos, 1);
    // A second finish starts a fresh close-up with its own photo.
    cam.UseUpcloseCam();
    view.position = rider->position() + Vec3{0.0f, 10.0f, -40.0f};
    Frame(200);
    EXPECT_EQ(photos, 2);
}

TEST_F(CameraTest, CloseUpFindsTheRootBoneOrTheTorsoAndWithNeitherMovesNothing) {
    struct Case {
        const char* bone;
        bool found;
    };
    for (const Case c : {Case{"Bip001", true}, Case{"Torso", true}, Case{"Spine", false}}) {
        SCOPED_TRACE(c.bone);
        // Removes the previous case's bone so that only one name can match. cam.biker may still
        // point at it, so UseUpcloseCam has to run before the next frame.
        rider->DestroyChildren();
        AddBone(c.bone, {0.0f, 1.0f, 0.0f});
        log.ClearCaptured();
        int photos = 0;
        // The counter lives inside the loop, so the callback is set anew for each case; the old
        // one refers to a counter that is gone.
        cam.onPhotoMoment = [&] { ++photos; };
        view.position = {3.0f, 4.0f, 5.0f};
        view.rotation = Quat::FromEuler(10, 20, 0);
        cam.UseUpcloseCam();
        Frame(100);
        if (c.found) {
            EXPECT_NE(view.position, (Vec3{3.0f, 4.0f, 5.0f}));
            EXPECT_EQ(photos, 1);
        } else {
            // Compared exactly, since with no bone the view must not be written at all, not even
            // by a small easing step.
            EXPECT_EQ(view.position, (Vec3{3.0f, 4.0f, 5.0f}));
            EXPECT_EQ(view.rotation, Quat::FromEuler(10, 20, 0));
            EXPECT_EQ(photos, 0);
            EXPECT_TRUE(log.Contains("Bip001"));
        }
    }
}

// In one frame the angle grows by 0.005 and the goal lies on a circle of radius 7.62 round the
// rider, about (0.038, 2.57, 92.38). The camera goes 4% of the way there, then turns 75% toward a
// point 1.35 above the rider, seen from its new position.
TEST_F(CameraTest, FinalCircleStepsRoundTheRider) {
    cam.UseEndCam();
    cam.t = 0.0f;
    const Vec3 start{0.0f, 3.0f, 90.0f};
    view.position = start;
    view.rotation = Quat::Identity();
    Frame();
    const float t = 0.005f;
    const Vec3 p = rider->position();
    const Vec3 goal{p.x + std::sin(t) * 7.62f, p.y + 1.85f, p.z - std::cos(t) * 7.62f};
    EXPECT_FLOAT_EQ(cam.t, t);
    ExpectNear(view.position, Vec3::Lerp(start, goal, 0.04f));
    const Quat look = Quat::LookRotation(Vec3{p.x, p.y + 1.35f, p.z} - view.position);
    EXPECT_TRUE(Quat::Approximately(view.rotation, Quat::Slerp(Quat::Identity(), look, 0.75f), 0.05f));
}

// The factor divides speed by touchRideSpeed, so zero has to be caught. It falls back to the value
// for standing still, 0.3, however fast the rider goes.
TEST_F(CameraTest, BoostFactorWithBrokenTouchSpeedStaysAtRestAndReports) {
    config.touchRideSpeed = 0.0f;
    speed = 50.0f;
    EXPECT_FLOAT_EQ(cam.GetBoostFactor(), 0.3f);
    EXPECT_TRUE(log.Contains("touchRideSpeed"));
}

TEST_F(CameraTest, WithoutARiderNothingMoves) {
    // SetPlayer is never called on this controller, so both the close-up request and the frame
    // must cope with having no rider.
    CameraController bare{view, clock, config, log};
    view.position = {1, 2, 3};
    bare.UseUpcloseCam();
    clock.BeginFrame();
    bare.LateUpdate();
    EXPECT_EQ(view.position, (Vec3{1, 2, 3}));
}

// ---------------------------------------------------------------- field of view

TEST(FovControllerTest, WidensWithSpeedWithinItsLimits) {
    Log log;
    Camera view;
    view.fieldOfView = 60.0f;
    FovController fov{view, log};
    // Between the limits the view grows linearly: speed 30 is halfway from 20 to 40 and gives (60
    // + 105) / 2 = 82.5. Outside them it stays at the nearer end.
    fov.Fov_MinSpeed = 20.0f;
    fov.Fov_MaxSpeed = 40.0f;
    fov.Fov_MinParam = 60.0f;
    fov.Fov_MaxParam = 105.0f;
    float speed = 0.0f;
    fov.SetSpeedSource([&] { return speed; });
    struct Case {
        float speed;
        float fov;
    };
    for (const Case c : {Case{0, 60}, Case{20, 60}, Case{30, 82.5f}, Case{40, 105}, Case{90, 105}}) {
        SCOPED_TRACE(c.speed);
        speed = c.speed;
        fov.LateUpdate();
        EXPECT_NEAR(view.fieldOfView, c.fov, 1e-3f);
    }
    // The rider narrows the upper limit: the view follows it at once.
    fov.Fov_MaxParam = 80.0f;
    // The last speed was 90, so the view sits on its upper limit and drops from 105 to 80 in this
    // one frame.
    fov.LateUpdate();
    EXPECT_FLOAT_EQ(view.fieldOfView, 80.0f);
}

// Equal minimum and maximum speeds leave a span of zero to divide by. The view then stays at the
// camera's own 70 and does not jump to Fov_MinParam.
TEST(FovControllerTest, EmptySpeedRangeKeepsTheCamerasOwnViewAndReports) {
    Log log;
    log.SetCapture(true);
    Camera view;
    view.fieldOfView = 70.0f;
    FovController fov{view, log};
    fov.Fov_MinSpeed = fov.Fov_MaxSpeed = 20.0f;
    fov.Fov_MinParam = 60.0f;
    fov.SetSpeedSource([] { return 35.0f; });
    fov.LateUpdate();
    EXPECT_FLOAT_EQ(view.fieldOfView, 70.0f);
    EXPECT_TRUE(log.Contains("field-of-view"));
}

// ---------------------------------------------------------------- the rig in a race

class CameraRigTest : public GameFixture {
  protected:
    // The rig is made before the scene starts, so its hooks are in place when Start lays the track
    // and applies the stage's look.
    void SetUp() override {
        StartGame();
        game().data().isNoviceGuide = 0;
        game().Tick();
        scene = std::make_unique<RaceScene>(game());
        rig = std::make_unique<RaceCameraRig>(*scene);
    }
    // The rig goes first because it refers to the scene and clears its hooks there on the way out.
    void TearDown() override {
        rig.reset();
        scene.reset();
    }
    std::unique_ptr<RaceScene> scene;
    std::unique_ptr<RaceCameraRig> rig;
};

TEST_F(CameraRigTest, FillsTheRiderAndTrackHooksAndMovesTheGamesCamera) {
    rig->SetHighEnd(true);
    scene->Start();  // lays the track, then applies the stage's look through the hook
    const auto& preset = ArtEnvironmentController::StagePreset(game().data().getCurrentLevelByCountLevel());
    EXPECT_EQ(game().camera().background, preset.sky);
    EXPECT_EQ(game().environment().fogColor, preset.fogColor);
    EXPECT_EQ(game().environment().shadows, ShadowMode::soft);

    PlayerController& player = scene->player();
    player.camera.useRainbowCam();
    EXPECT_EQ(rig->camera().cam_mode, CameraController::mode_rainbow);
    player.camera.useGameCam();
    EXPECT_EQ(rig->camera().cam_mode, CameraController::mode_follow);
    player.camera.setFovMax(90.0f);
    EXPECT_FLOAT_EQ(rig->fov().Fov_MaxParam, 90.0f);

    const Vec3 before = game().camera().position;
    rig->LateUpdate();
    EXPECT_NE(game().camera().position, before);
    EXPECT_EQ(game().environment().bendOrigin, player.getPlayerPos());
    // The lower speed limit is filled from the config by the rig, not set by the test.
    EXPECT_FLOAT_EQ(rig->fov().Fov_MinSpeed, game().config().touchRideSpeed);

    // The scene outlives the rig here, so the hooks must be emptied, or the rider would call into
    // an object that is gone.
    rig.reset();
    EXPECT_FALSE(player.camera.useGameCam);
    EXPECT_FALSE(scene->levelManager().hooks.setSceneColor);
}

}  // namespace
}  // namespace fr::test
