#pragma once
// The soft dark patch under a rider on every graphics level: one flat disc on the road below the
// rider, stretched along its heading, darkest at the centre and fading to nothing at its rim (the
// renderer fades it by radius); it shrinks and fades as the rider rises. One disc rather than
// crossed quads: overlapping quads read as a star and cost their overlap in blending.
#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

struct BlobShadowDisc {
    Matrix4x4 model;  // of the unit disc (flat in x and z, diameter 1)
    Color color;      // alpha at the centre
};

class BlobShadow {
  public:
    // Height of the road's top surface, and of the road in the sky (riders above kSkyFloor).
    static constexpr float kRoadY = 0.0f;
    static constexpr float kSkyFloor = 150.0f;
    // Above this height over the ground the shadow is gone.
    static constexpr float kFadeHeight = 12.0f;
    static constexpr float kLift = 0.04f;  // above the surface, so the road does not hide it
    static constexpr float kCentreAlpha = 0.38f;

    // The surface below a rider at height `y`: the road, or the sky road the rider rode onto.
    static float GroundBelow(float y, float skyRoadY) { return y >= kSkyFloor ? skyRoadY : kRoadY; }

    // The disc under a rider at `position` (its root, between the wheels) heading `yawDegrees`,
    // over ground at `groundY`; false when the rider is too high or below the ground.
    static bool Place(Vec3 position, float yawDegrees, float groundY, BlobShadowDisc& out) {
        const float height = position.y - groundY;
        if (height < -1.0f || height > kFadeHeight) return false;
        const float t = height <= 0.0f ? 0.0f : height / kFadeHeight;
        const float fade = (1.0f - t) * (1.0f - t);
        const float shrink = 1.0f - 0.4f * t;
        const Vec3 at{position.x, groundY + kLift, position.z};
        out = {Matrix4x4::TRS(at, Quat::FromEuler(0.0f, yawDegrees, 0.0f), Vec3{1.4f, 1.0f, 2.2f} * shrink),
               Color{0, 0, 0, kCentreAlpha * fade}};
        return true;
    }
};

}  // namespace fr
