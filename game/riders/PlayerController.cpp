/*
 * Drives the player's rider frame by frame, from the finger to movement, effects, sound and HUD.
 * Update takes one pointer sample and serves the pick-ups, then stops early when no race is
 * playing or hands over to TutorialStep; otherwise it works out a target x, speed and spin, passes
 * them to AirRotate and BikerMovement, and reports what came of it. Contacts enter through
 * hitTrigger and may change speeds and mode flags such as RainbowMode, RainbowFall and tut_stage,
 * which later frames and landings act on. setDethFalse brings the rider back to a living, resting
 * state, and Death and setArrivalsEnd end the ride.
 */
#include "game/riders/PlayerController.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioHost.hpp"
#include "engine/core/Log.hpp"
#include "engine/device/VibrationHost.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/input/PointerSource.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/random/Random.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/GameData.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceContext.hpp"
#include "game/race/RoadItem.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/RobotController.hpp"

namespace fr {

namespace {

constexpr float kSpinUprightGain = 0.12f;
constexpr float kStandCheckSeconds = 0.3f;
constexpr float kStandSpeed = 0.05f;
constexpr int kReportDelay = 30;
constexpr float kDefaultFov = 105.0f;
constexpr float kRainbowRoadAhead = 138.0f;
constexpr float kRainbowJumpSpeed = 1.93f;
constexpr float kLowRainbowHeight = 27.0f;

void Upright(Node* n) {
    if (n) n->SetLocalRotation(Quat::Identity());
}

}  // namespace

// The lookups come first because dash_FX and FallDown_FX, used right after, are filled by them.
// The physics body and the contacts wait for Start.
PlayerController::PlayerController(RaceContext& c, Node& n) : BikerBase(c, n) {
    IsAI = false;
    blur = &motionBlur;
    FindSceneObjects();
    Show(dash_FX, false);
    if (FallDown_FX) ctx.fx.StopParticles(FallDown_FX);
}

// Runs even when Start never did, so unregistering has to cope with contacts that were never
// registered.
PlayerController::~PlayerController() {
    UnregisterContacts();
}

void PlayerController::FindSceneObjects() {
    rot_obj = node->Find("CharacterCollider");
    lean_obj = node->Find("CharacterCollider/player_motorbike 1");
    dust = node->Find("CharacterCollider/player_motorbike 1/FXs/TailGas/motorbike_dust");
    // The template names its effect objects after the fields they fill.
    death = node->FindDeep("death");
    MotorModel = node->FindDeep("MotorModel");
    CrownObject = node->FindDeep("CrownObject");
    Rainbow_FX = node->FindDeep("Rainbow_FX");
    PlayerDeathMotor = node->FindDeep("PlayerDeathMotor");
    MagnetEffect = node->FindDeep("MagnetEffect");
    dash_FX = node->FindDeep("dash_FX");
    buff_FX = node->FindDeep("buff_FX");
    buff_FX2 = node->FindDeep("buff_FX2");
    FallDown_FX = node->FindDeep("FallDown_FX");
    keyBuff_FX = node->FindDeep("keyBuff_FX");
    TreasureChestBuff_FX = node->FindDeep("TreasureChestBuff_FX");
    ani = node->FindDeep("ani");
    // With the root as fallback, ani is not null after this.
    if (!ani) ani = node;
    ReadTemplateTuning();
}

void PlayerController::ReadTemplateTuning() {
    // The template sets how quickly speed and spin follow their targets (the computer riders copy
    // these from the player).
    const nlohmann::json& extra = node->extra;
    if (!extra.is_object()) return;
    // A missing key keeps the field silently; a wrong type or a value outside the range keeps it
    // too, but logs a warning. 1 is accepted, 0 is not.
    auto read = [&](const char* key, float& field) {
        const auto it = extra.find(key);
        if (it == extra.end()) return;
        if (it->is_number() && it->get<float>() > 0.0f && it->get<float>() <= 1.0f)
            field = it->get<float>();
        else
            ctx.log.Warning(std::string("rider template '") + node->name + "': extra." + key +
                            " must be a number in (0, 1]; keeping " + std::to_string(field));
    };
    read("speedLerp", speedLerp);
    read("rotLerp", rotLerp);
}

// Besides the first setup, this undoes temporary changes: RainbowJump may multiply AirDrag by 4,
// and the rainbow's end multiplies gravity and FallLimit by 3. OnLand and setDethFalse call it
// again, otherwise those factors would stay and pile up from one rainbow road to the next.
void PlayerController::ApplyTuning() {
    if (!conf) conf = &ctx.config;
    gravity = conf->gravityPerFrame;
    FallLimit = conf->fallSpeedLimit;
    AirDrag = conf->airDragRate;
}

// Runs once, from the first Update or from setDethFalse, whichever comes first.
void PlayerController::Start() {
    if (started_) return;
    started_ = true;
    ctx.audio.SetEnginePitch(sndPitch);
    // The height at which RainbowLandingCheck sets the rider down, and above which TargetSpin
    // turns a falling bike upright.
    RainbowHeight = 200;
    ApplyTuning();
    ox = GetPositionX();
    Show(dust, false);
    stg3_cnt = 120;
    // The rider's trigger body meets ramps, items and other riders.
    if (!ctx.physics.Find(*node)) ctx.physics.AddFromNode(*node);
    RegisterContacts();
}

void PlayerController::EnterGame() {
    // The graphics level is rated before any race: each race reads what it allows.
    feel = FeelSettings::ForQuality(ctx.environment ? ctx.environment->qualityLevel : 2);
    luckyBox = false;
    isHighEnd = graphicsHigh;
    RainbowMode = RainbowFall = false;
}

// ---------------------------------------------------------------- the frame

void PlayerController::Update() {
    if (!started_) Start();
    // The one snapshot of the finger per frame: press and release edges depend on it.
    finger_ = ctx.pointer.Sample();
    // Copied here because ReadFinger and the end of the step both change mousedown_prev.
    mousedownBefore_ = mousedown_prev;
    jumpedThisStep_ = false;
    // A negative value means that no hide is pending. CancelSuperDashEffect sets 0.3; with frames
    // of 0.2 s it falls to 0.1 and then to -0.1, so the mask goes on the second frame and the
    // countdown has ended itself.
    if (dashMaskHideIn_ >= 0.0f) {
        dashMaskHideIn_ -= ctx.clock.deltaTime();
        if (dashMaskHideIn_ < 0.0f) SetDashMask(false);
    }
    // Comes before the Playing check, so pick-ups already under way are still updated when the
    // race is not running; only the magnet's search for new ones needs a running race.
    UpdatePickups();

    if (!Playing()) {
        SetSpeedLines(0.0f);
        // Cleared so that a dash after the break counts as a new one and gets its camera kick.
        dashFeelOn_ = false;
        StandCrouchCheck();
        CrownCheck();
        return;
    }
    EngineSound();
    // The tutorial has a shorter step of its own: the crown, dash feel, coin glints, diamond
    // report and road recycling are left out, and UndeadClock does not count down.
    if (IsTutorial()) {
        TutorialStep();
        return;
    }
    CrownCheck();
    StandCrouchCheck();
    ReadFinger();

    // A reward dash is only prepared by setDethFalse or SetReviveReward, which fill the fuel and
    // set the flag. The first frame with the finger down turns it into a perfect dash; from then
    // on the dash type itself keeps mousedown true, even if the finger is lifted.
    if (mousedown && isRevivedReward) {
        if (!IsRewardLevel()) SetDashMask(true);
        isRevivedReward = false;
        dash_type = DashType::PERFECT_DASH;
        if (ctx.ui) ctx.ui->HideRevivedEnergyEffect();
    }

    const float targetX = XMovement(mousedown);
    const float targetSpeed = BikerSpeed(mousedown) * SuitBonus(SuitAddType::normalSpeed);
    // Read before the movement, which can change is_onground; going from true to false across it
    // is what counts as a jump in this step.
    const bool wasOnGround = is_onground;
    AirRotate(TargetSpin());
    BikerMovement(targetX, targetSpeed, trail, trailParticle);
    jumpedThisStep_ = wasOnGround && !is_onground;
    DashFeel();
    CoinGlints();

    if (ctx.ui) ctx.ui->SetNOSValue(dash_fuel);
    // Stored only after steering has compared the two values. Stored earlier, the press edge in
    // SteerTarget would never be seen.
    mousedown_prev = mousedown;
    Reports();
    SceneryRecycle();
    UndeadClock -= 1;
}

// Turns the frame's sample into fingerX_ and mousedown. While isShowSetting is set a held finger
// does not count, but a running dash still does.
void PlayerController::ReadFinger() {
    const PointerState& finger = finger_;
    fingerX_ = finger.position.x;
    // A real touch starts a fresh drag even while a dash already counts as the finger down.
    if (finger.pressedThisFrame && mousedown_prev) mousedown_prev = false;
    // While any dash kind is set the rider behaves as if the finger were down.
    if (!isShowSetting && finger.held)
        mousedown = true;
    else
        mousedown = dash_type != DashType::NO_DASH;
}

// With the finger up the last target stands, so letting go does not pull the rider back to the
// middle.
float PlayerController::XMovement(bool down) {
    return down ? SteerTarget() : tg_x;
}

// Steering is relative: the target moves by how far the finger moved since the last frame, not to
// where the finger is. On a press the target restarts at the rider's own x and the old finger
// position at the new one, so the first difference is 0 and the bike does not leap sideways.
float PlayerController::SteerTarget() {
    // Maps the finger to -4.5 to 4.5: at three quarters of kReferenceWidth it is 0.25 * 9 = 2.25.
    // Positions beyond the edges are held at the ends.
    const float p = Mathf::Clamp(fingerX_ / kReferenceWidth - 0.5f, -0.5f, 0.5f) * 9.0f;
    if (mousedown && !mousedown_prev) {
        x_mouse_old = p;
        tg_x = GetPositionX();
    }
    x_mouse = p;
    x_mouse_diff = p - x_mouse_old;
    tg_x += x_mouse_diff * ctx.clock.deltaTime() * Config().lateralSpeed;
    // Clamping the stored target, not just the result, keeps a drag past the edge from building
    // up; dragging back then acts at once.
    tg_x = Mathf::Clamp(tg_x, -kLaneLimit, kLaneLimit);
    x_mouse_old = p;
    return tg_x;
}

// Chooses between the player's own spin and an automatic turn upright. The automatic one applies
// above the rainbow road once the rider no longer rises, and low down during the fall from it.
float PlayerController::TargetSpin() {
    const float height = GetPositionY();
    if ((height > RainbowHeight && y_speed <= 0.0f) || (height < kLowRainbowHeight && RainbowFall)) {
        // Turn upright on its own before reaching a road.
        const float b = std::fmod(stunt_rot_acc, 360.0f);
        // The spin is a share of the angle left to the next full turn. At 800 degrees b is 80, so
        // 280 remain and the result is 33.6; it shrinks as the gap closes and becomes 0 within
        // 0.01 degrees.
        return 360.0f - b > 0.01f ? (360.0f - b) * kSpinUprightGain : 0.0f;
    }
    return BikerRotSpeed(mousedown);
}

// On the ground the pitch aims at 0.5 when standing and 1.0 at touchRideSpeed, closing a fifth of
// the gap per frame: from 0.2 at standstill it goes to 0.26. In the air it drifts more slowly
// towards 0.8. The load is 0 when the configured full speed is not positive, which avoids a
// division by zero.
void PlayerController::EngineSound() {
    if (is_onground)
        sndPitch += (motor_speed / Config().touchRideSpeed * 0.5f + 0.5f - sndPitch) * 0.2f;
    else
        sndPitch += (0.8f - sndPitch) * 0.08f;
    ctx.audio.SetEnginePitch(sndPitch);
    // Full speed is the perfect dash's.
    const float full = Config().touchRideSpeed * Config().perfectDashFactor;
    ctx.audio.SetEngineLoad(full > 0.0f ? Mathf::Clamp01(motor_speed / full) : 0.0f, !is_onground);
}

void PlayerController::DashFeel() {
    // The dash type alone is not enough: there must also be fuel, and the speed must exceed
    // touchRideSpeed by more than 6 percent. The effects therefore start when the bike has really
    // sped up and stop when fuel or speed runs out.
    const bool dashing = (dash_type == DashType::DASH || dash_type == DashType::PERFECT_DASH) &&
                         dash_fuel > 0.0f && motor_speed > Config().touchRideSpeed * 1.06f;
    const float amount = !dashing ? 0.0f : dash_type == DashType::PERFECT_DASH ? 1.0f : 0.6f;
    // The kick marks the dash's start only.
    if (dashing && !dashFeelOn_ && feel.cameraKick && camera.kick) camera.kick(amount);
    // Stored after the kick test, which compares this frame with the last one.
    dashFeelOn_ = dashing;
    SetSpeedLines(feel.speedLines ? amount : 0.0f);
}

void PlayerController::CoinGlints() {
    constexpr int kGlintEvery = 9;  // frames
    constexpr int kLooks = 6;       // coins looked at per glint
    // The countdown is tested last, so it stands still while glints are off or there is no level.
    // Otherwise coins are looked at on every ninth call.
    if (!feel.coinGlints || !ctx.levelManager || --glintIn_ > 0) return;
    glintIn_ = kGlintEvery;
    // The coins in turn, not at random: the race's random numbers stay the race's.
    const std::vector<Node*>& coins = ctx.levelManager->coinList;
    const float z = GetPositionZ();
    for (int i = 0; i < kLooks && !coins.empty(); ++i) {
        // The index carries on from the last call, and the modulo by the present size keeps it in
        // range even if the list has shrunk since.
        glintNext_ = (glintNext_ + 1) % coins.size();
        Node* coin = coins[glintNext_];
        if (!coin || !coin->activeInHierarchy()) continue;
        const Vec3 at = coin->position();
        // Only coins 6 to 60 ahead qualify: with the rider at 100, those from 106 to 160.
        if (at.z < z + 6.0f || at.z > z + 60.0f) continue;
        ctx.fx.Glint(at);
        return;
    }
}

void PlayerController::SetSpeedLines(float amount) {
    // Callers repeat the same few fixed amounts frame after frame, so an exact comparison is
    // enough to pass on changes alone.
    if (amount == speedLines_) return;
    speedLines_ = amount;
    ctx.fx.SetSpeedLines(node, amount);
}

// Compares the speed with the stand flags once 0.3 s have built up in deltaTime, so a brief dip in
// speed between two checks does not change the pose.
void PlayerController::StandCrouchCheck() {
    deltaTime += ctx.clock.deltaTime();
    if (deltaTime < kStandCheckSeconds) return;
    if (isLayStand && motor_speed >= kStandSpeed) {
        isLayStand = false;
        is_stand = false;
        motorState = "MotorBack";
        if (motorAnimator) ctx.fx.PlayAnimatorState(motorAnimator, motorState);
    } else if (!isLayStand && motor_speed < kStandSpeed) {
        isLayStand = true;
        is_stand = true;
        // The tilt is played only as the answer to an earlier MotorBack; a bike still in its
        // "Tilting" state from a reset is left as it is.
        if (std::string_view(motorState) == "MotorBack") {
            motorState = "MotorTilt";
            if (motorAnimator) ctx.fx.PlayAnimatorState(motorAnimator, motorState);
        }
    }
    deltaTime = 0;
}

void PlayerController::CrownCheck() {
    // Rebuilding the avatar clears Crown, so it is looked up again here in the new model.
    if (!Crown && MotorModel) Crown = MotorModel->FindDeep("Crown_mesh_001");
    const bool first = ctx.gameManager && ctx.gameManager->PlayerRank == 1;
    Show(Crown, !IsRewardLevel() && !IsTutorial() && first);
}

void PlayerController::Reports() {
    // One "+N" reaches the HUD 30 steps after the last coin of a run.
    if (coin_cd == 0) {
        if (ctx.ui) ctx.ui->GetCoinUI(coin_collected);
        coin_collected = 0;
    }
    // The countdown passes 0 once and then rests at -1, so each run is reported a single time.
    // Another coin taken at 12 puts it back to 30, and both coins end up in one number.
    if (coin_cd >= 0) coin_cd -= 1;
    if (diamond_cd == 0) {
        if (ctx.ui) ctx.ui->GetDiamondUI(diamond_collected);
        diamond_collected = 0;
    }
    if (diamond_cd >= 0) diamond_cd -= 1;
}

// Reuses the road by moving the front piece 400 ahead and then to the back of the list, at most
// one piece per call. With a piece at 0, a rider at 195 moves it at once, but one at 205 has to
// reach 259, because only the last 41 of each 100 units qualify. Nothing moves in the final 400
// units of the level.
void PlayerController::SceneryRecycle() {
    LevelManager* level = ctx.levelManager;
    if (!level || level->roadResList.empty() || !level->roadResList.front()) return;
    const float z = node->localPosition().z;
    Node* first = level->roadResList.front();
    const Vec3 p = first->localPosition();
    if (z <= static_cast<float>(level->totalLength) - 400.0f && z > p.z + 190.0f &&
        std::fmod(z, 100.0f) >= 59.0f) {
        first->SetLocalPosition({p.x, p.y, p.z + 400.0f});
        ctx.physics.MarkMoved(*first);
        // The next piece becomes the front one, which is the only piece this method looks at.
        std::rotate(level->roadResList.begin(), level->roadResList.begin() + 1, level->roadResList.end());
    }
}

// ---------------------------------------------------------------- the tutorial

void PlayerController::TutorialStep() {
    StandCrouchCheck();
    ReadFinger();
    TutorialStageRules();

    // Glide into slow motion while the overlay waits for the finger.
    const float ts = ctx.clock.timeScale();
    // Each step closes a tenth of the gap to tscale: from 1 towards 0 the scale goes 0.9, 0.81 and
    // so on, never stopping abruptly.
    ctx.clock.SetTimeScale(ts + (tscale - ts) * 0.1f);

    // In stage 2 the spin is scripted, whatever the finger does; in the other stages the bike does
    // not spin.
    const float spin = tut_stage == 2 ? 8.0f : 0.0f;
    const float targetX = XMovement(mousedown);
    const float targetSpeed = BikerSpeed(mousedown) * SuitBonus(SuitAddType::normalSpeed);
    const bool wasOnGround = is_onground;
    AirRotate(spin);
    BikerMovement(targetX, targetSpeed, trail, trailParticle);
    jumpedThisStep_ = wasOnGround && !is_onground;
    if (ctx.ui) ctx.ui->SetNOSValue(dash_fuel);
    mousedown_prev = mousedown;
    if (coin_cd == 0) {
        if (ctx.ui) ctx.ui->GetCoinUI(coin_collected);
        coin_collected = 0;
    }
    if (coin_cd >= 0) coin_cd -= 1;
}

// Sets the overlay and the wanted time scale for the current stage. The stages advance in
// different places: setDethFalse starts at 1, an obstacle contact in hitTrigger sets 2, a large
// enough spin here sets 3, and onGround sets 4.
void PlayerController::TutorialStageRules() {
    switch (tut_stage) {
        case 0:
        case 1:
        case 2:
            if (mousedown) {
                tscale = 1;
                tut.shown = false;
            } else {
                tscale = 0;
                tut.ShowOnly(tut_stage == 2 ? 1 : 0);
            }
            if (tut_stage == 2) {
                // 1050 degrees is just short of three full turns, which would be 1080.
                if (stunt_rot_acc > 1050.0f) tut_stage = 3;
                // Fuel is added only after more than 10 jump frames in the air, and scaled by the
                // time scale, so slow motion does not fill the tank faster.
                if (!is_onground && jump_frames > 10) dash_fuel += 2.2f * ctx.clock.timeScale();
                tut.onTop = true;
            }
            break;
        case 3: {
            // Time is held back for 120 steps while the bar runs down, half full at 60, and after
            // that for as long as mousedown stays true. The old value is tested, so the step that
            // starts at 0 is the first that can let go.
            const int before = stg3_cnt;
            stg3_cnt -= 1;
            if (before > 0 || mousedown) {
                tscale = 0;
                tut.ShowOnly(2);
                tut.progress = Mathf::Clamp(static_cast<float>(stg3_cnt) / 120.0f, 0.0f, 1.0f);
            } else {
                tscale = 1;
                tut.shown = false;
                tut.bar = false;
            }
            break;
        }
        case 4: {
            // onGround set the same counter to 90, so the last hint stays until it has run below
            // zero.
            const int before = stg3_cnt;
            stg3_cnt -= 1;
            if (before < 0) tut.shown = false;
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------- race flow calls

void PlayerController::setDethFalse(bool IsStart) {
    // Start has to run before the reset: left to the first Update, it would come afterwards and
    // hide the dust that is shown below.
    if (!started_) Start();
    ReleasePickups();
    Show(StuntGas, false);
    UndeadClock = 0;
    ApplyTuning();
    SetFovMax(kDefaultFov);
    dashMaskHideIn_ = -1;
    SetDashMask(false);
    sndPitch = 0.2f;
    ctx.audio.SetEnginePitch(sndPitch);
    engineOn_ = true;
    dash_type = dash_type_prev = DashType::NO_DASH;
    Show(playerAttackAnimator, true);
    bike_death = false;
    SetSpeedLines(0.0f);
    dashFeelOn_ = false;
    animator.Rest();

    Show(dust, true);
    Show(red_burner, false);
    Show(blue_burner, false);
    Show(dash_FX, false);
    Show(buff_FX, false);
    Show(Rainbow_FX, false);
    Show(motorAnimator, true);
    motorState = "Tilting";
    if (motorAnimator) ctx.fx.PlayAnimatorState(motorAnimator, motorState);
    Show(PlayerDeathMotor, false);
    if (ani) ctx.fx.PlayAnimatorState(ani, "motor_alive");

    // Both stand flags are set alike. The speed is zeroed below, so when IsStart is false the next
    // StandCrouchCheck sets them back to true if the rider is still standing.
    isLayStand = IsStart;
    is_stand = IsStart;
    if (!IsStart && playerAttackAnimator) ctx.fx.PlayAnimatorState(playerAttackAnimator, "LayStand_ani");

    if (!Crown && MotorModel) Crown = MotorModel->FindDeep("Crown_mesh_001");
    Show(Crown, false);

    z_speed = motor_speed = y_speed = hspeed = 0;
    jump_frames = 0;
    // Emptied before ResetFuelForStart, which fills the tank again for a reward level or a boosted
    // start.
    dash_fuel = buff_fuel = 0;
    isRevivedReward = RainbowMode = RainbowFall = false;
    const Vec3 p = node->localPosition();
    // Only the height is reset; x and z stay, so the rider returns where it was.
    node->SetLocalPosition({p.x, 0.0f, p.z});
    Upright(rot_obj);
    stunt_type = 0;
    is_onground = is_onground_prev = true;
    tut_stage = IsTutorial() ? 1 : 0;

    toggleAudio();
    NOSTextScale = 1;
    ResetFuelForStart();
    // Fills the timer so that the next StandCrouchCheck acts at once instead of after 0.3 s.
    deltaTime = kStandCheckSeconds;
}

// Prepares a reward dash in two cases, with the reward level taking precedence; otherwise it
// returns with the tank left empty and the HUD effect untouched.
void PlayerController::ResetFuelForStart() {
    if (IsRewardLevel()) {
        // A dash that lasts the whole reward level.
        isRevivedReward = true;
        dash_fuel = 99900;
        fuel_consume = 5;
        NOSTextScale = 1.7f;
    } else if (ctx.data.IsStartUseN2O == 1) {
        isRevivedReward = true;
        dash_fuel = 1500;
        // 1500 / 300 = 5 per frame, a dash of 300 frames.
        fuel_consume = dash_fuel / 300.0f;
    } else {
        return;
    }
    if (ctx.ui) {
        ctx.ui->SetNOSValue(dash_fuel);
        ctx.ui->ShowRevivedEnergyEffect();
    }
}

// Only prepares the dash; Update starts it at the next finger press. It has to follow
// setDethFalse, which clears the flag, the fuel and UndeadClock.
void PlayerController::SetReviveReward() {
    isRevivedReward = true;
    dash_fuel = 1000;
    if (ctx.ui) {
        ctx.ui->SetNOSValue(dash_fuel);
        ctx.ui->ShowRevivedEnergyEffect();
    }
    UndeadClock = 180;
    fuel_consume = 1000.0f / 240.0f;  // the dash lasts 240 frames
}

void PlayerController::setArrivalsEnd() {
    Show(StuntGas, false);
    // Cancels a pending hide, as the mask is taken away right here.
    dashMaskHideIn_ = -1;
    SetDashMask(false);
    sndPitch = 0.2f;
    ctx.audio.SetEnginePitch(sndPitch);
    Show(dash_FX, false);
    Show(buff_FX, false);
    Show(Rainbow_FX, true);
    if (const ItemEntity* action = ctx.data.GetItemById(ctx.data.CurrentUseActionId)) {
        // For an action item, itemModel is used as the name of an animator state, not as a path to
        // load.
        if (playerAttackAnimator && !action->itemModel.empty())
            ctx.fx.PlayAnimatorState(playerAttackAnimator, action->itemModel);
    }
    playCheerSound();
    SetSpeedLines(0.0f);
    // Confetti comes down over the line, a little ahead so the camera sees it fall.
    ctx.fx.Burst(FxBurst::FinishConfetti, node->position() + Vec3{0.0f, 3.0f, 5.0f}, feel.particles);
    motionBlur.enabled = false;
    Show(dust, false);
    Show(red_burner, false);
    Show(blue_burner, false);
    // Unlike in Death, motor_speed is not cleared here.
    z_speed = hspeed = dash_fuel = buff_fuel = 0;
    SetTrailParticlesPlaying(trailParticle, false);
}

void PlayerController::ResetAvatar() {
    // Looked up anew without testing the old pointer, which may belong to a model that has been
    // replaced.
    Crown = MotorModel ? MotorModel->FindDeep("Crown_mesh_001") : nullptr;
    isLayStand = true;
    is_stand = true;
}

void PlayerController::toggleAudio() {
    toggleAudio(ctx.data.SoundSwitch == 1);
}

// The engine needs two switches: audioOn_ for the sound setting and engineOn_, which a crash turns
// off. Turning the sound on while the rider lies crashed therefore does not start the engine.
void PlayerController::toggleAudio(bool on) {
    audioOn_ = on;
    ctx.audio.SetEngineRunning(audioOn_ && engineOn_);
}

Vec3 PlayerController::getPlayerPos() const {
    return node->position();
}

// ---------------------------------------------------------------- rainbow road

void PlayerController::RainbowJump() {
    // Only a jump from the ground starts a new stunt; in the air the running spin and its count go
    // on.
    if (is_onground) {
        stunt_type = ctx.random.Range(0, 3);
        stunt_rot_acc = 0;
        spins_old = 0;
        jump_frames = 0;
        Show(StuntGas, true);
    }
    if (!RainbowRoad && ctx.levelManager) RainbowRoad = ctx.levelManager->rainbowRoad();
    // RainbowMode keeps a second call during the same ride from lifting the rider and moving the
    // road again.
    if (RainbowRoad && !RainbowMode) {
        y_speed = kRainbowJumpSpeed;
        RainbowMode = true;
        const Vec3 r = RainbowRoad->position();
        RainbowRoad->SetPosition({r.x, r.y, GetPositionZ() + kRainbowRoadAhead});
        // Full scale brings the road back into view after OnLand has shrunk it to nothing.
        RainbowRoad->SetLocalScale(Vec3::one);
        ctx.physics.MarkMoved(*RainbowRoad);
        const float touch = Config().touchRideSpeed;
        z_speed = touch;
        // Speed is only ever raised to touchRideSpeed here; a faster rider keeps it.
        motor_speed = std::max(motor_speed, touch);
        if (camera.useRainbowCam) camera.useRainbowCam();
        RainbowFall = false;
        // A rider more than 10 percent above touchRideSpeed gets four times the air drag, until
        // ApplyTuning restores it.
        if (motor_speed > z_speed * 1.1f) AirDrag *= 4.0f;
        if (CompetitionRecord* stats = Record()) stats->rainbowJump = 1;
    }
    is_onground = false;
}

void PlayerController::LandingCheck() {
    if (RainbowMode)
        RainbowLandingCheck();
    else
        NormalLandingCheck();
}

void PlayerController::RainbowLandingCheck() {
    if (y_speed > 0.0f) return;
    const Vec3 p = node->localPosition();
    if (p.y > RainbowHeight) return;
    // Placed exactly on the road height so that the rider does not sink below it. This and the
    // straightening happen on each call that gets this far, but the landing itself is handled only
    // when LandTrigger says so.
    node->SetLocalPosition({p.x, RainbowHeight, p.z});
    y_speed = 0;
    is_onground = true;
    if (LandTrigger()) {
        Show(dust, true);
        LandingJudge();
        OnLand();
    }
    if (rot_obj) rot_obj->SetLocalRotation(Quat::Slerp(rot_obj->localRotation(), Quat::Identity(), 0.08f));
    node->SetLocalRotation(Quat::Slerp(node->localRotation(), Quat::Identity(), 0.08f));
}

// ---------------------------------------------------------------- landing and effects hooks

void PlayerController::OnLand() {
    // The first landing after the fall puts back the normal camera and tuning, hides the road by
    // scaling it to zero and sets UndeadClock to 40.
    if (RainbowFall) {
        if (camera.useGameCam) camera.useGameCam();
        ApplyTuning();
        RainbowFall = false;
        if (RainbowRoad) {
            RainbowRoad->SetLocalScale(Vec3::zero);
            ctx.physics.MarkMoved(*RainbowRoad);
        }
        UndeadClock = 40;
    }
    Show(StuntGas, false);
    ShortVibration();
}

void PlayerController::OnLanding(LandingResult result) {
    BikerBase::OnLanding(result);
    if (result == LandingResult::Perfect)
        ctx.fx.Burst(FxBurst::PerfectBurst, node->position(), feel.particles);
    // The dash and the perfect landing have sounds of their own.
    if (result == LandingResult::Normal || result == LandingResult::Hop) PlayOneShot("land");
}

void PlayerController::onJump() {
    if (ctx.ui) ctx.ui->PalyerLiftoff();
    Show(StuntGas, true);
}

// Landing in tutorial stage 3 opens the last stage: time runs again, and stg3_cnt, used up as the
// stage 3 timer, is loaded anew for the final hint.
void PlayerController::onGround() {
    if (tut_stage != 3 || !IsTutorial()) return;
    tut_stage = 4;
    tscale = 1;
    tut.shown = true;
    tut.guide[3] = true;
    tut.guide[2] = tut.guide[1] = false;
    tut.bg = false;
    stg3_cnt = 90;
}

void PlayerController::Touchdown() {
    if (ctx.ui) ctx.ui->TouchdownHandle();
}

void PlayerController::SpinCoin() {
    PlayOneShot("whoosh");
    if (ctx.ui) ctx.ui->TurnCoinsAddition();
}

void PlayerController::ShowDashUI() {
    if (ctx.ui) ctx.ui->SpeedUpRemindUI();
}

void PlayerController::ShowPerfectDashUI() {
    if (ctx.ui) ctx.ui->SprintSpeedRemindUI();
}

void PlayerController::OnTouchBox() {
    ShortVibration();
}

void PlayerController::playJetSound() {
    PlayOneShot("jet");
}
void PlayerController::playJetSoundPerfect() {
    PlayOneShot("perfect");
}
void PlayerController::playBuffSound() {
    PlayOneShot("speedpad");
}
void PlayerController::playExplodeSound() {
    PlayOneShot("explosion");
}
void PlayerController::playPunchSound() {
    PlayOneShot("punch");
}
void PlayerController::playBoxSound() {
    PlayOneShot("box");
}
void PlayerController::playCheerSound() {
    PlayOneShot("cheer");
}

void PlayerController::StartDashEffect() {
    // Decided anew on each call, so the blur goes off while the bike is in the air and comes back
    // on the ground.
    if (isHighEnd) motionBlur.enabled = is_onground;
    // The overlay's animation is asked for once per dash, not every fast frame.
    if (DashMask && !dashMaskForward_) ctx.fx.PlayAnimatorState(DashMask, "BlackCover");
    dashMaskForward_ = true;
}

void PlayerController::CancelSuperDashEffect() {
    // Nothing is undone until the speed has dropped below 101 percent of touchRideSpeed, so the
    // effects outlast the fuel while the bike is still fast.
    if (motor_speed >= Config().touchRideSpeed * 1.01f) return;
    motionBlur.amount = 0.6f;
    SetFovMax(kDefaultFov);
    if (dashMaskForward_) {
        if (DashMask) ctx.fx.PlayAnimatorState(DashMask, "BlackCover_Back");
        dashMaskForward_ = false;
    }
    // Called every slow frame: the first pending hide stands.
    if (dashMaskHideIn_ < 0.0f && dashMaskShown) dashMaskHideIn_ = 0.3f;
}

// ---------------------------------------------------------------- crash

void PlayerController::Death() {
    if (RainbowMode) {
        dash_type = DashType::NO_DASH;  // the rainbow road forgives every landing
        return;
    }
    const float z = GetPositionZ();
    const float length = TrackLength();
    // Past the finish no crash counts. Without a level TrackLength is infinite, so this test then
    // passes.
    if (!Playing() || !(z < length)) return;

    if (CompetitionRecord* stats = Record()) {
        stats->dropDeadTimes += 1;
        // Rounds down to whole tens: z 457 of 1000 gives 4.57, then 4, then 40.
        if (length > 0.0f) stats->runPercent = static_cast<int>(std::floor(z / length * 10.0f)) * 10;
    }
    ShortVibration();
    if (death) ctx.fx.PlayParticles(death);
    if (ani) ctx.fx.PlayAnimatorState(ani, "motor_alive");
    Upright(rot_obj);
    // The whole bike is hidden and PlayerDeathMotor takes its place; setDethFalse swaps them back.
    if (motorAnimator) {
        motorState = "motor_hide";
        ctx.fx.PlayAnimatorState(motorAnimator, motorState);
        Show(motorAnimator, false);
    }
    Show(PlayerDeathMotor, true);
    if (playerAttackAnimator) ctx.fx.PlayAnimatorState(playerAttackAnimator, "DeathFlyAway_ani");
    bike_death = true;

    Show(dust, false);
    Show(dash_FX, false);
    Show(buff_FX, false);
    Show(red_burner, false);
    Show(blue_burner, false);
    motionBlur.enabled = false;
    SetTrailParticlesPlaying(trailParticle, false);
    SetSpeedLines(0.0f);
    dashFeelOn_ = false;
    dashMaskHideIn_ = -1;
    SetDashMask(false);
    if (feel.shake && camera.shake) camera.shake(1.0f);

    if (ctx.gameManager) ctx.gameManager->MakeMistake();

    // Comes after MakeMistake, so speed or fuel set during that call would be wiped here.
    z_speed = motor_speed = hspeed = dash_fuel = buff_fuel = 0;
    playExplodeSound();
    engineOn_ = false;
    ctx.audio.SetEngineRunning(false);
    Show(StuntGas, false);
}

// ---------------------------------------------------------------- contacts

void PlayerController::hitTrigger(Collider& other) {
    Node& hit = other.node();
    if (hit.tag == "end_collider") {
        if (Playing() && ctx.gameManager) ctx.gameManager->ArrivalsEnd();
        return;
    }
    if (hit.tag == "bike_collider") {
        if (hit.parent()) HitRider(*hit.parent());
        return;
    }
    Node* item = nullptr;
    // item stays null when the collider belongs to no road item, and the kind means nothing then,
    // hence the test before the switch.
    const auto kind = static_cast<RoadItemType>(RoadItemOf(other, &item));
    if (!item) return;
    switch (kind) {
        case RoadItemType::obstacle:
        case RoadItemType::rainbowObstacle:
            if (tut_stage > 0) {
                // The tutorial's scripted jump replaces the one just made.
                tut_stage = 2;
                y_speed = 0.7f;
                stunt_type = static_cast<int>(FlipType::FWD);
            }
            break;
        case RoadItemType::box:
            speed_drag = Config().boxSlowFactor;
            playBoxSound();
            break;
        case RoadItemType::rainbowEnd:
            // Only the first contact with the end counts. A second one would multiply gravity and
            // FallLimit again, to 9 times their normal values. With RainbowMode off, normal
            // landings and crashes apply again.
            if (!RainbowFall) {
                RainbowMode = false;
                is_onground = false;
                y_speed = 0.3f;
                gravity *= 3.0f;
                FallLimit *= 3.0f;
                motor_speed = std::max(motor_speed, Config().touchRideSpeed);
                Show(StuntGas, true);
            }
            RainbowFall = true;
            break;
        case RoadItemType::coin:
        case RoadItemType::key:
        case RoadItemType::TreasureChest:
        case RoadItemType::diamond:
            PickUp(*item, kind);
            break;
        default:
            break;
    }
}

// PickupFor returns null when no slot is free, and then nothing is collected. The sounds depend on
// the item really being taken, while the key and chest particles and the report countdowns start
// on each contact.
void PlayerController::PickUp(Node& item, RoadItemType kind) {
    CoinAudio* pickup = PickupFor(item);
    const GameConfig& c = Config();
    switch (kind) {
        case RoadItemType::coin: {
            const bool taken = pickup && (IsRewardLevel() ? pickup->pick(*this, c.rewardCoinValue, false)
                                                          : pickup->pick(*this, c.coinValue, true));
            if (taken) {
                PlayOneShot("coin");
                ctx.fx.Burst(FxBurst::CoinSparkle, item.position(), feel.particles);
            }
            coin_cd = kReportDelay;
            break;
        }
        case RoadItemType::key:
            if (pickup && pickup->pickKey(*this)) PlayOneShot("key");
            if (keyBuff_FX) ctx.fx.PlayParticles(keyBuff_FX);
            break;
        case RoadItemType::TreasureChest:
            if (pickup && pickup->pickChest(*this)) PlayOneShot("chest");
            if (TreasureChestBuff_FX) ctx.fx.PlayParticles(TreasureChestBuff_FX);
            break;
        case RoadItemType::diamond:
            if (pickup && pickup->pickDiamond(*this, 1)) PlayOneShot("pickup");
            diamond_cd = kReportDelay;
            break;
        default:
            break;
    }
}

void PlayerController::HitRider(Node& body) {
    RobotController* robot = FindRobot(body);
    if (!robot) return;
    const float dz = GetPositionZ() - robot->GetPositionZ();
    // dz is negative when the other rider is ahead: player at 10 and robot at 11 give -1, a mere
    // shove. From beside, from ahead or out of the air, the contact goes on to a knockout.
    if (dz < -0.5f && is_onground) {
        // From behind on the ground: only a shove forward.
        ShortVibration();
        robot->beaten({0.0f, 0.0f, 0.5f});
        playPunchSound();
        return;
    }
    // Tested after the shove, so a fallen rider can still be pushed but is not counted twice.
    if (robot->fallen) return;
    if (CompetitionRecord* stats = Record()) stats->killAmount += 1;
    ShortVibration();
    // The push leads away from the player: with the player at 1 and the robot at -1, side is 1 and
    // the x push is -0.2.
    const float side = Mathf::Sign(GetPositionX() - robot->GetPositionX());
    robot->beaten({side * -0.2f, 0.0f, 0.3f});
    robot->AttackedByPlayer();
    playPunchSound();
    KnockoutFeel(*robot);
    // A hit from the air counts as well, but without a punch or kick, so the stunt pose is not
    // interrupted.
    if (is_onground && playerAttackAnimator) {
        const bool right = robot->GetPositionX() > GetPositionX();
        const bool punch = ctx.random.Range(0, 2) == 0;
        const char* state = right ? (punch ? "RightPunch_ani_001" : "RightKick_ani_001")
                                  : (punch ? "LeftPunch_ani_001" : "LeftKick_ani_001");
        ctx.fx.PlayAnimatorState(playerAttackAnimator, state);
    }
    if (ctx.ui) ctx.ui->PlayerKillOnce();
}

void PlayerController::KnockoutFeel(const RobotController& robot) {
    ctx.fx.Burst(FxBurst::KnockoutSparks, robot.node->position() + Vec3{0.0f, 0.6f, 0.0f}, feel.particles);
    if (feel.shake && camera.shake) camera.shake(0.6f);
    if (feel.slowMotion && ctx.gameManager)
        ctx.gameManager->slowMotion.Start(kKnockoutSlowScale, kKnockoutSlowFrames);
}

RobotController* PlayerController::FindRobot(Node& body) const {
    if (!ctx.gameManager) return nullptr;
    // The body collider hangs directly under the rider's root, which the body moves.
    for (AI* ai : ctx.gameManager->AIList) {
        // Compared by address; a body that matches no computer rider gives null, and HitRider
        // ignores the contact.
        if (ai && ai->robotController && ai->robotController->node == &body) return ai->robotController;
    }
    return nullptr;
}

// ---------------------------------------------------------------- pick-ups

CoinAudio* PlayerController::PickupFor(Node& item) {
    // One pass looks for the slot already bound to this item and notes the first free one. All
    // slots must be checked before a free one is taken, or an item met by both magnet and contact
    // could be bound twice.
    CoinAudio* free = nullptr;
    for (CoinAudio& p : pickups_) {
        if (p.item() == &item) return &p;
        if (!free && !p.bound()) free = &p;
    }
    if (!free) {
        // Logged once only, since the magnet can run into full slots on every frame.
        if (!pickupsFullReported_) ctx.log.Warning("too many pick-ups at once: one was not collected");
        pickupsFullReported_ = true;
        return nullptr;
    }
    free->OnEnable(item);
    return free;
}

int PlayerController::BoundPickups() const {
    return static_cast<int>(
        std::count_if(pickups_.begin(), pickups_.end(), [](const CoinAudio& p) { return p.bound(); }));
}

void PlayerController::ReleasePickups() {
    for (CoinAudio& p : pickups_) p.Release();
}

bool PlayerController::MagnetOn() const {
    return ctx.gameManager && ctx.gameManager->useMagnet;
}

void PlayerController::UpdatePickups() {
    // The scan comes before the update, so a coin caught now gets its first Update in the same
    // frame.
    if (MagnetOn() && Playing()) MagnetScan();
    for (CoinAudio& p : pickups_) {
        // Update returning false means the pick-up is finished, and its slot becomes free for
        // another item.
        if (p.bound() && !p.Update(*this)) p.Release();
    }
}

void PlayerController::MagnetScan() {
    LevelManager* level = ctx.levelManager;
    if (!level) return;
    // Coins come from two places: the level's own list, and the children of the active reward
    // layouts, where other children are sorted out by kind.
    for (Node* coin : level->coinList)
        if (coin) Attract(*coin);
    for (Node* layout : level->rewardGoldItemList) {
        if (!layout || !layout->activeInHierarchy()) continue;
        for (const auto& child : layout->children())
            if (RoadItem::Is(*child, RoadItemType::coin)) Attract(*child);
    }
}

void PlayerController::Attract(Node& coin) {
    if (!coin.activeInHierarchy()) return;
    const float range = Config().magnetRange;
    // Squared lengths are compared, which saves the root. With a range of 5, a coin 3 across and 4
    // ahead gives 25 against 25 and is just out of reach.
    if ((coin.position() - node->position()).SqrLength() >= range * range) return;
    if (CoinAudio* p = PickupFor(coin)) p->attracted = true;
}

// ---------------------------------------------------------------- stunt smoke

void PlayerController::BindGas() {
    // During an avatar rebuild the pointer is already null and this does nothing; it matters when
    // BindGas runs again on a bike that still has its smoke.
    if (StuntGas && StuntGas->parent()) StuntGas->parent()->DestroyChild(StuntGas);
    StuntGas = nullptr;
    StuntGasPoint = nullptr;
    const ItemEntity* bike = ctx.data.GetItemById(ctx.data.CurrentUseBikeId);
    Node* model = MotorModel ? MotorModel->GetChild(0) : nullptr;
    if (!bike || bike->itemFX.empty() || !model) return;
    Node* point = model->FindDeep("RoundGas");
    if (!point) {
        ctx.log.Warning("bike model '" + model->name + "' has no RoundGas: no stunt smoke");
        return;
    }
    auto smoke = ctx.resources.Load("PlayerChoose/GasSmokes/" + bike->itemFX);
    if (!smoke) return;
    // Attached hidden: onJump and RainbowJump show the smoke, and OnLand hides it.
    smoke->SetActive(false);
    StuntGas = point->AddChild(std::move(smoke));
    StuntGasPoint = point;
}

// ---------------------------------------------------------------- helpers

void PlayerController::SetDashMask(bool shown) {
    // Recorded even without a DashMask node, because CancelSuperDashEffect reads it to decide
    // whether a hide is needed.
    dashMaskShown = shown;
    Show(DashMask, shown);
}

void PlayerController::PlayOneShot(const char* sound) {
    if (audioOn_) ctx.audio.PlayOneShot(sound);
}

void PlayerController::ShortVibration() {
    if (ctx.gameManager) ctx.gameManager->ShortVibration();
}

void PlayerController::Track(std::string_view event) {
    if (ctx.gameManager && ctx.gameManager->hooks.track) ctx.gameManager->hooks.track(event, noProperties_);
}

void PlayerController::SetFovMax(float fov) {
    // Only a change reaches the camera, as CancelSuperDashEffect asks for the default on each slow
    // frame.
    if (Fov_MaxParam == fov) return;
    Fov_MaxParam = fov;
    if (camera.setFovMax) camera.setFovMax(fov);
}

bool PlayerController::IsRewardLevel() const {
    return ctx.levelManager && ctx.levelManager->isRewardLevel();
}

float PlayerController::TrackLength() const {
    // Infinity stands for no finish line, so any finite z still counts as being on the track.
    if (!ctx.levelManager) return std::numeric_limits<float>::infinity();
    return static_cast<float>(ctx.levelManager->totalLength);
}

bool PlayerController::IsTutorial() const {
    return ctx.data.isNoviceGuide == 1;
}

bool PlayerController::Playing() const {
    return RacePlaying();
}

}  // namespace fr
