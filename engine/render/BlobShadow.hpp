#pragma once
// The soft dark patch under a rider on every graphics level: four faint flat quads on the road below
// the rider, an outer and an inner pair, each pair crossed at 45 degrees. Where they overlap the
// patch is darkest, so it fades out towards its rim; it shrinks and fades as the rider rises. Quads
// rather than discs: a dozen vertices each, and there is a patch under every rider.
#include <array>
#include <cstddef>

#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

struct BlobShadowDisc {
    Matrix4x4 model;  // of the unit quad (flat in x and z)
    Color color;
};

class BlobShadow {
  public:
    // Height of the road's top surface, and of the road in the sky (riders above kSkyFloor).
    static constexpr float kRoadY = 0.0f;
    static constexpr float kSkyFloor = 150.0f;
    // Above this height over the ground the shadow is gone.
    static constexpr float kFadeHeight = 12.0f;
    static constexpr float kLift = 0.04f;  // above the surface, so the road does not hide it

    // The surface below a rider at height `y`: the road, or the sky road the rider rode onto.
    static float GroundBelow(float y, float skyRoadY) { return y >= kSkyFloor ? skyRoadY : kRoadY; }

    // The quads under a rider at `position` (its root, between the wheels) heading `yawDegrees`,
    // over ground at `groundY`; none when the rider is too high or below the ground.
    static int Place(Vec3 position, float yawDegrees, float groundY, std::array<BlobShadowDisc, 4>& out) {
        const float height = position.y - groundY;
        if (height < -1.0f || height > kFadeHeight) return 0;
        const float t = height <= 0.0f ? 0.0f : height / kFadeHeight;
        const float fade = (1.0f - t) * (1.0f - t);
        const float shrink = 1.0f - 0.4f * t;
        const Vec3 at{position.x, groundY + kLift, position.z};
        const Vec3 outer = Vec3{1.1f, 1.0f, 1.9f} * shrink, inner = Vec3{0.7f, 1.0f, 1.3f} * shrink;
        for (int i = 0; i < 4; ++i) {
            const Quat turn = Quat::FromEuler(0.0f, yawDegrees + (i % 2 == 0 ? 0.0f : 45.0f), 0.0f);
            const Vec3 lift{0.0f, 0.004f * static_cast<float>(i), 0.0f};
            out[static_cast<size_t>(i)] = {Matrix4x4::TRS(at + lift, turn, i < 2 ? outer : inner),
                                           Color{0, 0, 0, (i < 2 ? 0.09f : 0.12f) * fade}};
        }
        return 4;
    }
};

}  // namespace fr
