#include "game/riders/camera/FovController.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"

namespace fr {

FovController::FovController(Camera& camera, Log& log) : camera_(camera), log_(log) {}

void FovController::Start() {
    if (started_) return;
    started_ = true;
    Old_Camera_FieldOfView = camera_.fieldOfView;
}

float FovController::FovFor(float speed) const {
    // Limits given the wrong way round still describe a range.
    const float lo = std::min(Fov_MinParam, Fov_MaxParam);
    const float hi = std::max(Fov_MinParam, Fov_MaxParam);
    const float span = Fov_MaxSpeed - Fov_MinSpeed;
    float widen = 0.0f;
    if (span != 0.0f && std::isfinite(span))
        widen = (speed - Fov_MinSpeed) / span * (Fov_MaxParam - Fov_MinParam);
    const float fov = Old_Camera_FieldOfView + widen;
    return std::isfinite(fov) ? std::clamp(fov, lo, hi) : lo;
}

void FovController::LateUpdate() {
    if (!started_) Start();
    if (Fov_MaxSpeed == Fov_MinSpeed && !rangeWarned_) {
        // An empty speed range would divide by zero: the view keeps its own width instead.
        rangeWarned_ = true;
        log_.Warning("camera: field-of-view speeds are both " + std::to_string(Fov_MinSpeed) +
                     "; the view does not widen with speed");
    }
    camera_.fieldOfView = FovFor(riderSpeed_ ? riderSpeed_() : 0.0f);
}

}  // namespace fr
