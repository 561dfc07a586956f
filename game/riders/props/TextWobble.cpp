/*
 * Derives the scale from real time alone, with no stored state: 1.1 at zero seconds, 1.3 when the
 * sine reaches 1.
 */
#include "game/riders/props/TextWobble.hpp"

#include <cmath>

#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"

namespace fr {

float TextWobble::ScaleAt(double realSeconds) {
    return 1.1f + 0.2f * static_cast<float>(std::sin(realSeconds * 6.0));
}

void TextWobble::Update() {
    const float s = ScaleAt(clock_.realtimeSinceStartup());
    self_.SetLocalScale({s, s, 1.0f});
}

}  // namespace fr
