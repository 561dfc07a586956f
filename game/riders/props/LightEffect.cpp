#include "game/riders/props/LightEffect.hpp"

#include <cmath>

#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"

namespace fr {

void LightEffect::Start() {
    if (started_) return;
    started_ = true;
    startTime_ = clock_.time();
    steps_ = 0;
}

void LightEffect::Update() {
    if (!started_) Start();
    const double since = clock_.time() - startTime_ - kDelay;
    if (since < 0) return;
    // Count the due turns from the start rather than per frame, so no rounding builds up; the
    // small tolerance keeps a turn due exactly on a frame from slipping to the next one.
    const long due = static_cast<long>(std::floor(since / kInterval + 1e-6)) + 1;
    for (; steps_ < due; ++steps_)
        self_.SetLocalRotation(self_.localRotation() * Quat::AngleAxis(kStepDegrees, Vec3::forward));
}

}  // namespace fr
