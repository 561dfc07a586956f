#pragma once
// The curved world: distant parts of the track sink (or lift, or drift sideways) so the horizon
// rolls away like a small planet. The vertex shader and the culling share this one formula so a
// bent object is never culled at the place it no longer is.
//
//   d      = max(0, dot(p - bendOrigin, bendAxis) - bendFalloff)
//   p'.x   = p.x + bendAmount.x * d^2
//   p'.y   = p.y + bendAmount.y * d^2
//
// bendAxis is the camera's forward flattened onto the ground (so looking up or down does not bend
// the world differently), bendFalloff the flat distance in front of the origin before bending
// starts. With bendAmount (0, 0) nothing moves.
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

struct Camera;
struct RenderEnvironment;

class CurvedWorld {
  public:
    CurvedWorld() = default;
    CurvedWorld(Vec2 amount, Vec3 origin, float falloff, Vec3 axis);
    // The bend the scene look asks for, seen from `camera`.
    static CurvedWorld From(const RenderEnvironment& environment, const Camera& camera);

    // How far the point moves (only x and y change).
    Vec3 Offset(Vec3 worldPoint) const;
    Vec3 Apply(Vec3 worldPoint) const { return worldPoint + Offset(worldPoint); }
    bool bends() const { return amount_.x != 0.0f || amount_.y != 0.0f; }

    Vec2 amount() const { return amount_; }
    Vec3 origin() const { return origin_; }
    float falloff() const { return falloff_; }
    Vec3 axis() const { return axis_; }

  private:
    Vec2 amount_{0.0f, 0.0f};
    Vec3 origin_{0.0f, 0.0f, 0.0f};
    float falloff_ = 0.0f;
    Vec3 axis_{0.0f, 0.0f, 1.0f};
};

}  // namespace fr
