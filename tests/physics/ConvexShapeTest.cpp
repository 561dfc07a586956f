/*
 * Checks boxes and wedges against answers that can be worked out by hand, then against each other
 * at random. One helper places the solids, and the tests query them by overlap, overlap at an
 * offset, and ray. Solids that merely touch count as apart, also near z 18000 where floats are
 * coarse. The random test takes single-offset answers as the reference for the batched query.
 */
#include "engine/physics/ConvexShape.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quat.hpp"
#include "engine/random/Random.hpp"

namespace fr {
namespace {

// The callback turns each point before moving it, so the yaw spins the solid about its own centre
// rather than about the world origin.
ConvexShape Solid(ShapeKind kind, Vec3 position, Vec3 size, float yawDegrees = 0) {
    const Quat turn = Quat::AngleAxis(yawDegrees, Vec3::up);
    return ConvexShape::Make(kind, Vec3::zero, size, [&](Vec3 p) { return position + turn * p; });
}

TEST(ConvexShape, OverlapUsesTheExactShapesNotTheirBounds) {
    const ConvexShape unit = Solid(ShapeKind::Box, Vec3::zero, Vec3::one);
    // Ramp 2 wide, 1 high, 4 long around the origin: slope from (y -0.5, z -2) to (y 0.5, z 2).
    const ConvexShape ramp = Solid(ShapeKind::Wedge, Vec3::zero, {2, 1, 4});
    struct Case {
        const ConvexShape& a;
        ConvexShape b;
        bool overlaps;
        const char* what;
    };
    // In the 45-degree rows the turned box's near face lies 0.9 * sqrt(2) - 0.5 = 0.77 from the
    // origin, beyond the unit box's corner at 0.71; at 0.8 it comes in to 0.63. The ramp's surface
    // height is z / 4, so it reaches 0.425 at z 1.7, just above the lip box's bottom at 0.4.
    const Case cases[] = {
        {unit, Solid(ShapeKind::Box, {0.9f, 0, 0}, Vec3::one), true, "sharing a slab"},
        {unit, Solid(ShapeKind::Box, {1.0f, 0, 0}, Vec3::one), false, "faces touching"},
        {unit, Solid(ShapeKind::Box, {0.9f, 0, 0.9f}, Vec3::one, 45), false, "turned box off the corner"},
        {unit, Solid(ShapeKind::Box, {0.8f, 0, 0.8f}, Vec3::one, 45), true, "turned box into the corner"},
        {ramp, Solid(ShapeKind::Box, {0, 0.3f, -1.5f}, {0.4f, 0.4f, 0.4f}), false,
         "above the foot of the slope"},
        {ramp, Solid(ShapeKind::Box, {0, -0.2f, 1.5f}, {0.4f, 0.4f, 0.4f}), true, "under the high end"},
        {ramp, Solid(ShapeKind::Box, {0, 0.6f, 1.5f}, {0.4f, 0.4f, 0.4f}), true, "dipping into the lip"},
        {ramp, Solid(ShapeKind::Box, {0, 0, 2.3f}, {0.4f, 0.4f, 0.4f}), false, "behind the back face"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlaps) << c.what;
        EXPECT_EQ(c.b.Overlaps(c.a), c.overlaps) << c.what << " (swapped)";
    }
}

TEST(ConvexShape, OffsetMovesTheFirstSolidBeforeTesting) {
    const ConvexShape rider = Solid(ShapeKind::Box, {0, 0, 3}, Vec3::one);
    const ConvexShape coin = Solid(ShapeKind::Box, {0, 0, 1.5f}, {1, 1, 0.2f});
    EXPECT_FALSE(rider.Overlaps(coin));
    // The rider spans z 2.5 to 3.5 and the offset brings it to 1.0 to 2.0, over the coin at 1.4 to
    // 1.6. Applied to the coin instead, the offset would carry it further away.
    EXPECT_TRUE(rider.Overlaps(coin, {0, 0, -1.5f}));
}

TEST(ConvexShape, ScaledToNothingHasNoVolume) {
    // Every corner lands on the origin, which lies on the ray and inside the unit box, so both
    // queries must refuse the solid for its lack of volume.
    const ConvexShape hidden =
        ConvexShape::Make(ShapeKind::Box, Vec3::zero, {10, 1, 100}, [](Vec3) { return Vec3::zero; });
    EXPECT_FALSE(hidden.Raycast({0, 5, 0}, Vec3::down, 10));
    EXPECT_FALSE(hidden.Overlaps(Solid(ShapeKind::Box, Vec3::zero, Vec3::one)));
}

TEST(ConvexShape, RayHitsTheFaceItEntersThrough) {
    const ConvexShape ramp = Solid(ShapeKind::Wedge, Vec3::zero, {2, 1, 4});
    // At z 1.5 the slope stands at 0.375, so a ray at height 0.25 enters by the side face at x -1,
    // 4 units from its start.
    auto side = ramp.Raycast({-5, 0.25f, 1.5f}, Vec3::right, 10);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->distance, 4, 1e-5f);
    EXPECT_EQ(side->normal, Vec3::left);
    auto back = ramp.Raycast({0, 0, 5}, Vec3::back, 10);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->distance, 3, 1e-5f);
    EXPECT_EQ(back->normal, Vec3::forward);
    EXPECT_FALSE(ramp.Raycast({0, 0, 5}, Vec3::back, 2.9f));
    // Level with the ramp near its top: passes over the foot and meets the slope where it has risen.
    auto slope = ramp.Raycast({0, 0.4f, -1.9f}, Vec3::forward, 10);
    ASSERT_TRUE(slope);
    // The slope reaches height 0.4 at z 1.6, 3.5 past the start at -1.9. Its normal has a y of 4 /
    // sqrt(17), about 0.97.
    EXPECT_NEAR(slope->distance, 3.5f, 1e-5f);
    EXPECT_GT(slope->normal.y, 0.9f);
}

