/*
 * Advances a rider one step at a time and settles its jumps, spins, landings and contacts.
 * BikerMovement runs the step: speed from pads, dashes and drag, then the move, gravity, and
 * either terrain following or steering, lean and the landing check. Contact handlers set by
 * RegisterContacts start jumps, crashes and boosts. In the air Stunt sums the spin and
 * BikerRotSpeed earns dash fuel; LandingJudge turns both into a dash or a crash, and later steps
 * burn the fuel. BikerMovement writes the previous-step fields last, since landings and ended
 * dashes are found by comparing with them.
 */
#include "game/riders/BikerBase.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/random/Random.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/debug/DebugConfig.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceContext.hpp"
#include "game/race/RoadItem.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"

namespace fr {

namespace {

// Velocity change given to a box the rider rides into, units per second.
constexpr float kBoxPush = 60.0f;

}  // namespace

// Keeps a reference to the context and pointers to the node and the config inside it, so they must
// outlive the rider. Contacts are not hooked up here; RegisterContacts does that.
BikerBase::BikerBase(RaceContext& context, Node& riderNode)
    : ctx(context), node(&riderNode), conf(&context.config) {
    // Layer masks never change during a race, so resolve the names once.
    platformMask_ = PhysicsLayers::Bit(PhysicsLayers::BoostPlatformLayer);
    groundMask_ = PhysicsLayers::Bit(PhysicsLayers::GroundLayer);
}

// The contact handlers capture `this`, so they have to be taken off the collider before the rider
// goes.
BikerBase::~BikerBase() {
    UnregisterContacts();
}

// ---------------------------------------------------------------- transform access

void BikerBase::LerpRotationX(float target, float factor) {
    // Reads all three angles and writes them back, so only x changes. LerpAngle takes the short
    // way round: from 350 toward 10 it turns forward through 0, not back through 180.
    Vec3 e = node->localEulerAngles();
    e.x = Mathf::LerpAngle(e.x, target, factor);
    node->SetLocalEulerAngles(e);
}

void BikerBase::LerpRotationY(float target, float factor) {
    Vec3 e = node->localEulerAngles();
    e.y = Mathf::LerpAngle(e.y, target, factor);
    node->SetLocalEulerAngles(e);
}

void BikerBase::LerpRotationZ(float target, float factor) {
    Vec3 e = node->localEulerAngles();
    e.z = Mathf::LerpAngle(e.z, target, factor);
    node->SetLocalEulerAngles(e);
}

float BikerBase::GetRotationX() const {
    return node->localEulerAngles().x;
}

float BikerBase::GetRotationY() const {
    return node->localEulerAngles().y;
}

float BikerBase::GetRotationZ() const {
    return node->localEulerAngles().z;
}

void BikerBase::SetRotationX(double degrees) {
    Vec3 e = node->localEulerAngles();
    e.x = static_cast<float>(degrees);
    node->SetLocalEulerAngles(e);
}

void BikerBase::SetRotationY(double degrees) {
    Vec3 e = node->localEulerAngles();
    e.y = static_cast<float>(degrees);
    node->SetLocalEulerAngles(e);
}

void BikerBase::SetRotationZ(double degrees) {
    Vec3 e = node->localEulerAngles();
    e.z = static_cast<float>(degrees);
    node->SetLocalEulerAngles(e);
}

float BikerBase::GetPositionX() const {
    return node->localPosition().x;
}

float BikerBase::GetPositionY() const {
    return node->localPosition().y;
}

float BikerBase::GetPositionZ() const {
    return node->localPosition().z;
}

void BikerBase::SetPosition(Vec2 xy) {
    // Keeps z, so placing the rider across the road does not change its distance along the track.
    const Vec3 p = node->localPosition();
    node->SetLocalPosition({xy.x, xy.y, p.z});
}

void BikerBase::SetPosition(Vec3 position) {
    node->SetLocalPosition(position);
}

// Lean into a sideways move: yaw toward it and roll with it.
void BikerBase::UpdateRotation() {
    // Sideways travel since the end of the last step, with the sign reversed: moving right gives a
    // negative d. The clamp limits the lean, so at d = -0.3 the targets are a yaw of 21 degrees
    // and a roll of -15.
    const float d = Mathf::Clamp(previousPosition.x - GetPositionX(), -0.3f, 0.3f);
    // Riding straight and already square: nothing to turn, and no angle conversions to pay for
    // (most riders, most frames).
    if (d == 0.0f && node->localRotation() == Quat::Identity()) return;
    const float factor = ctx.clock.timeScale() * 0.15f;
    // Yaw and roll in one conversion, as LerpRotationY then LerpRotationZ would turn them.
    Vec3 e = node->localEulerAngles();
    e.y = Mathf::LerpAngle(e.y, d * -70.0f, factor);
    e.z = Mathf::LerpAngle(e.z, d * 50.0f, factor);
    node->SetLocalEulerAngles(e);
}

// ---------------------------------------------------------------- speeds and jumps

float BikerBase::jumpForce() {
    // The launch speed rises in steps with the ratio to touchRideSpeed, not smoothly. At exactly
    // touch speed the ratio is 1.0 and gives 0.43; a dash that lifts it to 1.5 gives 0.85. The
    // tests run from high to low, so their order matters.
    const float r = GetSpeedFactor();
    if (r > 1.58f) return 0.95f;
    if (r > 1.48f) return 0.85f;
    if (r > 1.4f) return 0.7f;
    if (r > 1.25f) return 0.58f;
    if (r > 0.6f) return 0.43f;
    return 0.37f;
}

void BikerBase::RainbowJump() {
    Jump();
}

float BikerBase::GetSpeedFactor() const {
    // A touch speed of zero yields a factor of 0 instead of a division by zero.
    const float touch = Config().touchRideSpeed;
    return touch != 0.0f ? motor_speed / touch : 0.0f;
}

bool BikerBase::TripleSpeed() const {
    return debugTripleSpeed || ctx.debug.PlayerTripleSpeed;
}

bool BikerBase::OneTurnInAir() const {
    return debugOneTurnInAir || ctx.debug.AtMostOneSpin;
}

// Share of the sideways gap that LerpX closes per step: 6% at touch speed, and nothing at a
// standstill, so a stopped rider does not slide across the road.
float BikerBase::GetSpeedRate() const {
    return GetSpeedFactor() * 0.06f;
}

// Picks the target speed for BikerMovement. In the air it also lowers motor_speed itself, so a
// second call in the same step would apply the drag twice.
float BikerBase::BikerSpeed(bool fingerDown) {
    const GameConfig& c = Config();
    if (is_onground) return fingerDown ? c.touchRideSpeed : c.offTouchRideSpeed;
    // In the air only drag acts: the target is the current speed, so the air step keeps it.
    if (motor_speed > c.touchRideSpeed) motor_speed -= motor_speed * AirDrag;
    return motor_speed;
}

float BikerBase::BikerRotSpeed(bool fingerDown) {
    const GameConfig& c = Config();
    if (fingerDown) {
        // Past one full turn the target spin drops to 0. Returning here also skips the charge
        // below, so holding on earns no more fuel.
        if (IsPlayer() && OneTurnInAir() && stunt_rot_acc > 360.0f) return 0.0f;
        if (!is_onground && jump_frames > 2) {
            // A full turn at touch spin speed takes 360 / touchSpinSpeed frames and earns flipCharge.
            float gain = c.flipCharge * c.touchSpinSpeed / 360.0f * ctx.clock.timeScale();
            if (IsPlayer()) gain *= SuitBonus(SuitAddType::chargeSpeed);
            dash_fuel += gain;
        }
        return c.touchSpinSpeed;
    }
    // With the finger off, the spin is steered toward upright. If correctionAngle is below 90, a
    // total of 450 has a = 90 and turns back, while 630 has a = 270 and turns on to 720.
    const float a = Mathf::Repeat(stunt_rot_acc, 360.0f);
    const float m = FoldAngle(stunt_rot_acc);
    if (m > c.correctionAngle) {
        // Turn back when the spin is short of half a turn, on when it is past it.
        return (a > 0.0f && a < 180.0f) ? -c.correctionSpinSpeed : c.correctionSpinSpeed;
    }
    return c.offTouchSpinSpeed;
}

void BikerBase::AirRotate(float targetRotSpeed) {
    // The time scale is used twice on purpose: once to ease rot_speed toward its target and once
    // to turn that speed into this step's angle.
    const float ts = ctx.clock.timeScale();
    rot_speed += (targetRotSpeed - rot_speed) * rotLerp * ts;
    Stunt(rot_speed * ts);
}

void BikerBase::Stunt(float angle) {
    // Spin counts only in the air, so a late call after touchdown cannot alter the total that was
    // judged.
    if (is_onground) return;
    if (rot_obj) {
        Vec3 turn{0.0f, 0.0f, 0.0f};
        switch (static_cast<FlipType>(stunt_type)) {
            case FlipType::FWD:
                turn.x = angle;
                break;
            case FlipType::BK:
                turn.x = -angle;
                break;
            case FlipType::HORZ:
                turn.y = angle;
                break;
        }
        // Multiplying on the right turns the model about its own axes, so the flip stays true to
        // the model however far it has already turned.
        rot_obj->SetLocalRotation(rot_obj->localRotation() * Quat::FromEuler(turn));
    }
    // The total grows even without a rot_obj, because coins and the landing are judged from this
    // number and not from the model's angles.
    stunt_rot_acc += angle;
    // A spin is paid as soon as the rider is within the normal landing angle of completing it.
    const int n = static_cast<int>((stunt_rot_acc + Config().normalLandAngle) / 360.0f);
    // spins_old only rises within a flight, so rocking back and forth over the threshold pays
    // once. Were normalLandAngle 30, the first coin would come at 330 degrees and the second at
    // 690.
    if (n > spins_old) {
        SpinCoin();
        spins_old = n;
    }
}

void BikerBase::Jump() {
    // A minimum forward speed carries a nearly stopped rider off the ramp. It has to be set before
    // jumpForce, which works from motor_speed.
    if (motor_speed < 0.2f) {
        z_speed = 0.2f;
        motor_speed = 0.2f;
    }
    y_speed = jumpForce();
    // Only a launch from the ground starts a new flight. A launch in mid-air renews y_speed but
    // keeps the spin, the paid turns, the frame count and the flip direction.
    if (is_onground) {
        stunt_type = ctx.random.Range(0, 3);
        stunt_rot_acc = 0;
        spins_old = 0;
        jump_frames = 0;
        onJump();
    }
    is_onground = false;
}

void BikerBase::LerpX(float target, float rate) {
    // Clamped to 1 so that a large step lands on the target instead of overshooting it.
    const float t = Mathf::Clamp01(ctx.clock.timeScale() * rate);
    const Vec3 p = node->localPosition();
    node->SetLocalPosition({p.x + (target - p.x) * t, p.y, p.z});
}

bool BikerBase::sideHit() {
    const float s = Mathf::Sign(x_diff);
    const Vec3 p = node->localPosition();
    // The ray starts 0.1 behind the rider's centre as seen from the steering side and is 0.8 long,
    // so it reaches 0.7 past the centre, just beyond the 0.65 kept clear below.
    const Vec3 origin = p + Vec3{s * -0.1f, 0.1f, -0.4f};
    const Vec3 dir = x_diff < 0.0f ? Vec3{-1.0f, 0.0f, 0.0f} : Vec3{1.0f, 0.0f, 0.0f};
    const auto hit = ctx.physics.Raycast(origin, dir, 0.8f, platformMask_);
    // With a ramp side at x = 2 and the rider at 1.5 steering right, the gap of 0.5 is too small
    // and the rider is moved to 1.35.
    if (!hit) return false;
    // A rider cannot steer into the side of a ramp: keep it 0.65 off the ramp's side.
    if (std::fabs(p.x - hit->point.x) < 0.65f) node->SetLocalPosition({hit->point.x - s * 0.65f, p.y, p.z});
    return true;
}

// ---------------------------------------------------------------- the frame

void BikerBase::BikerMovement(float targetX, float targetSpeed, Node* trail, Node* trailParticles) {
    const GameConfig& c = Config();
    const float ts = ctx.clock.timeScale();
    // The trail's wanted state is gathered over the step and applied once at its end.
    bool trailOn = false;
    // Starts from what the particles are doing now, so a step in which no branch below decides
    // leaves them as they are.
    bool particlesOn = particlesState_ == trailParticles && particlesPlaying_;

    if (is_onground) {
        // Pad fuel runs down only on the ground; time spent in the air does not shorten the boost.
        if (buff_fuel > 0.0f) {
            buff_fuel -= ts;
            if (buff_FX) {
                Show(buff_FX, true);
                Show(dash_FX, false);
                trailOn = true;
                particlesOn = true;
            }
        } else {
            buff_rate = 1.0f;
            Show(buff_FX, false);
            if (targetSpeed <= 0.0f || dash_fuel <= 0.0f) particlesOn = false;
        }

        // Fuel alone does not speed the rider up: it is burnt only while dash_type is one of the
        // two dashes. Fuel left when a jump cuts a dash short stays and counts toward the next
        // landing.
        if (dash_fuel > 0.0f) {
            float factor = 1.0f;
            const bool dashing = dash_type == DashType::DASH || dash_type == DashType::PERFECT_DASH;
            if (dash_type == DashType::DASH) {
                factor = c.normalDashFactor;
                Show(red_burner, true);
            } else if (dash_type == DashType::PERFECT_DASH) {
                factor = c.perfectDashFactor;
                Show(blue_burner, true);
            }
            if (dashing) {
                float burn = fuel_consume * ts;
                if (IsPlayer()) {
                    factor *= SuitBonus(SuitAddType::N2OSpeed);
                    // Dividing the burn stretches the dash: a bonus of 1.25 makes the same fuel
                    // last 25% longer.
                    burn /= SuitBonus(SuitAddType::N2OTime);
                }
                dash_fuel -= burn;
                targetSpeed *= factor;
            }
            trailOn = true;
            particlesOn = true;
        } else {
            if ((dash_type == DashType::DASH || dash_type == DashType::PERFECT_DASH) && IsPlayer())
                ctx.events.PlayerDashStoped.Raise();
            // Reached on each grounded step without fuel. The event above has to test dash_type
            // first, as clearing it is what keeps the event to one per dash.
            dash_type = DashType::NO_DASH;
            Show(red_burner, false);
            Show(blue_burner, false);
            CancelSuperDashEffect();
        }

        targetSpeed *= buff_rate * speed_drag;
        if (IsPlayer() && TripleSpeed()) targetSpeed *= 3.0f;
        motor_speed += (targetSpeed - motor_speed) * speedLerp * ts;
        // Recovers from a box hit by closing 5% of the gap to 1 per step at time scale 1: from 0.5
        // it goes to 0.525. It is used before it recovers, so the first step feels the full
        // slowdown.
        speed_drag += ts * (1.0f - speed_drag) * 0.05f;
    } else {
        Show(buff_FX, false);
        jump_frames += 1;
        // A dash survives a bump of up to 10 airborne frames; a longer flight ends it, and the
        // landing has to earn a new one.
        if (jump_frames > 10) {
            Show(dust, false);
            Show(red_burner, false);
            Show(blue_burner, false);
            dash_type = DashType::NO_DASH;
        }
        particlesOn = false;
    }
    SetTrailEmitting(trail, trailOn);
    SetTrailParticlesPlaying(trailParticles, particlesOn);

    // The move uses y_speed from before this step's gravity, so a fresh jump rises by its full
    // launch speed in the first step.
    node->SetLocalPosition(node->localPosition() + (Vec3{0.0f, y_speed, motor_speed} + damageVelocity) * ts);
    // The power is worked out again only when the time scale changes. At half speed the factor is
    // about 0.975, so two half steps fade the knock as much as one full step.
    if (ts != decayScale_) {
        decayScale_ = ts;
        decay_ = std::pow(0.95f, ts);
    }
    damageVelocity = damageVelocity * decay_;
    y_speed = std::max(y_speed - gravity * ts, -FallLimit);

    // The 6% margin keeps the speed effects off while the rider simply cruises at touch speed.
    if (motor_speed > c.touchRideSpeed * 1.06f) {
        StartDashEffect();
        if (!is_onground) Show(dash_FX, false);
    } else {
        if (blur) blur->enabled = false;
        Show(dash_FX, false);
    }

    // True only in the step where a perfect dash ends, so the recovery animation starts once. It
    // relies on dash_type_prev still holding the last step's value.
    if (dash_type == DashType::NO_DASH && dash_type_prev == DashType::PERFECT_DASH && ani)
        ctx.fx.PlayAnimatorState(ani, "Dash_recover");

    // Side blocking only matters near the player, where it can be seen.
    float playerZ = 0.0f;
    if (PlayerZ(playerZ)) {
        const float z = GetPositionZ();
        // x_diff is still the last step's value here, so the ray looks the way the rider was
        // already steering. Running before LerpX, it clears the ramp before the new sideways move.
        if (z > playerZ - 2.0f && z < playerZ + 150.0f) sideHit();
    }

    // A slow player follows the ground under its wheels instead, and in that mode is neither
    // steered nor checked for a landing. Riders other than the player always take the other
    // branch.
    if (IsPlayer() && ctx.data.isNoviceGuide != 1 && motor_speed < c.touchRideSpeed * 0.6f) {
        TerrainAdapt();
    } else {
        LerpX(targetX, GetSpeedRate());
        x_diff = targetX - GetPositionX();
        UpdateRotation();
        LandingCheck();
    }

    // Stored after the landing check, which needs the old value to tell a touchdown from riding
    // on. previousPosition likewise feeds the next step's UpdateRotation.
    is_onground_prev = is_onground;
    dash_type_prev = dash_type;
    previousPosition = node->localPosition();
    Animate();
}

void BikerBase::Animate() {
    if (!animator.bound()) return;
    float step = 1.0f;
    if (IsAI) {
        // A rival is animated every other frame, twice the step each time: half the cost for a
        // field of fifteen, and still smooth at the size a rival is seen.
        animateOdd_ = !animateOdd_;
        if (animateOdd_) return;
        step = 2.0f;
    }
    // Tested after the odd-even toggle, so a rival out of sight keeps its rhythm but skips the
    // animator's work.
    if (!NearPlayer()) return;
    animator.Update({motor_speed, GetPositionX(), !is_onground, ctx.clock.timeScale() * step});
}

bool BikerBase::NearPlayer() const {
    float playerZ = 0.0f;
    // The player, and a rider in a race without one, always count as near.
    if (IsPlayer() || !PlayerZ(playerZ)) return true;
    const float z = GetPositionZ();
    return z > playerZ - kSeenBehind && z < playerZ + kSeenAhead;
}

void BikerBase::OnLanding(LandingResult result) {
    if (result == LandingResult::Crash || result == LandingResult::Touch || !NearPlayer()) return;
    // A rival's landing follows the player's feel settings, so one set of choices governs the
    // whole field; the rider's own apply only when there is no player.
    const FeelSettings& f = ctx.player ? ctx.player->feel : feel;
    const float weight = result == LandingResult::Hop ? 0.4f : 1.0f;
    if (f.squash) animator.Squash(weight);
    ctx.fx.Burst(FxBurst::LandingDust, node->position(), f.particles * weight);
}

// ---------------------------------------------------------------- landing

void BikerBase::LandingCheck() {
    NormalLandingCheck();
}

void BikerBase::NormalLandingCheck() {
    const Vec3 p = node->localPosition();
    // The road surface is taken as y = 0: anything above is airborne, and a rider that sank below
    // is put back on it with its fall speed cleared.
    if (p.y > 0.0f) {
        is_onground = false;
        return;
    }
    node->SetLocalPosition({p.x, 0.0f, p.z});
    y_speed = 0;
    is_onground = true;
    // Only the first grounded step after a flight is a landing. is_onground is already true here,
    // so code called from LandingJudge sees a rider on the ground.
    if (!is_onground_prev) {
        Show(dust, true);
        LandingJudge();
        OnLand();
    }
    // Settle upright a little every frame on the ground.
    if (rot_obj) SettleTowardUpright(*rot_obj);
    SettleTowardUpright(*node);
}

void BikerBase::SettleTowardUpright(Node& n) {
    const Quat q = n.localRotation();
    if (q == Quat::Identity()) return;
    // Within a hundredth of a degree of upright the approach would never end: be upright, so a
    // rider at rest costs nothing from then on.
    constexpr float kUprightHair = 1e-8f;  // squared vector part: about 0.01 degrees
    if (q.x * q.x + q.y * q.y + q.z * q.z < kUprightHair) {
        n.SetLocalRotation(Quat::Identity());
        return;
    }
    // Takes 8% off the whole remaining rotation, so pitch, yaw and roll all fade together.
    n.SetLocalRotation(Quat::Slerp(q, Quat::Identity(), 0.08f));
}

void BikerBase::LandingJudge() {
    // A short hop is neither judged nor counted.
    // A wheel leaving the road for a frame or two (a bump, a kerb) is no landing to show.
    LandingResult result = jump_frames > 5 ? LandingResult::Hop : LandingResult::Touch;
    // Flights of 13 frames or more are judged; 6 to 12 frames count as a hop and 5 or fewer as a
    // mere touch.
    if (jump_frames > 12) {
        const GameConfig& c = Config();
        CompetitionRecord* stats = IsPlayer() ? Record() : nullptr;
        if (stats) stats->rotTimes += static_cast<int>((stunt_rot_acc + c.normalLandAngle) / 360.0f);

        if (FallDown_FX) ctx.fx.PlayParticles(FallDown_FX);
        // Fixes the burn rate from the fuel held at touchdown, for the dash that may follow.
        calcFuelConsume();
        // A starting value that the two dash branches below overwrite; a landing outside both
        // angles keeps it going into Death.
        dash_type = DashType::DEATH;
        Touchdown();

        float perfect = c.perfectLandAngle;
        float normal = c.normalLandAngle;
        if (IsPlayer()) {
            perfect *= SuitBonus(SuitAddType::perfactLandAngel);
            normal *= SuitBonus(SuitAddType::landAngel);
        }
        // Only the distance from upright counts, not the number of turns: totals of 350, 370 and
        // 730 all fold to 10.
        const float m = FoldAngle(stunt_rot_acc);
        result = LandingResult::Normal;
        if (m < perfect) {
            dash_type = DashType::PERFECT_DASH;
            // With 10 fuel or less the dash type is still set, but the landing stays Normal and is
            // neither shown nor counted as a dash.
            if (dash_fuel > 10.0f) {
                result = LandingResult::Perfect;
                if (ani) ctx.fx.PlayAnimatorState(ani, "Dash_001");
                ShowPerfectDashUI();
                Show(dash_FX, true);
                playJetSoundPerfect();
                if (stats) stats->dashTimes += 1;
            }
        } else if (m < normal) {
            dash_type = DashType::DASH;
            if (dash_fuel > 10.0f) {
                result = LandingResult::Dash;
                ShowDashUI();
                Show(dash_FX, true);
                playJetSound();
                if (stats) stats->dashTimes += 1;
            }
        } else {
            result = LandingResult::Crash;
            Death();
        }
        // Raised for crashes too, with the angle off upright and the fuel held after the
        // judgement.
        if (IsPlayer()) ctx.events.PlayerLanded.Raise(LandInfo{m, dash_fuel});
    }
    jump_frames = 0;
    onGround();
    OnLanding(result);
}

void BikerBase::calcFuelConsume() {
    // The fuel lasts D = 100 - (10 - c)^2 frames, c being the fuel in hundreds (at most 10).
    const float c = Mathf::Clamp(dash_fuel / 100.0f, 0.0f, 10.0f);
    const float frames = (2.0f - (10.0f - c) * (10.0f - c) / 50.0f) * 50.0f;
    fuel_consume = frames > 0.0f ? dash_fuel / frames : 0.0f;
}

// ---------------------------------------------------------------- terrain following

BikerBase::Contact BikerBase::ContactPoint(float zOffset) {
    // Riders other than the player cast no rays and get an empty contact.
    if (!IsPlayer()) return {};
    const float pitch = node->eulerAngles().x * Mathf::Deg2Rad;
    // Starting 1 above the rider and reaching 2 down finds ground up to 1 higher or lower. The
    // cosine shortens the wheel offset as the rider pitches. On a miss the point returned lies at
    // the rider's own height, as if the road there were level.
    const Vec3 origin = node->position() + Vec3{0.0f, 1.0f, std::cos(pitch) * zOffset};
    const auto hit = ctx.physics.Raycast(origin, Vec3{0.0f, -1.0f, 0.0f}, 2.0f, platformMask_ | groundMask_);
    if (hit) return {hit->point, true};
    return {origin + Vec3{0.0f, -1.0f, 0.0f}, false};
}

void BikerBase::TerrainAdapt() {
    const Contact front = ContactPoint(0.5f);
    const Contact rear = ContactPoint(-0.5f);
    front_point = front.point;
    rear_point = rear.point;

    const Vec3 v = front.point - rear.point;
    // Level ground gives atan2(1, 0) = 90 and so a pitch of 0; a front wheel as far up as it is
    // ahead gives 45 - 90 = -45, nose up.
    const float pitch = std::atan2(v.z, v.y) * Mathf::Rad2Deg - 90.0f;
    LerpRotationX(pitch, GetSpeedFactor() * 0.4f + 0.1f);

    const float height = (front.point.y + rear.point.y) * 0.5f;
    const Vec3 p = node->localPosition();
    // The rider sits at the mean of the two wheel heights: 1.0 and 0.6 put it at 0.8. Tiny heights
    // snap to the road so that it rests exactly at 0.
    node->SetLocalPosition({p.x, height < 0.01f ? 0.0f : height, p.z});

    is_onground = true;
    if (!front.hit || !rear.hit) y_speed = 0;
    if (rot_obj) rot_obj->SetLocalRotation(Quat::Identity());
}

// ---------------------------------------------------------------- contacts

void BikerBase::hitTrigger(Collider&) {}

void BikerBase::OnTriggerEnter(Collider& other) {
    if (!RacePlaying()) return;
    const GameConfig& c = Config();
    CompetitionRecord* stats = IsPlayer() ? Record() : nullptr;
    Node* carrier = nullptr;
    const RoadItemType kind = RoadItemOf(other, &carrier);
    switch (kind) {
        case RoadItemType::obstacle:
        case RoadItemType::rainbowObstacle:
        case RoadItemType::rainbow: {
            // Only a head-on meeting launches: a rider beside the ramp is blocked instead.
            if (sideHit() || y_speed > 0.0f) break;
            if (stats) stats->itemTimes += 1;
            if (kind == RoadItemType::rainbow)
                RainbowJump();
            else
                Jump();
            break;
        }
        case RoadItemType::speed:
            if (IsPlayer()) {
                if (stats) {
                    stats->itemTimes += 1;
                    stats->buffTimes += 1;
                }
                playBuffSound();
            }
            // Set, not added: a second pad restarts the boost instead of lengthening it. The rate
            // is chosen at the moment of contact and holds until the pad fuel runs out.
            buff_fuel = c.speedPadFuel;
            buff_rate = dash_type != DashType::NO_DASH ? c.speedPadDashBoost : c.speedPadBoost;
            Show(buff_FX, true);
            Show(dash_FX, false);
            if (buff_FX2) ctx.fx.PlayParticles(buff_FX2);
            break;
        case RoadItemType::explosion:
            if (IsPlayer()) {
                if (UndeadClock > 0) return;  // immune: no effect at all
                if (stats) stats->collisionDeadTimes += 1;
            }
            Death();
            break;
        case RoadItemType::box:
            if (stats) stats->boxDeadTimes += 1;
            OnTouchBox();
            break;
        case RoadItemType::rainbowExplosion:
            if (IsPlayer()) {
                // Leaving here also skips the event and the hitTrigger call at the end.
                if (UndeadClock > 0) return;
                if (stats) stats->collisionDeadTimes += 1;
                if (ctx.gameManager) ctx.gameManager->isDeathByRainBow = true;
                LogEvent("DeathByRainbow");
            } else {
                LogEvent("DeathByRainbowAI");
            }
            Death();
            break;
        default:
            break;
    }
    hitTrigger(other);
}

void BikerBase::OnCollisionEnter(Collider& other) {
    if (!RacePlaying()) return;
    Node* box = nullptr;
    if (RoadItemOf(other, &box) != RoadItemType::box || box == nullptr) return;
    // A box gets its physics body on the first hit that finds it without one; later hits reuse it.
    Body* body = ctx.physics.FindBody(*box);
    if (!body) body = &ctx.physics.AddBody(*box);
    const Vec3 dir = (box->position() - node->position()).Normalized();
    body->AddForce(dir * kBoxPush, ForceMode::VelocityChange);
    speed_drag = Config().boxSlowFactor;
}

// ---------------------------------------------------------------- queries

float BikerBase::FoldAngle(float degrees) {
    // Wrapped into [0, 360) first so that a spin turned backwards past upright folds the same way
    // as one turned forwards.
    const float a = Mathf::Repeat(degrees, 360.0f);
    return a > 180.0f ? 360.0f - a : a;
}

float BikerBase::AngleDiff() const {
    return FoldAngle(stunt_rot_acc);
}

float BikerBase::XFlipDiff() const {
    // Reads the model's visible angle, unlike AngleDiff, which folds the summed spin; without a
    // model it reports 0.
    return rot_obj ? FoldAngle(rot_obj->localEulerAngles().x) : 0.0f;
}

float BikerBase::YFlipDiff() const {
    return rot_obj ? FoldAngle(rot_obj->localEulerAngles().y) : 0.0f;
}

// ---------------------------------------------------------------- wiring

bool BikerBase::RegisterContacts() {
    Collider* found = nullptr;
    // The rider's own collider, or the first one below it.
    std::vector<Node*> open{node};
    while (!open.empty() && !found) {
        Node* n = open.back();
        open.pop_back();
        found = ctx.physics.Find(*n);
        // Children go on the stack in reverse so that the first child is looked at first, which
        // keeps "first one below" in tree order.
        for (int i = n->childCount() - 1; i >= 0; --i) open.push_back(n->GetChild(i));
    }
    if (!found) {
        ctx.log.Warning("rider '" + node->name + "' has no collider: it will meet no ramps or items");
        return false;
    }
    return RegisterContacts(*found);
}

bool BikerBase::RegisterContacts(Collider& collider) {
    // Lets go of the earlier collider first, so a rider that registers again is not called through
    // two of them.
    UnregisterContacts();
    ContactHandlers handlers;
    handlers.onTriggerEnter = [this](Collider& other) { OnTriggerEnter(other); };
    handlers.onCollisionEnter = [this](Collider& other) { OnCollisionEnter(other); };
    ctx.physics.SetReceiver(collider, std::move(handlers));
    receiver_ = &collider;
    // Kept so that UnregisterContacts can look the collider up by its node and compare addresses
    // before using it.
    receiverNode_ = &collider.node();
    return true;
}

void BikerBase::UnregisterContacts() {
    if (!receiver_) return;
    // The collider may have gone with its node; only a collider still listed is cleared.
    if (const auto* list = ctx.physics.CollidersOf(*receiverNode_)) {
        if (std::find(list->begin(), list->end(), receiver_) != list->end())
            ctx.physics.ClearReceiver(*receiver_);
    }
    receiver_ = nullptr;
    receiverNode_ = nullptr;
}

float BikerBase::SuitBonus(SuitAddType type) const {
    if (IsAI) return 1.0f;
    const auto it = ctx.data.curSuitAdd.find(type);
    // No entry means a factor of 1, so callers can multiply or divide without checking.
    return it != ctx.data.curSuitAdd.end() ? it->second : 1.0f;
}

void BikerBase::SetTrailEmitting(Node* trail, bool emitting) {
    if (!trail) return;
    // Passes on changes only; a different trail node counts as a change even when the wanted state
    // is the same.
    if (trail == trailState_ && emitting == trailEmitting_) return;
    ctx.fx.SetTrailEmitting(trail, emitting);
    trailState_ = trail;
    trailEmitting_ = emitting;
}

void BikerBase::SetTrailParticlesPlaying(Node* particles, bool playing) {
    if (!particles) return;
    if (particles == particlesState_ && playing == particlesPlaying_) return;
    // A new particle node starts out stopped: only a start needs asking for.
    if (particles != particlesState_ && !playing) {
        particlesState_ = particles;
        particlesPlaying_ = false;
        return;
    }
    if (playing)
        ctx.fx.PlayParticles(particles);
    else
        ctx.fx.StopParticles(particles);
    particlesState_ = particles;
    particlesPlaying_ = playing;
}

// ---------------------------------------------------------------- helpers

bool BikerBase::RacePlaying() const {
    // A raceState pointer, when set, overrides the game manager; with neither, the race counts as
    // not playing and contacts are ignored.
    if (raceState) return *raceState == GameState::playing;
    return ctx.gameManager && ctx.gameManager->gameState == GameState::playing;
}

CompetitionRecord* BikerBase::Record() const {
    // May return null, so callers test the result before counting.
    if (record) return record;
    return ctx.gameManager ? &ctx.gameManager->CompeRecord : nullptr;
}

bool BikerBase::PlayerZ(float& z) const {
    const BikerBase* player = IsPlayer() ? this : static_cast<const BikerBase*>(ctx.player);
    // Leaves z untouched when there is no player, so the result has to be checked before z is
    // used.
    if (!player) return false;
    z = player->GetPositionZ();
    return true;
}

RoadItemType BikerBase::RoadItemOf(const Collider& other, Node** carrier) {
    // The collider may sit on a part of the item: the nearest node up the tree that names a kind
    // is the item.
    for (Node* n = &other.node(); n != nullptr; n = n->parent()) {
        const RoadItemType type = RoadItem::TypeOf(*n);
        if (type != RoadItemType::none) {
            *carrier = n;
            return type;
        }
    }
    *carrier = nullptr;
    return RoadItemType::none;
}

void BikerBase::Show(Node* object, bool visible) {
    // Accepts null, so a rider without some effect nodes needs no checks at the call sites.
    if (object) object->SetActive(visible);
}

void BikerBase::LogEvent(std::string_view event) {
    if (ctx.gameManager && ctx.gameManager->hooks.track)
        ctx.gameManager->hooks.track(event, nlohmann::json::object());
}

}  // namespace fr
