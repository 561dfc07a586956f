#include "engine/physics/ConvexShape.hpp"

#include <gtest/gtest.h>

#include "engine/math/Quat.hpp"

namespace fr {
namespace {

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
    EXPECT_TRUE(rider.Overlaps(coin, {0, 0, -1.5f}));
}

TEST(ConvexShape, ScaledToNothingHasNoVolume) {
    const ConvexShape hidden =
        ConvexShape::Make(ShapeKind::Box, Vec3::zero, {10, 1, 100}, [](Vec3) { return Vec3::zero; });
    EXPECT_FALSE(hidden.Raycast({0, 5, 0}, Vec3::down, 10));
    EXPECT_FALSE(hidden.Overlaps(Solid(ShapeKind::Box, Vec3::zero, Vec3::one)));
}

TEST(ConvexShape, RayHitsTheFaceItEntersThrough) {
    const ConvexShape ramp = Solid(ShapeKind::Wedge, Vec3::zero, {2, 1, 4});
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
    EXPECT_NEAR(slope->distance, 3.5f, 1e-5f);
    EXPECT_GT(slope->normal.y, 0.9f);
}

}  // namespace
}  // namespace fr
