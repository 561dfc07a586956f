#pragma once
// The race's camera and scene look for one race scene: the race camera, the speed-widened field of
// view, the stage art presets and the curved-world values. Built right after the race scene (before
// its Start, which applies the first stage's look) and destroyed before it: it fills the player
// rider's camera hooks and the track builder's scene-colour hook, and clears them again when it goes.
//
// Late update order: camera position and rotation, then the field of view, then the bend values
// (whose origin follows the rider).
#include <memory>

#include "engine/render/Camera.hpp"
#include "engine/render/RenderEnvironment.hpp"

namespace fr {

class RaceScene;
class CameraController;
class FovController;
class ArtEnvironmentController;
class CurvedControl;

class RaceCameraRig {
  public:
    // How strongly the track bends away ahead of the rider, and how far ahead it stays flat.
    static constexpr float kBendX = 0.0f;
    static constexpr float kBendY = -0.0006f;
    static constexpr float kBendFalloff = 20.0f;
    // The widest view is reached at this many times the touch speed.
    static constexpr float kFovMaxSpeedFactor = 2.0f;

    explicit RaceCameraRig(RaceScene& scene);
    ~RaceCameraRig();
    RaceCameraRig(const RaceCameraRig&) = delete;
    RaceCameraRig& operator=(const RaceCameraRig&) = delete;

    // Once per frame in the race scene's late update.
    void LateUpdate();

    CameraController& camera() { return *camera_; }
    FovController& fov() { return *fov_; }
    ArtEnvironmentController& art() { return *art_; }
    CurvedControl& curved() { return *curved_; }
    // The camera moved: the Game's, or the rig's own one when the race has none (stand-alone).
    Camera& view() { return *view_; }

    // The device's graphics level is high (soft shadows on stage presets).
    void SetHighEnd(bool highEnd);

  private:
    void Start();

    RaceScene& scene_;
    Camera ownCamera_;
    RenderEnvironment ownEnvironment_;
    Camera* view_;
    RenderEnvironment* environment_;
    std::unique_ptr<CameraController> camera_;
    std::unique_ptr<FovController> fov_;
    std::unique_ptr<ArtEnvironmentController> art_;
    std::unique_ptr<CurvedControl> curved_;
    bool started_ = false;
};

}  // namespace fr
