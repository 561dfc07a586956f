/*
 * Start resets the target's rotation to identity, skipping a null target.
 */
#include "game/riders/props/Incline.hpp"

#include "engine/scene/Node.hpp"

namespace fr {

void Incline::Start() {
    if (incline_Target) incline_Target->SetRotation(Quat::Identity());
}

}  // namespace fr
