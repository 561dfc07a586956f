/*
 * Computes the scale from real time and speed without a stored phase, so changing speed midway can
 * make the scale jump.
 */
#include "game/riders/props/WobbleEffect.hpp"

#include <cmath>

#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"

namespace fr {

float WobbleEffect::ScaleAt(double realSeconds) const {
    return 1.0f + 0.1f * static_cast<float>(std::sin(realSeconds * speed));
}

void WobbleEffect::Update() {
    const float s = ScaleAt(clock_.realtimeSinceStartup());
    self_.SetLocalScale({s, s, 1.0f});
}

}  // namespace fr
