#pragma once
// Widens the main camera's field of view with the rider's speed: from the camera's own view at
// `Fov_MinSpeed` to `Fov_MaxParam` at `Fov_MaxSpeed`, never outside [Fov_MinParam, Fov_MaxParam].
// The player rider moves the upper limit (wider during a dash, back to 105 at its end).
#include <functional>

namespace fr {

struct Camera;
class Log;

class FovController {
  public:
    FovController(Camera& camera, Log& log);

    // The speed the view widens with. Without one the rider counts as standing still.
    void SetSpeedSource(std::function<float()> riderSpeed) { riderSpeed_ = std::move(riderSpeed); }

    // First frame: remembers the camera's own field of view. Runs by itself on the first
    // LateUpdate when nobody called it.
    void Start();
    void LateUpdate();

    // The field of view for a speed (the camera's own view taken at Start).
    float FovFor(float speed) const;

    float FieldOfView_add = 0.0f;
    float Fov_MinSpeed = 20.0f;
    float Fov_MaxSpeed = 40.0f;
    float Old_Camera_FieldOfView = 60.0f;
    float Fov_MinParam = 60.0f;
    float Fov_MaxParam = 105.0f;

  private:
    Camera& camera_;
    Log& log_;
    std::function<float()> riderSpeed_;
    bool started_ = false;
    bool rangeWarned_ = false;
};

}  // namespace fr
