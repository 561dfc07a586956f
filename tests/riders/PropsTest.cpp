// The small track and scene behaviours: the stage looks, the curved world, things that follow the
// player, wobble and spin, timed hiding and the steering-gain slider.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/GameData.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/props/AddSpeedLandShow.hpp"
#include "game/riders/props/ArtEnvironmentController.hpp"
#include "game/riders/props/AutoRotate.hpp"
#include "game/riders/props/CurvedControl.hpp"
#include "game/riders/props/Destroy.hpp"
#include "game/riders/props/Incline.hpp"
#include "game/riders/props/LightEffect.hpp"
#include "game/riders/props/Shadow.hpp"
#include "game/riders/props/TestSpeed.hpp"
#include "game/riders/props/TextWobble.hpp"
#include "game/riders/props/WobbleEffect.hpp"
#include "game/riders/props/addSpeed_Follow.hpp"
#include "game/world/StagePalettes.hpp"
#include "support/RaceRig.hpp"

namespace fr::test {
// Checks the prop behaviours one by one on a shared rig, with no game loop: a test places nodes,
// sets fields, advances the clock itself and calls the behaviour's update or trigger method.
// Results are then read back from where the behaviour wrote them, such as a node's transform or
// active flag, the render environment, the game config or the captured log. Order matters
// throughout, because some behaviours take a starting offset when built and the timed ones see
// time pass only when the test begins a new frame.
std::filesystem::path SourceAssets();
namespace {

// Gives every test a fresh rig with two sibling nodes under its root, one standing for the rider
// and one for the object being driven. The behaviours under test are built inside the test bodies,
// so they are gone before the rig and its nodes are.
class PropsTest : public ::testing::Test {
  protected:
    PropsTest() {
        // Capture has to be on before a behaviour logs, since later checks search the captured
        // text.
        rig.log.SetCapture(true);
        player = rig.root.AddChild(std::make_unique<Node>("PlayerRider"));
        prop = rig.root.AddChild(std::make_unique<Node>("prop"));
    }
    // Frames of `seconds` real time each, until `total` seconds have passed.
    template <typename F>
    void RunFor(double total, float step, F&& update) {
        // Rounding rather than truncating keeps a quotient just under a whole number from losing a
        // frame: 0.95 s at 1/60 s gives 57 frames.
        const int frames = static_cast<int>(std::lround(total / step));
        for (int i = 0; i < frames; ++i) {
            // The clock moves first, so the update sees the time of the frame it runs in.
            rig.clock.BeginFrame(step);
            update();
        }
    }

