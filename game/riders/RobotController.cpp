#include "game/riders/RobotController.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/AudioHost.hpp"
#include "engine/core/Log.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/random/Random.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/GameData.hpp"
#include "game/race/RaceContext.hpp"
#include "game/race/RoadItemType.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"

namespace fr {

namespace {

constexpr float kLaneLimit = 4.5f;
// Height of a wreck's root above the road.
constexpr float kWreckHeight = 0.71f;
// Riders closer than this along the track are level; one further behind only shoves the other.
constexpr float kShoveGap = 0.5f;
// Floating slack so that twenty 0.015 s steps make a 0.3 s fall.
constexpr float kFallDownSlack = 1e-4f;

void SetCollidersBelow(PhysicsWorld& physics, Node& n, bool enabled) {
    if (const auto* list = physics.CollidersOf(n)) {
        for (Collider* c : *list) c->SetEnabled(enabled);
    }
    for (int i = 0; i < n.childCount(); ++i) SetCollidersBelow(physics, *n.GetChild(i), enabled);
}

}  // namespace

RobotController::RobotController(RaceContext& context, Node& riderNode, AI& owner)
    : BikerBase(context, riderNode), ai(owner) {
    IsAI = true;
    buff_rate = 1;
}

RobotController::~RobotController() {
    // The body lives in the physics world; take it out while its node is still ours.
    if (rb && ctx.physics.FindBody(*node) == rb) ctx.physics.RemoveBody(*node);
}

// ---------------------------------------------------------------- set-up

void RobotController::Start() {
    if (started_) return;
    started_ = true;
    IsAI = true;
    FindSceneObjects();
    const GameConfig& c = Config();
    gravity = c.gravityPerFrame;
    FallLimit = c.fallSpeedLimit;
    AirDrag = c.airDragRate;

    // The rider is moved by its controller, never by the physics: a kinematic body that only
    // measures its velocity, upright until it is knocked over.
    rb = &ctx.physics.AddBody(*node);
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(true);
    ctx.physics.AddFromNode(*node);
    RegisterContacts();

    aiSPeed = c.AISpeedSlow;
    ox = GetPositionX();
    Show(dust, false);
    explodeSound = ctx.data.SoundSwitch == 1;
}

void RobotController::FindSceneObjects() {
    rot_obj = node->Find(kRotObjPath);
    dust = node->Find(kDustPath);
    MotorModel = node->Find(kMotorModelPath);
    bikeModel = node->Find(kMotorbikePath);
    if (Node* fx = node->Find(kFxPath)) {
        redBurner = red_burner = fx->FindDeep("red_burner");
        blueBurner = blue_burner = fx->FindDeep("blue_burner");
        dash_FX = fx->FindDeep("dash_FX");
        buff_FX = fx->FindDeep("buff_FX");
        buff_FX2 = fx->FindDeep("buff_FX2");
        FallDown_FX = fx->FindDeep("FallDown_FX");
        death = fx->FindDeep("death");
    }
    // The random rider model is rebuilt every race; its parent stays, so the animator requests
    // go to the parent.
    ani = MotorModel ? MotorModel : node;
    if (!rot_obj) ctx.log.Warning("computer rider '" + node->name + "' has no " + std::string(kRotObjPath));
}

// ---------------------------------------------------------------- the frame

void RobotController::Update() {
    if (!started_) Start();
    StepFallDown();
    if (Paused || bikeDeath) return;
    BikerMovement(moveToX, z_speed, nullptr, nullptr);
    AirRotate(tg_rot_speed);
}

float RobotController::jumpForce() {
    return motor_speed * Config().jumpFactor + 0.1f;
}

float RobotController::GetSpeedRate() const {
    const int fps = Config().FramePerSeconds;
    return fps != 0 ? hSpeed / static_cast<float>(fps) : 0.0f;
}

void RobotController::onJump() {
    ai.OnFly(y_speed);
}

void RobotController::onGround() {
    ai.OnFallDown();
}

// ---------------------------------------------------------------- crashes and knocks

void RobotController::Death() {
    // A finished rider is out of harm's way, and a wreck cannot crash again.
    if (ai.aiState == AIState::complete || bikeDeath) return;
    FreezeRotation(false);
    PlayAnimator(ctx.random.Range(0, 2) == 0 ? "Flop_left_001" : "Flop_right_001");
    if (death) {
        ctx.fx.PlayParticles(death);
        fireStopped_ = false;
    }
    bikeDeath = true;
    fallDownActive_ = false;
    Show(dust, false);
    Show(blueBurner, false);
    Show(redBurner, false);
    dash_fuel = 0;
    dashType = DashType::DEATH;
    if (rot_obj) rot_obj->SetLocalRotation(Quat::Identity());
    node->SetLocalRotation(Quat::Identity());
    const Vec3 p = node->localPosition();
    node->SetLocalPosition({p.x, kWreckHeight, p.z});
    SetBaseSpeed(0);

    ai.SetAIState(AIState::dead);
    ai.deadDistance = p.z;
    ai.aiLiveState = AILiveState::dead;

    SetBodyColliders(false);
    Show(MotorModel, false);
    Show(ai.DisplayInfoObject, false);
    ShowWreck();
    explodeSound = ctx.data.SoundSwitch == 1;
    if (explodeSound) ctx.audio.PlayOneShot("explosion");
}

void RobotController::Attack() {
    // A rider already falling or wrecked cannot be knocked down again.
    if (fallen || bikeDeath) return;
    fallen = true;
    FreezeRotation(false);
    // Knocked by the player, the player's side adds the sparks (with its shake); riders knocking
    // each other over in sight of the player spark too.
    if (!knockedByPlayer_ && NearPlayer()) {
        const FeelSettings& f = ctx.player ? ctx.player->feel : feel;
        ctx.fx.Burst(FxBurst::KnockoutSparks, node->position() + Vec3{0.0f, 0.6f, 0.0f}, f.particles * 0.6f);
    }
    knockedByPlayer_ = false;
    const float x = GetPositionX();
    const bool playerOnRight = PlayerX() > x;
    moveToX = playerOnRight ? std::max(x - 5.0f, -kLaneLimit) : std::min(x + 5.0f, kLaneLimit);
    PlayAnimator(playerOnRight ? "Flop_left_001" : "Flop_right_001");
    hSpeed = Config().AISpeedMoveHorizon;
    // The fall lasts AIFallDownTime in waits of 0.015 s (each at least one frame), then it crashes.
    fallDownActive_ = true;
    fallDownSteps_ = 0;
    fallDownWakeAt_ = ctx.clock.time() + kFallDownStep;
}

void RobotController::StepFallDown() {
    if (!fallDownActive_ || ctx.clock.time() < fallDownWakeAt_) return;
    ++fallDownSteps_;
    if (static_cast<float>(fallDownSteps_) * kFallDownStep + kFallDownSlack >= Config().AIFallDownTime) {
        fallDownActive_ = false;
        hSpeed = 0;
        Death();
        return;
    }
    fallDownWakeAt_ = ctx.clock.time() + kFallDownStep;
}

void RobotController::hitTrigger(Collider& other) {
    Node* carrier = nullptr;
    const RoadItemType kind = RoadItemOf(other, &carrier);
    if (kind == RoadItemType::box) {
        speedDrag = Config().boxSlowFactor;
        // A rider's contact volume is a trigger, so the solid-box collision rule never reaches it:
        // the box slows the rider here instead.
        speed_drag = Config().boxSlowFactor;
        return;
    }
    if (kind == RoadItemType::explosion) {
        Death();
        return;
    }
    if (kind != RoadItemType::none) return;

    if (other.CompareTag(kFinishTag)) {
        Paused = true;
        ai.SetAIState(AIState::complete);
        return;
    }
    if (!other.CompareTag(kBikeColliderTag)) return;
    RobotController* rival = OtherRobot(other);
    if (!rival || rival == this) return;  // the player's body: the player's side resolves it
    if (ai.aiState == AIState::complete || rival->ai.IsDead()) return;
    // Both riders hear the same contact, so each side acts only for itself: the rider behind
    // shoves the one in front, and of two level riders only the one barging sideways into the
    // other knocks it down. A rider is never knocked down by the one running into it from behind.
    const float gap = rival->GetPositionZ() - GetPositionZ();
    if (gap > kShoveGap) {
        rival->damageVelocity = Vec3{0.0f, 0.0f, 0.5f};
        return;
    }
    if (gap < -kShoveGap) return;  // the rider behind shoves this one from its own side
    if (SidewaysPaceToward(*rival) > rival->SidewaysPaceToward(*this)) rival->Attack();
}

float RobotController::SidewaysPaceToward(const RobotController& other) const {
    // The lane step the next frame takes (the motion model's LerpX), measured toward the other.
    const float rate = std::clamp(GetSpeedRate(), 0.0f, 1.0f);
    const float step = (moveToX - GetPositionX()) * rate;
    return other.GetPositionX() >= GetPositionX() ? step : -step;
}

RobotController* RobotController::OtherRobot(const Collider& other) const {
    const Node* carrier = other.node().parent();
    const std::vector<AI*>* field = ai.Field();
    if (!carrier || !field) return nullptr;
    for (AI* rider : *field) {
        if (rider && &rider->node() == carrier) return rider->robotController;
    }
    return nullptr;
}

float RobotController::PlayerX() const {
    const BikerBase* player = ai.Player();
    return player ? player->GetPositionX() : 0.0f;
}

// ---------------------------------------------------------------- operations

void RobotController::StartMoveL() {
    hSpeed = -Config().AISpeedMoveHorizon;
}

void RobotController::StartMoveR() {
    hSpeed = Config().AISpeedMoveHorizon;
}

void RobotController::StopMove() {
    z_speed = 0;
    hSpeed = 0;
}

void RobotController::StopMoveWithRandomSpeed() {
    z_speed = 0;
    motorSpeed = 0;
    moveToX = std::clamp(GetPositionX() + ctx.random.Range(-1.0f, 1.0f), -kLaneLimit, kLaneLimit);
}

void RobotController::SwitchVelocity() {
    const Vec3 current{x_speed, y_speed, z_speed};
    x_speed = pausedVelocity.x;
    y_speed = pausedVelocity.y;
    z_speed = pausedVelocity.z;
    pausedVelocity = current;
}

void RobotController::AddDashFuel(float scale) {
    dash_fuel += Config().flipCharge * scale;
    if (!isOnGround) {
        dashType = DashType::PERFECT_DASH;
        PlayAnimator("Dash_001");
    }
}

void RobotController::AddUpdateDashFuel() {
    // One frame of a planned spin charges what a held finger charges the player in a frame:
    // `flipCharge` per full turn at the touch spin speed. A whole `flipCharge` every frame would
    // hand every flip a full-length dash, whatever its turns.
    const GameConfig& c = Config();
    if (c.touchSpinSpeed > 0.0f) dash_fuel += c.flipCharge / (360.0f / c.touchSpinSpeed);
}

void RobotController::checkStopExplosionRoundFire() {
    if (fireStopped_ || !death) return;
    ctx.fx.StopParticles(death);
    fireStopped_ = true;
}

void RobotController::Reset() {
    if (!started_) Start();
    checkStopExplosionRoundFire();
    FreezeRotation(true);
    rot_speed = 0;
    tg_rot_speed = 0;
    dash_fuel = 0;
    stunt_rot_acc = 0;
    y_speed = 0;
    onGround();
    isOnGround = true;
    isOnGroundPrev = true;
    bikeDeath = false;
    Paused = true;
    motorSpeed = baseSpeed;
    dashType = DashType::NO_DASH;
    Show(dust, false);
    Show(blueBurner, false);
    Show(redBurner, false);
    Show(MotorModel, true);
    Show(ai.DisplayInfoObject, true);
    SetBodyColliders(true);
    HideWrecks();
    // The decision maker has just built this race's random models under MotorModel.
    animator.Bind(MotorModel);
    // Half the field is animated on the even frames, half on the odd ones.
    if (const std::vector<AI*>* field = ai.Field()) {
        const auto at = std::find(field->begin(), field->end(), &ai);
        SpreadAnimation((at - field->begin()) % 2 == 0);
    }
    PlayAnimator("Dash_recover");
    if (rot_obj) rot_obj->SetLocalRotation(Quat::Identity());
    damageVelocity = Vec3{0.0f, 0.0f, 0.0f};
    fallen = false;
    if (const BikerBase* player = ai.Player()) {
        speedLerp = player->speedLerp;
        rotLerp = player->rotLerp;
    }
    explodeSound = ctx.data.SoundSwitch == 1;

    // Nothing of the previous race may carry over: a knock-down still running, a pad boost, a box
    // slow-down, a half-counted jump or parked pause speeds.
    fallDownActive_ = false;
    hSpeed = 0;
    pausedVelocity = Vec3{0.0f, 0.0f, 0.0f};
    x_speed = 0;
    buff_fuel = 0;
    buff_rate = 1;
    speed_drag = 1;
    speedDrag = 1;
    jump_frames = 0;
    dash_type = dash_type_prev = DashType::NO_DASH;
    is_onground = is_onground_prev = true;
    node->SetLocalRotation(Quat::Identity());
    moveToX = GetPositionX();
    const GameConfig& c = Config();
    gravity = c.gravityPerFrame;
    FallLimit = c.fallSpeedLimit;
    AirDrag = c.airDragRate;
}

// ---------------------------------------------------------------- helpers

void RobotController::FreezeRotation(bool frozen) {
    if (rb) rb->SetFreezeRotation(frozen);
}

void RobotController::SetBodyColliders(bool enabled) {
    // The contact volumes sit on the rider's first child.
    if (Node* holder = node->GetChild(0)) SetCollidersBelow(ctx.physics, *holder, enabled);
}

void RobotController::ShowWreck() {
    Node* wrecks = ai.DeathDisplayModel;
    if (!wrecks || wrecks->childCount() == 0) return;
    wrecks->SetActive(true);
    const int chosen = ctx.random.Range(0, wrecks->childCount());
    for (int i = 0; i < wrecks->childCount(); ++i) wrecks->GetChild(i)->SetActive(i == chosen);
    wrecks->GetChild(chosen)->SetLocalEulerAngles({0.0f, ctx.random.Range(0.0f, 360.0f), 0.0f});
}

void RobotController::HideWrecks() {
    Node* wrecks = ai.DeathDisplayModel;
    if (!wrecks) return;
    for (int i = 0; i < wrecks->childCount(); ++i) wrecks->GetChild(i)->SetActive(false);
}

void RobotController::PlayAnimator(std::string_view state) {
    if (ani) ctx.fx.PlayAnimatorState(ani, state);
}

}  // namespace fr
