#pragma once
// The six planes of a view volume in world space, for throwing away what the camera cannot see
// before it costs a draw.
#include <array>

#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

class ViewFrustum {
  public:
    ViewFrustum() = default;
    // Planes of the clip volume of `viewProjection` (OpenGL depth -1..1).
    static ViewFrustum FromMatrix(const Matrix4x4& viewProjection);

    // False only when the sphere lies wholly outside one plane.
    bool SphereVisible(Vec3 center, float radius) const;

  private:
    struct Plane {
        Vec3 normal;  // pointing into the volume
        float d = 0.0f;
    };
    std::array<Plane, 6> planes_{};
    bool valid_ = false;
};

}  // namespace fr