TEST(ConvexShape, SamplesAlongAPathAgreeWithTestingEachOffset) {
    // Boxes and ramps, square to the track or turned, near each other and far down the track.
    Random rng(5);
    int overlapping = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const float baseZ = round % 2 ? 18000.25f : 0.0f;
        auto randomSolid = [&](float yawChoice) {
            const ShapeKind kind = rng.Range(0, 3) == 0 ? ShapeKind::Wedge : ShapeKind::Box;
            const Vec3 at{rng.Range(-1.5f, 1.5f), rng.Range(-1.0f, 1.0f), baseZ + rng.Range(-2.0f, 2.0f)};
            const Vec3 size{rng.Range(0.2f, 2.0f), rng.Range(0.2f, 2.0f), rng.Range(0.2f, 3.0f)};
            return Solid(kind, at, size, yawChoice);
        };
        const float yaws[] = {0.0f, 90.0f, 180.0f, 30.0f, 1.0e-3f};
        const ConvexShape a = randomSolid(yaws[rng.Range(0, 5)]);
        const ConvexShape b = randomSolid(yaws[rng.Range(0, 5)]);
        const int count = rng.Range(1, ConvexShape::kMaxOffsets + 1);
        const Vec3 travel{rng.Range(-0.5f, 0.5f), rng.Range(-0.5f, 0.5f), rng.Range(-3.0f, 3.0f)};
        Vec3 offsets[ConvexShape::kMaxOffsets];
        bool any = false;
        for (int s = 0; s < count; ++s) {
            // Samples run backwards from the present place: with a count of 4 they sit at 0, -1/4,
            // -2/4 and -3/4 of the travel, so the full step back is not among them.
            offsets[s] = travel * (-static_cast<float>(s) / static_cast<float>(count));
            any = any || a.Overlaps(b, offsets[s]);
        }
        EXPECT_EQ(a.OverlapsAny(b, offsets, count), any);
        overlapping += any ? 1 : 0;
    }
    // Both answers were exercised.
    EXPECT_GT(overlapping, 40);
    EXPECT_LT(overlapping, 360);
}

TEST(ConvexShape, SquareBoxesMeetExactlyWhereTheirFacesDo) {
    // Far down the track, where a float step is about a thousandth of a unit.
    const float z = 18000.0f;
    const float touching = z + 1.0f;
    const float into = std::nextafter(touching, 0.0f);
    for (float yaw : {0.0f, 90.0f, 180.0f}) {
        SCOPED_TRACE(yaw);
        const ConvexShape a = Solid(ShapeKind::Box, {0, 0, z}, Vec3::one, yaw);
        EXPECT_FALSE(a.Overlaps(Solid(ShapeKind::Box, {0, 0, touching}, Vec3::one))) << "faces touching";
        EXPECT_TRUE(a.Overlaps(Solid(ShapeKind::Box, {0, 0, into}, Vec3::one))) << "one step in";
        EXPECT_FALSE(a.Overlaps(Solid(ShapeKind::Box, {1.0f, 1.0f, z}, Vec3::one))) << "edges touching";
        // A ramp leaning on the box's back face touches it along the slope's foot only.
        EXPECT_FALSE(a.Overlaps(Solid(ShapeKind::Wedge, {0, 0, z + 2.5f}, {1, 1, 4}))) << "ramp behind";
        // Centred at z + 1.9, the ramp has its foot at z - 0.1, so at the box's face at z + 0.5 it
        // has already risen 0.15 above the box's bottom.
        EXPECT_TRUE(a.Overlaps(Solid(ShapeKind::Wedge, {0, 0, z + 1.9f}, {1, 1, 4}))) << "ramp into it";
        // A turned solid crossing the corner is still told apart from the bounds' corner.
        EXPECT_FALSE(a.Overlaps(Solid(ShapeKind::Box, {0.9f, 0, z + 0.9f}, Vec3::one, 45)))
            << "off the corner";
    }
}

}  // namespace
}  // namespace fr