    RaceRig rig{5, SourceAssets()};
    // Both pointers only borrow: the nodes were handed to the tree through unique_ptr and live as
    // long as the rig's root.
    Node* player = nullptr;
    Node* prop = nullptr;
};

// ---------------------------------------------------------------- stage looks

TEST_F(PropsTest, StageLooksFollowTheStagesArtSetWithShadowsOnHighEnd) {
    // The shipped ladder's art sets repeat every five stages; the look is that art set's palette.
    const struct {
        int stageLevel;
        const char* art;
    } cases[] = {{1, "Highway 66"},   {2, "Red Rock Canyon"}, {3, "Midnight City"},
                 {4, "Candy Valley"}, {5, "Sunset Coast"},    {7, "Red Rock Canyon"}};
    Camera view;
    RenderEnvironment env;
    ArtEnvironmentController art{&view, &env, rig.data};
    // The tutorial rides the first art set whatever the ladder says.
    rig.data.isNoviceGuide = 1;
    // Stage 3 would give Midnight City, so getting Highway 66 shows the guide flag wins over the
    // stage level. The flag is cleared again before the table runs.
    rig.data.CurrentStageLevel = 3;
    EXPECT_EQ(art.CurrentArtSet(), "Highway 66");
    rig.data.isNoviceGuide = 0;
    for (const auto& c : cases) {
        for (const bool high : {true, false}) {
            SCOPED_TRACE(testing::Message() << "stage " << c.stageLevel << (high ? " high" : " low"));
            rig.data.CurrentStageLevel = c.stageLevel;
            // The environment is reused for all twelve passes, so fog is switched off here to make
            // the later check prove that this pass turned it on.
            env.fog = false;
            // The quality flag is set before setColor, which is the call that picks the shadow
            // mode from it.
            art.SetHighEnd(high);
            art.setColor();
            EXPECT_EQ(art.CurrentArtSet(), c.art);
            const StagePalette& p = StagePalettes::Shared().Find(c.art);
            EXPECT_EQ(view.background, p.skyHorizon);
            EXPECT_TRUE(env.fog);
            EXPECT_TRUE(env.skyGradient);
            EXPECT_EQ(env.skyTop, p.skyTop);
            EXPECT_EQ(env.fogColor, p.fogColor);
            EXPECT_FLOAT_EQ(env.fogStart, p.fogStart);
            EXPECT_FLOAT_EQ(env.fogEnd, p.fogEnd);
            EXPECT_FLOAT_EQ(env.lightIntensity, p.lightIntensity);
            EXPECT_EQ(env.lightColor, p.lightColor);
            EXPECT_FLOAT_EQ(env.rimStrength, p.rimStrength);
            EXPECT_EQ(env.shadows, high ? ShadowMode::soft : ShadowMode::none);
            // A fatal check, because the next line dereferences the backdrop.
            ASSERT_TRUE(env.backdrop);
            EXPECT_GT(env.backdrop->PieceCount(), 0u);
            // The static lookup by stage level must agree with what setColor just wrote to the
            // camera and the environment.
            const auto preset = ArtEnvironmentController::StagePreset(c.stageLevel);
            EXPECT_EQ(preset.sky, view.background);
            EXPECT_EQ(preset.fogColor, env.fogColor);
        }
    }
    // The same stage again keeps its backdrop; without scenery there is none.
    rig.data.CurrentStageLevel = 3;
    // The loop ended on stage 7, so this call swaps Red Rock Canyon for stage 3's scenery, and the
    // handle kept afterwards belongs to the stage that the second call repeats.
    art.setColor();
    const auto kept = env.backdrop;
    art.setColor();
    EXPECT_EQ(env.backdrop, kept);
    art.SetSceneryEnabled(false);
    art.setColor();
    EXPECT_FALSE(env.backdrop);
}

TEST_F(PropsTest, ShopPresetLeavesShadowsAsTheyAre) {
    Camera view;
    RenderEnvironment env;
    ArtEnvironmentController art{&view, &env, rig.data};
    const StagePalette& shop = StagePalettes::Shared().Shop();
    for (const ShadowMode before : {ShadowMode::soft, ShadowMode::none}) {
        env.shadows = before;
        // With soft shadows on entry the flag is low end, for which a stage would choose none, so
        // a shop preset that touched shadows would fail in both rounds.
        art.SetHighEnd(before == ShadowMode::none);  // the opposite of what a stage would set
        art.ShopColorSet();
        EXPECT_EQ(env.shadows, before);
        EXPECT_EQ(view.background, shop.skyHorizon);
        EXPECT_EQ(env.fogColor, shop.fogColor);
        EXPECT_FLOAT_EQ(env.fogEnd, shop.fogEnd);
    }
    // Without a camera or an environment (a stand-alone race) the presets are skipped.
    ArtEnvironmentController bare{nullptr, nullptr, rig.data};
    // There is nothing to compare here; the test passes if neither call dereferences the null
    // pointers.
    bare.setColor();
    bare.ShopColorSet();
}

TEST_F(PropsTest, CurvedControlWritesTheBendValuesFromItsOrigin) {
    RenderEnvironment env;
    CurvedControl curved{&env};
    curved.x = 0.001f;
    curved.y = -0.002f;
    curved.falloff = 15.0f;
    curved.origin = {1, 2, 3};
    curved.Update();
    EXPECT_EQ(env.bendAmount, (Vec2{0.001f, -0.002f}));
    EXPECT_EQ(env.bendOrigin, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(env.bendFalloff, 15.0f);
    // Once a node is assigned, its position replaces the fixed origin of 1, 2, 3. The values are
    // copied during Update, so the node is moved before the next call.
    curved.CurveOrigin = player;
    player->SetPosition({0, 1, 250});
    curved.Update();
    EXPECT_EQ(env.bendOrigin, (Vec3{0, 1, 250}));
}

// ---------------------------------------------------------------- followers

TEST_F(PropsTest, AddSpeedFollowKeepsItsOffsetAndItsSidewaysRule) {
    struct Case {
        const char* type;
        float playerX;
        float x;
    };
    // The x offset is zero at the start, so the last column shows the sideways rule alone. Wind
    // gives 0.8 of the player's x: 6 becomes 4.8 and -4 becomes -3.2. For addSpeed the two sides
    // differ, 6 giving 5.2 and -4 giving -1.8, while 2 passes unchanged. An unknown type follows x
    // as it is.
    const Case cases[] = {{"addSpeed", 6.0f, 5.2f}, {"addSpeed", -4.0f, -1.8f}, {"addSpeed", 2.0f, 2.0f},
                          {"wind", 6.0f, 4.8f},     {"wind", -4.0f, -3.2f},     {"other", 6.0f, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.playerX);
        // Both nodes go back to their start before the follower is built, because its constructor
        // records the offset between them. The z gap of 2 taken here is why a player at z 10 puts
        // the prop at 12.
        player->SetPosition({0, 0, 0});
        prop->SetPosition({0, 1, 2});
        rig.log.ClearCaptured();
        addSpeed_Follow follow{*prop, player, c.type, rig.log};
        EXPECT_FALSE(prop->activeSelf());  // hidden until the effect is shown
        player->SetPosition({c.playerX, 0, 10});
        follow.Update();
        EXPECT_EQ(prop->position(), (Vec3{0, 1, 2}));  // hidden: stays put
        prop->SetActive(true);
        follow.Update();
        EXPECT_NEAR(prop->position().x, c.x, 1e-5f);
        EXPECT_EQ(prop->position().y, 1.0f);
        EXPECT_EQ(prop->position().z, 12.0f);
        // The log was cleared at the top of the pass, so a warning found here comes from this
        // case.
        EXPECT_EQ(rig.log.Contains("unknown type"), std::string(c.type) == "other");
    }
}

TEST_F(PropsTest, ShadowSlidesWithThePlayerAtItsOwnHeight) {
    player->SetPosition({0, 0.72f, 0});
    prop->SetPosition({0.5f, 0.01f, -0.3f});
    Shadow shadow{*prop, player};
    // Run once at the starting places, then again after the move: x becomes 3 + 0.5 and z becomes
    // 40 - 0.3, while the player's rise from 0.72 to 5 leaves the height at 0.01.
    shadow.Update();
    player->SetPosition({3, 5, 40});
    shadow.Update();
    const Vec3 p = prop->position();
    EXPECT_NEAR(p.x, 3.5f, 1e-5f);
    EXPECT_NEAR(p.y, 0.01f, 1e-5f);
    EXPECT_NEAR(p.z, 39.7f, 1e-4f);
}

TEST_F(PropsTest, LandingPadShowsItsEffectForThePlayerOnly) {
    Node* fx = rig.root.AddChild(std::make_unique<Node>("AddSpeedShow_FX"));
    fx->SetActive(false);
    AddSpeedLandShow pad{fx};
    // The collider's name decides: another part of the bike touching the pad must leave the effect
    // hidden.
    pad.OnTriggerEnter("bike_collider");
    EXPECT_FALSE(fx->activeSelf());
    pad.OnTriggerEnter("Player");
    EXPECT_TRUE(fx->activeSelf());
    AddSpeedLandShow{nullptr}.OnTriggerEnter("Player");  // no effect to show: nothing happens
}

// ---------------------------------------------------------------- decoration

TEST_F(PropsTest, WobbleScalesFollowRealTimeEvenWhenTheGameIsStopped) {
    WobbleEffect wobble{*prop, rig.clock};
    TextWobble text{*rig.root.AddChild(std::make_unique<Node>("text")), rig.clock};
    Node& textNode = *rig.root.Find("text");
    // A zero time scale stops game time, while realtimeSinceStartup still advances with the frames
    // begun below.
    rig.clock.SetTimeScale(0.0f);
    for (const double t : {0.1, 0.25, 0.5, 1.0}) {
        SCOPED_TRACE(t);
        while (rig.clock.realtimeSinceStartup() < t - 1e-9) rig.clock.BeginFrame(0.05f);
        wobble.Update();
        text.Update();
        // The expected scale uses the clock's own reading, since whole 0.05 s frames need not land
        // exactly on t. At 0.25 s, sin(1.5) is about 0.997, giving a scale near 1.0997 for the
        // prop and 1.2995 for the text.
        const double rt = rig.clock.realtimeSinceStartup();
        const float s = 1.0f + 0.1f * static_cast<float>(std::sin(rt * 6.0));
        EXPECT_NEAR(prop->localScale().x, s, 1e-5f);
        EXPECT_NEAR(prop->localScale().y, s, 1e-5f);
        EXPECT_EQ(prop->localScale().z, 1.0f);
        EXPECT_NEAR(textNode.localScale().x, 1.1f + 0.2f * static_cast<float>(std::sin(rt * 6.0)), 1e-5f);
    }
    // At about one second sin(6) is near -0.28, so the scale must be visibly off its rest value of
    // 1.
    EXPECT_NE(prop->localScale().x, 1.0f);
}

TEST_F(PropsTest, LightEffectTurnsFiftyDegreesASecondAfterHalfASecond) {
    for (const float step : {1.0f / 60, 1.0f / 30, 1.0f / 144}) {
        SCOPED_TRACE(step);
        // The prop is shared by the three frame rates, so the turn left by the previous one is
        // undone before a new effect is built.
        prop->SetLocalRotation(Quat::Identity());
        rig.clock.BeginFrame(step);
        LightEffect light{*prop, rig.clock};
        light.Update();
        RunFor(0.45, step, [&] { light.Update(); });
        EXPECT_TRUE(Quat::Approximately(prop->localRotation(), Quat::Identity()));
        RunFor(0.55, step, [&] { light.Update(); });
        // The turn is measured from here over one further second, so the result does not depend on
        // which frame the spin began. Fifty degrees is also well below the 180 at which an angle
        // between rotations folds back.
        const Quat atOne = prop->localRotation();
        RunFor(1.0, step, [&] { light.Update(); });
        EXPECT_NEAR(Quat::Angle(atOne, prop->localRotation()), 50.0f, 1.01f);
        // Only z turns.
        const Vec3 e = prop->localEulerAngles();
        // DeltaAngle compares around the circle, so an angle read back as 359.99 still counts as
        // close to zero.
        EXPECT_NEAR(Mathf::DeltaAngle(0, e.x), 0.0f, 1e-2f);
        EXPECT_NEAR(Mathf::DeltaAngle(0, e.y), 0.0f, 1e-2f);
    }
}

TEST_F(PropsTest, AutoRotateTurnsEachFlaggedAxisBySpeedTimesSeconds) {
    AutoRotate spin{*prop, rig.clock};
    spin.rotateY = true;
    spin.ySpeed = 90.0f;
    spin.xSpeed = 500.0f;  // its flag is off
    // Sixty frames at 90 degrees a second add 1.5 degrees each, ending at 90. Had the x speed been
    // applied despite its flag, 500 degrees would have left x turned by 140.
    RunFor(1.0, 1.0f / 60, [&] { spin.Update(); });
    const Vec3 e = prop->localEulerAngles();
    EXPECT_NEAR(e.y, 90.0f, 0.05f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, e.x), 0.0f, 1e-2f);
}

TEST_F(PropsTest, DestroyHidesAfterItsWaitTime) {
    Destroy timer{*prop, rig.clock};
    timer.WaitTime = 1.0f;
    timer.Update();
    // The two runs straddle the one-second wait: 57 frames end at 0.95 s with the prop still
    // shown, and 6 more reach 1.05 s.
    RunFor(0.95, 1.0f / 60, [&] { timer.Update(); });
    EXPECT_TRUE(prop->activeSelf());
    RunFor(0.1, 1.0f / 60, [&] { timer.Update(); });
    // The node is deactivated rather than removed from the tree, so the pointer can still be read.
    EXPECT_FALSE(prop->activeSelf());
    EXPECT_TRUE(timer.done());
}

TEST_F(PropsTest, InclineStandsItsTargetUpright) {
    prop->SetRotation(Quat::FromEuler(0, 30, 20));
    // Start does the work at once and clears the 30 degree heading along with the 20 degree tilt.
    // With no target, the second call below must simply return.
    Incline{prop}.Start();
    EXPECT_TRUE(Quat::Approximately(prop->rotation(), Quat::Identity()));
    Incline{nullptr}.Start();
}

// ---------------------------------------------------------------- debug slider

TEST_F(PropsTest, SteeringSliderShowsAndSetsTheGainOverTwoHundredFifty) {
    rig.config.lateralSpeed = 0.15f;
    TestSpeed slider{rig.config, rig.log};
    slider.Start();
    // Start copies the configured gain into the slider, 0.15 / 250 = 0.0006. Update goes the other
    // way, so 0.002 x 250 writes 0.5 to both the config and the displayed parameter.
    EXPECT_FLOAT_EQ(slider.value, 0.15f / 250.0f);
    slider.value = 0.002f;
    slider.Update();
    EXPECT_FLOAT_EQ(rig.config.lateralSpeed, 0.5f);
    EXPECT_FLOAT_EQ(slider.LeftToRightSpeed_Param, 0.5f);
    // A NaN slider value must be refused and logged, leaving the last good gain of 0.5 in the
    // config.
    slider.value = std::numeric_limits<float>::quiet_NaN();
    slider.Update();
    EXPECT_FLOAT_EQ(rig.config.lateralSpeed, 0.5f);
    EXPECT_TRUE(rig.log.Contains("not a number"));
}

}  // namespace
}  // namespace fr::test
