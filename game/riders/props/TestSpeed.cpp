#include "game/riders/props/TestSpeed.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "game/riders/GameConfig.hpp"

namespace fr {

void TestSpeed::Start() {
    if (started_) return;
    started_ = true;
    value = config_.lateralSpeed / kScale;
    LeftToRightSpeed_Param = config_.lateralSpeed;
}

void TestSpeed::Update() {
    if (!started_) Start();
    if (!std::isfinite(value)) {
        // A slider that is not a number must not wreck the steering: keep the gain as it is.
        log_.Warning("TestSpeed: the slider value is not a number; lateralSpeed stays " +
                     std::to_string(config_.lateralSpeed));
        value = config_.lateralSpeed / kScale;
    }
    config_.lateralSpeed = value * kScale;
    LeftToRightSpeed_Param = config_.lateralSpeed;
}

}  // namespace fr
