/*
 * Moves the main camera once per frame. LateUpdate takes off the last jolt, runs the behaviour
 * `cam_mode` selects, then adds the new jolt, so every behaviour starts from the unshaken
 * position. The Use... methods move nothing themselves: they set the mode and the preset, angle or
 * stage that later frames work toward. The swing and the final circle share the angle `t`, so the
 * order of the mode switches decides where the circle begins. The rider, its bone and the speed
 * callback are borrowed and must outlive their use here.
 */
#include "game/riders/camera/CameraController.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "game/riders/GameConfig.hpp"

namespace fr {

namespace {

// Share of the way the final circle moves and turns each frame.
constexpr float kCircleMove = 0.04f;
constexpr float kCircleTurn = 0.75f;
// The close-up: approach rates, the framing point above the rider, the swing's radius and height.
constexpr float kApproachMove = 0.08f;
constexpr float kApproachTurn = 0.15f;
constexpr float kSwingMove = 0.15f;
constexpr float kArrivedDistance = 1.0f;
const Vec3 kFrameLift{0.0f, 0.5f, 0.0f};
const Vec3 kApproachOffset{0.0f, 0.6f, -4.0f};
constexpr float kSwingRadius = 3.0f;
constexpr float kSwingLift = 0.5f;
// The follow rule: drop-back per boost, pitch per boost, pitch rate.
constexpr float kDropBack = 1.5f;
constexpr float kPitchPerBoost = 2.0f;
constexpr float kPitchRate = 0.1f;
constexpr float kHeightPitch = 0.3f;

// Breadth-first, so the shallowest node of that name wins (a rider model may hold several).
Node* FindDeepChild(Node& root, const char* name) {
    // The root itself is tested first, so a rider whose own name matches is returned.
    std::deque<Node*> open{&root};
    while (!open.empty()) {
        Node* n = open.front();
        open.pop_front();
        if (n->name == name) return n;
        for (const auto& c : n->children()) open.push_back(c.get());
    }
    return nullptr;
}

}  // namespace

CameraController::CameraController(Camera& camera, const Clock& clock, const GameConfig& conf, Log& log)
    : camera_(camera), clock_(clock), conf_(conf), log_(log) {}

void CameraController::SetPlayer(Node* rider, std::function<float()> riderSpeed) {
    player = rider;
    riderSpeed_ = std::move(riderSpeed);
}

void CameraController::Start() {
    // A second call changes nothing, so `offset` and `angle_offset` keep their first-frame values
    // even if SetPlayer names another rider later.
    if (started_) return;
    started_ = true;
    if (player) offset = camera_.position - player->position();
    angle_offset = camera_.rotation;
    cam_rate = 0.0f;
}

void CameraController::LateUpdate() {
    if (!started_) Start();
    // Leaving before RemoveJolt freezes a running jolt as well: its offset stays on and its frame
    // count stops until there is a rider again.
    if (!player) return;
    RemoveJolt();
    const Vec3 target = player->position();
    switch (cam_mode) {
        case mode_end:
            FinalCircle(target);
            break;
        case mode_photo:
            PhotoView(target);
            break;
        case mode_upclose:
            CloseUp(target);
            break;
        // Both the plain and the rainbow follow land here; Follow tells them apart.
        default:
            Follow(target);
            break;
    }
    ApplyJolt();
}

// ---------------------------------------------------------------- jolts

void CameraController::Shake(float strength) {
    // Written as a negated test so that NaN is refused along with zero and negative strengths.
    if (!(strength > 0.0f)) return;
    // A weaker shake never softens a running one but does restart its length: 0.3 arriving during
    // 0.8 gives 20 more frames at 0.8.
    shakeStrength_ = std::max(shakeLeft_ > 0 ? shakeStrength_ : 0.0f, std::min(strength, 1.0f));
    shakeLeft_ = kShakeFrames;
}

void CameraController::Kick(float strength) {
    if (!(strength > 0.0f)) return;
    // Unlike Shake, a new kick replaces the running one, even a stronger one.
    kickStrength_ = std::min(strength, 1.0f);
    kickLeft_ = kKickFrames;
}

void CameraController::RemoveJolt() {
    camera_.position -= joltApplied_;
    joltApplied_ = Vec3{0.0f, 0.0f, 0.0f};
}

void CameraController::ApplyJolt() {
    // RemoveJolt has already zeroed `joltApplied_`, so leaving here reports a still camera.
    if (shakeLeft_ <= 0 && kickLeft_ <= 0) return;
    Vec3 offset{0.0f, 0.0f, 0.0f};
    if (shakeLeft_ > 0) {
        // Two unrelated wobbles across and up, dying away: no random numbers, so a replay shakes alike.
        const float k = static_cast<float>(shakeLeft_) / static_cast<float>(kShakeFrames);
        const float f = static_cast<float>(shakeLeft_);
        // The square makes the shake fade fast: at full strength the amplitude is 0.22 with 20
        // frames left and 0.055 with 10 left.
        const float a = kShakeAmplitude * shakeStrength_ * k * k;
        offset += Vec3{std::sin(f * 2.1f) * a, std::sin(f * 2.9f + 1.0f) * a * 0.7f, 0.0f};
        --shakeLeft_;
    }
    if (kickLeft_ > 0) {
        // Out quickly, back slowly.
        const float t = 1.0f - static_cast<float>(kickLeft_) / static_cast<float>(kKickFrames);
        // `t` runs from 0 to 17/18, so the first frame adds no push. The peak is the fifth frame:
        // 14 frames left give t = 0.22 and a push of about 0.68 at full strength.
        const float push = kKickDistance * kickStrength_ * (t < 0.2f ? t / 0.2f : (1.0f - t) / 0.8f);
        offset += Vec3{0.0f, -0.25f * push, -push};
        --kickLeft_;
    }
    joltApplied_ = offset;
    camera_.position += offset;
}

// ---------------------------------------------------------------- mode switches

void CameraController::SetTarget(Vec3 pos, Vec3 rot, float rate) {
    tgcam_pos = pos;
    tgcam_rot = rot;
    LerpRate = rate;
}

// Only the target preset changes; `maincam_*` keeps its value and eases over from there, which is
// what prevents a jump.
void CameraController::UseGameCam() {
    cam_mode = mode_follow;
    SetTarget(cameraGamePos, cameraGameRot, 0.04f);
}

void CameraController::UseTutCam() {
    cam_mode = mode_follow;
    SetTarget(tutcam_pos, tutcam_rot, 0.04f);
}

void CameraController::UseLobbyCam() {
    cam_mode = mode_follow;
    SetTarget(lobbycam_pos, lobbycam_rot, 0.04f);
}

void CameraController::UseRainbowCam() {
    cam_mode = mode_rainbow;
    SetTarget(cameraGamePos, cameraGameRot, 0.04f);
    t = Mathf::PI;
}

void CameraController::UsePhotoCam() {
    cam_mode = mode_photo;
    SetTarget(cameraPicPos, cameraPicRot, 0.08f);
    // The photo view does not read `t`. A final circle started from here takes it over and begins
    // on the +z side of the rider, since -cos(pi) is 1.
    t = Mathf::PI;
}

void CameraController::UseUpcloseCam() {
    // May be null, in which case CloseUp leaves the camera still and no photo moment comes.
    biker = FindBone();
    cam_mode = mode_upclose;
    t = -Mathf::PI / 2;
    cam_stg = 1;
    // Cleared here so that each close-up can fire the photo hook once more.
    photoTaken_ = false;
}

// `t` is left alone: after a finished swing it is about 1.47, which puts the circle's first goal
// on the rider's +x side.
void CameraController::UseEndCam() {
    cam_mode = mode_end;
    LerpRate = 0.04f;
}

Node* CameraController::FindBone() const {
    if (!player) {
        log_.Warning("camera: the close-up has no rider to frame; the camera stays where it is");
        return nullptr;
    }
    if (Node* bone = FindDeepChild(*player, kBoneName)) return bone;
    if (Node* torso = FindDeepChild(*player, kFallbackBoneName)) return torso;
    log_.Warning(std::string("camera: rider '") + player->name + "' has no '" + kBoneName + "' or '" +
                 kFallbackBoneName + "' node; the finish close-up stays where it is");
    return nullptr;
}

// ---------------------------------------------------------------- speed

float CameraController::Speed() const {
    return riderSpeed_ ? riderSpeed_() : 0.0f;
}

float CameraController::GetBoostFactor() const {
    float ratio = 0.0f;
    if (conf_.touchRideSpeed > 0.0f) {
        ratio = Mathf::Clamp(Speed() / conf_.touchRideSpeed, 0.0f, 1.5f);
    } else if (!touchSpeedWarned_) {
        // A broken tuning value must not throw the camera to infinity: ride as if at rest.
        touchSpeedWarned_ = true;
        log_.Warning("camera: touchRideSpeed is " + std::to_string(conf_.touchRideSpeed) +
                     "; the camera keeps its at-rest distance");
    }
    // A speed that is not a number could slip through the clamp. Once in the camera position it
    // would stay, because each frame starts from the last one.
    if (!std::isfinite(ratio)) ratio = 0.0f;
    return ratio * 0.7f + 0.3f;
}

// ---------------------------------------------------------------- behaviours

void CameraController::FinalCircle(Vec3 target) {
    // At 0.005 radians per frame a full circle takes about 1257 frames, some 21 seconds at 60 Hz.
    t += endcam_speed;
    const Vec3 goal{target.x + std::sin(t) * endcam_radius, target.y + endcam_height,
                    target.z - std::cos(t) * endcam_radius};
    const Vec3 look{target.x, target.y + endcam_tg_height, target.z};
    camera_.position = Vec3::Lerp(camera_.position, goal, kCircleMove);
    // Aims from the position just moved to; turning first would aim from the previous frame's
    // place.
    camera_.rotation =
        Quat::Slerp(camera_.rotation, Quat::LookRotation(look - camera_.position), kCircleTurn);
}

// Eases straight toward `tgcam_*`; the `maincam_*` preset is not touched and waits unchanged for
// the next follow mode.
void CameraController::PhotoView(Vec3 target) {
    camera_.position = Vec3::Lerp(camera_.position, target + tgcam_pos, LerpRate);
    camera_.rotation = Quat::Slerp(camera_.rotation, Quat::FromEuler(tgcam_rot), LerpRate);
}

void CameraController::CloseUp(Vec3 target) {
    if (!biker) return;
    // Halfway between bone and root, then raised: a bone 1 unit above the root gives a point 1
    // unit above it.
    const Vec3 middle = (biker->position() + target) / 2.0f + kFrameLift;
    const Vec3 approach = middle + kApproachOffset;
    // Once the swing is done the close-up holds still: a rider rolling on past the finish would
    // otherwise bring the approach point back to the camera and start a second swing and photo.
    if (cam_stg == 3) return;
    // On arrival the stage changes and the swing takes its first step in the same frame.
    if (Vec3::Distance(camera_.position, approach) < kArrivedDistance) cam_stg = 2;
    if (cam_stg == 1) {
        camera_.position = Vec3::Lerp(camera_.position, approach, kApproachMove);
        camera_.rotation =
            Quat::Slerp(camera_.rotation, Quat::LookRotation(middle - camera_.position), kApproachTurn);
        return;
    }
    Swing(middle);
}

// The point starts behind the rider (-z) at -pi/2, passes the +x side at 0 and nears +z at the
// end. From -1.571 in steps of 0.08, `t` passes kSwingEnd on the 38th call.
void CameraController::Swing(Vec3 middle) {
    const Vec3 point = middle + Vec3{kSwingRadius * std::cos(t), kSwingLift, kSwingRadius * std::sin(t)};
    t += kSwingStep;
    if (t > kSwingEnd) {
        cam_stg = 3;
        if (!photoTaken_) {
            photoTaken_ = true;
            // Runs before this frame's camera step below, so the hook still sees the previous
            // position, without any jolt.
            if (onPhotoMoment) onPhotoMoment();
        }
    }
    camera_.position = Vec3::Lerp(camera_.position, point, kSwingMove);
    camera_.LookAt(middle);
}

void CameraController::Follow(Vec3 target) {
    // The preset eases per frame, not per second: the time scale does not slow it.
    maincam_pos = Vec3::Lerp(maincam_pos, tgcam_pos, LerpRate);
    // Angles are blended number by number, not by the shortest turn: from the lobby's yaw of
    // -72.65 toward -5 the first step gives about -69.94.
    maincam_rot = Vec3::Lerp(maincam_rot, tgcam_rot, LerpRate);
    if (cam_mode == mode_rainbow) {
        RainbowPosition(target);
        RainbowRotation(target);
    } else {
        UpdatePosition(target);
        UpdateRotation(target);
    }
}

// The interpolation rates scale with game time, so slow motion slows the chase and a time scale of
// 0 stops it, except for a snapped height. At full time scale z is taken whole: with the race
// preset at touch speed the camera sits 4.13 + 1.5 = 5.63 behind the rider.
void CameraController::FollowPosition(Vec3 target, bool snapY) {
    const float b = GetBoostFactor();
    const float scale = clock_.timeScale();
    const Vec3 v = target + maincam_pos;
    Vec3 p = camera_.position;
    p.x = Mathf::Lerp(p.x, v.x * positionSensitivityX, positionInterpolationFactorX * scale);
    p.y = snapY ? v.y : Mathf::Lerp(p.y, v.y, positionInterpolationFactorY * scale);
    p.z = Mathf::Lerp(p.z, v.z - kDropBack * b, positionInterpolationFactorZ * scale);
    camera_.position = p;
}

void CameraController::FollowPitch(float goal) {
    const Vec3 e = camera_.eulerAngles();
    // LerpAngle goes the short way round, so a pitch read back as 350 is treated as -10. Yaw and
    // roll come directly from the preset, which is already eased.
    const float pitch = Mathf::LerpAngle(e.x, goal, clock_.timeScale() * kPitchRate);
    camera_.SetEulerAngles({pitch, maincam_rot.y, maincam_rot.z});
}

void CameraController::UpdatePosition(Vec3 target) {
    FollowPosition(target, false);
}

void CameraController::RainbowPosition(Vec3 target) {
    FollowPosition(target, true);
}

void CameraController::UpdateRotation(Vec3 target) {
    const float b = GetBoostFactor();
    // With the race preset settled, a rider at height 0 and touch speed, the goal is (0 - 5) * 0.3
    // + 13.78 - 2 = 10.28 degrees.
    FollowPitch((target.y + maincam_rot.y) * kHeightPitch + maincam_rot.x - kPitchPerBoost * b);
}

void CameraController::RainbowRotation(Vec3 /*target*/) {
    // Leaves out the rider's height, so climbs and drops on this road do not tilt the view.
    FollowPitch(maincam_rot.x - kPitchPerBoost * GetBoostFactor());
}

}  // namespace fr
