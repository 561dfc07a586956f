#pragma once
// The matrices that take the game's left-handed, y-up world (z down the track) to OpenGL's clip
// space. View space keeps the game's handedness (x right, y up, z forward), and the projections
// map z forward to depth, so nothing is mirrored on the way to the screen.
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

struct Camera;

class CameraMatrices {
  public:
    // World -> view for an eye at `position` turned by `rotation`.
    static Matrix4x4 View(Vec3 position, const Quat& rotation);
    // Perspective with a vertical field of view in degrees.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    // Box of half sizes (halfWidth, halfHeight) and depth range nearClip..farClip along view z.
    static Matrix4x4 Orthographic(float halfWidth, float halfHeight, float nearClip, float farClip);
    // Projection * view of the game's camera for a viewport of `aspect` (width / height).
    static Matrix4x4 ViewProjection(const Camera& camera, float aspect);
};

}  // namespace fr
