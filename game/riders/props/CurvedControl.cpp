/*
 * Copies the bend settings into the render environment on each Update, rereading the origin node's
 * position so it may move.
 */
#include "game/riders/props/CurvedControl.hpp"

#include "engine/render/RenderEnvironment.hpp"
#include "engine/scene/Node.hpp"

namespace fr {

void CurvedControl::Update() {
    if (!environment_) return;
    environment_->bendAmount = {x, y};
    environment_->bendOrigin = CurveOrigin ? CurveOrigin->position() : origin;
    environment_->bendFalloff = falloff;
}

}  // namespace fr
