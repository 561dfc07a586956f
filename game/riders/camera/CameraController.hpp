#pragma once
// The race camera. It moves the main camera after every rider has moved in a frame (the late
// update), with one of five behaviours chosen by `cam_mode`:
//
//   0 follow         the menu, tutorial and race presets share one follow rule
//   1 close-up       at the finish: approach from behind, swing round to the rider's side, then
//                    the photo moment
//   2 photo view     a fixed view of the rider
//   3 final circle   a slow circle round the rider after the photo
//   4 rainbow follow the follow rule on the rainbow road, height taken at once
//
// Presets never jump: the current preset (`maincam_*`) eases toward the target one (`tgcam_*`) at
// `LerpRate` per frame. Every rate here is per 60 Hz frame, as the riders move.
#include <functional>

#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

struct Camera;
class Clock;
class GameConfig;
class Log;
class Node;

class CameraController {
  public:
    static constexpr int mode_follow = 0;
    static constexpr int mode_upclose = 1;
    static constexpr int mode_photo = 2;
    static constexpr int mode_end = 3;
    static constexpr int mode_rainbow = 4;

    // The rider's root bone the close-up frames, and the node that stands for it on riders built
    // without a skeleton (the rider models' torso).
    static constexpr const char* kBoneName = "Bip001";
    static constexpr const char* kFallbackBoneName = "Torso";
    // The swing ends once its angle passes 0.45 pi: the camera is then at the rider's side.
    static constexpr float kSwingEnd = 1.4137167f;
    static constexpr float kSwingStep = 0.08f;

    CameraController(Camera& camera, const Clock& clock, const GameConfig& conf, Log& log);
    virtual ~CameraController() = default;
    CameraController(const CameraController&) = delete;
    CameraController& operator=(const CameraController&) = delete;

    // The rider followed and its current speed. Without a rider the camera stays where it is.
    void SetPlayer(Node* rider, std::function<float()> riderSpeed);

    // First-frame set-up; runs by itself on the first LateUpdate when nobody called it.
    void Start();
    // Once per frame, after the riders, timers and tweens.
    void LateUpdate();

    // ---- mode switches (front end, race flow, player rider) ----
    void UseGameCam();
    void UseTutCam();
    void UseLobbyCam();
    void UseRainbowCam();
    void UsePhotoCam();
    void UseUpcloseCam();
    void UseEndCam();

    // 0.3 at rest, 1 at touch speed, 1.35 from 1.5 x touch speed on: how far the camera drops back
    // and pitches up with speed.
    float GetBoostFactor() const;

    // ---- jolts (a knock-out, a dash) ----
    // A shake of `strength` (0..1) that dies away over a third of a second.
    void Shake(float strength);
    // A short push back and down, as if the bike surged away from the camera.
    void Kick(float strength);
    // The offset the jolts add to the camera this frame (zero when still).
    Vec3 jolt() const { return joltApplied_; }
    static constexpr int kShakeFrames = 20;
    static constexpr int kKickFrames = 18;
    static constexpr float kShakeAmplitude = 0.22f;
    static constexpr float kKickDistance = 0.7f;

    // Runs once per close-up, on the frame the swing reaches the rider's side: the finish photo.
    std::function<void()> onPhotoMoment;

    // ---- state (the camera's names) ----
    Vec3 offset{};        // camera minus rider at the first frame
    Quat angle_offset{};  // camera rotation at the first frame
    Node* player = nullptr;
    Node* biker = nullptr;  // the rider's root bone, found when the close-up starts

    float positionInterpolationFactorX = 0.5f;
    float positionInterpolationFactorY = 0.5f;
    float positionInterpolationFactorZ = 1.0f;
    float positionSensitivityX = 0.75f;  // share of the rider's sideways moves the camera follows
    float cam_rate = 0.0f;

    Vec3 tutcam_pos{1.52f, 0.2f, -2.39f};
    Vec3 tutcam_rot{-18.69f, -16.32f, 0.0f};
    Vec3 lobbycam_pos{4.29f, 1.82f, -0.6f};
    Vec3 lobbycam_rot{37.52f, -72.65f, 0.0f};
    Vec3 cameraGamePos{0.5f, 2.65f, -4.13f};
    Vec3 cameraGameRot{13.78f, -5.0f, 0.0f};
    Vec3 cameraPicPos{1.33f, 1.8f, 2.08f};
    Vec3 cameraPicRot{21.0f, -146.08f, 0.0f};
    // The current preset starts at the menu's and eases toward the race's.
    Vec3 maincam_pos = lobbycam_pos;
    Vec3 maincam_rot = lobbycam_rot;
    Vec3 tgcam_pos = cameraGamePos;
    Vec3 tgcam_rot = cameraGameRot;

    float endcam_radius = 7.62f;
    float endcam_height = 1.85f;
    float endcam_tg_height = 1.35f;
    float endcam_speed = 0.005f;  // radians per frame

    float t = -Mathf::PI / 2;  // angle of the swing and of the final circle, radians
    int cam_stg = 1;           // close-up stage: 1 approach, 2 swing, 3 done
    int cam_mode = mode_follow;
    float LerpRate = 0.04f;

  protected:
    // The follow rule's two halves, on the track and on the rainbow road.
    virtual void RainbowPosition(Vec3 target);
    virtual void UpdatePosition(Vec3 target);
    virtual void RainbowRotation(Vec3 target);
    virtual void UpdateRotation(Vec3 target);

  private:
    void FinalCircle(Vec3 target);
    void PhotoView(Vec3 target);
    void CloseUp(Vec3 target);
    void Swing(Vec3 middle);
    void Follow(Vec3 target);
    void SetTarget(Vec3 pos, Vec3 rot, float rate);
    // Follow position shared by both roads; `snapY` takes the height at once.
    void FollowPosition(Vec3 target, bool snapY);
    void FollowPitch(float goal);
    float Speed() const;
    Node* FindBone() const;
    // Takes last frame's jolt off before the behaviour runs, and puts this frame's on after it, so
    // that the follow rule never chases its own shaking.
    void RemoveJolt();
    void ApplyJolt();

    Camera& camera_;
    const Clock& clock_;
    const GameConfig& conf_;
    Log& log_;
    std::function<float()> riderSpeed_;
    bool started_ = false;
    bool photoTaken_ = false;
    mutable bool touchSpeedWarned_ = false;  // a broken touch speed is reported once
    // Jolts count frames, not game time: a shake during slow motion still ends on time.
    float shakeStrength_ = 0.0f;
    int shakeLeft_ = 0;
    float kickStrength_ = 0.0f;
    int kickLeft_ = 0;
    Vec3 joltApplied_{0.0f, 0.0f, 0.0f};
};

}  // namespace fr
