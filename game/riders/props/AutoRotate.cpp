/*
 * Turns the node by speed times frame time, one axis after another, so the order can affect the
 * final orientation.
 */
#include "game/riders/props/AutoRotate.hpp"

#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"

namespace fr {

void AutoRotate::Update() {
    const float dt = clock_.deltaTime();
    if (rotateX) self_.Rotate({xSpeed * dt, 0.0f, 0.0f});
    if (rotateY) self_.Rotate({0.0f, ySpeed * dt, 0.0f});
    if (rotateZ) self_.Rotate({0.0f, 0.0f, zSpeed * dt});
}

}  // namespace fr
