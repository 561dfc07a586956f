/*
 * Works out how far a world point shifts to make the track look curved. From takes the amounts,
 * origin and falloff from the environment and the axis from the camera, and Offset applies them to
 * one point.
 */
#include "app/gfx/CurvedWorld.hpp"

#include <algorithm>

#include "engine/render/Camera.hpp"
#include "engine/render/RenderEnvironment.hpp"

namespace fr {

CurvedWorld::CurvedWorld(Vec2 amount, Vec3 origin, float falloff, Vec3 axis)
    : amount_(amount), origin_(origin), falloff_(falloff), axis_(axis) {}

CurvedWorld CurvedWorld::From(const RenderEnvironment& environment, const Camera& camera) {
    Vec3 axis = camera.forward();
    axis.y = 0.0f;
    // Looking straight down: bend along the track.
    axis = axis.SqrLength() > 1e-8f ? axis.Normalized() : Vec3::forward;
    return CurvedWorld(environment.bendAmount, environment.bendOrigin, environment.bendFalloff, axis);
}

Vec3 CurvedWorld::Offset(Vec3 p) const {
    if (!bends()) return Vec3::zero;
    // With falloff 10 and amount y of -0.001, a point 30 along the axis has d = 20 and sinks by
    // 0.4; up to the falloff nothing moves.
    const float d = std::max(0.0f, Vec3::Dot(p - origin_, axis_) - falloff_);
    return {amount_.x * d * d, amount_.y * d * d, 0.0f};
}

}  // namespace fr
