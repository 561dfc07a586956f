/*
 * Checks how quad indices are regrouped so that quads of one batch lie together while overlapping
 * quads keep their drawing order, and how the rectangle used for the overlap test is found. The
 * inputs are bare quads and batch numbers, with no canvas involved.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/render/DrawList.hpp"
#include "ui/render/DrawOrder.hpp"

namespace fr {
namespace {

UiQuad At(float x, float y, float w = 10, float h = 10) {
    UiQuad q;
    q.rect = {x, y, w, h};
    return q;
}

// The default end lies past every list used here, so Append has to stop at the last quad by
// itself.
std::vector<uint32_t> Order(const std::vector<UiQuad>& quads, const std::vector<uint32_t>& batch,
                            size_t begin = 0, size_t end = 1000) {
    std::vector<uint32_t> order;
    DrawOrder::Append(quads, batch, begin, end, order);
    return order;
}

TEST(DrawOrder, GroupsBatchesWithoutMovingAQuadPastOneItOverlaps) {
    // In the first case label 1 overlaps button 0 and must follow it, but button 2 overlaps
    // nothing before it and joins button 0: 0, 2, then 1, 3. In the chain, quad 2 starts at x =
    // 12, clear of quad 0 but over quad 1, which ends at 15, so it cannot move forward although it
    // shares quad 0's batch.
    struct Case {
        const char* what;
        std::vector<UiQuad> quads;
        std::vector<uint32_t> batch;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"labels on two buttons: both buttons, then both labels",
         {At(0, 0, 50, 20), At(5, 5), At(100, 0, 50, 20), At(105, 5)},
         {0, 1, 0, 1},
         {0, 2, 1, 3}},
        {"a chain of overlaps keeps its order", {At(0, 0), At(5, 0), At(12, 0)}, {0, 1, 0}, {0, 1, 2}},
        {"one batch overlapping itself stays in list order",
         {At(0, 0), At(5, 0), At(2, 2)},
         {0, 0, 0},
         {0, 1, 2}},
        {"within a layer batches go by number; the overlapping third stays above the first",
         {At(0, 0), At(100, 0), At(0, 0)},
         {1, 0, 0},
         {1, 0, 2}},
        {"touching edges do not overlap", {At(0, 0), At(10, 0), At(20, 0)}, {0, 1, 0}, {0, 2, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(Order(c.quads, c.batch), c.expected) << c.what;
}

TEST(DrawOrder, ClippedAwayQuadsConstrainNothingAndRunsStayInTheirRange) {
    std::vector<UiQuad> quads{At(0, 0), At(0, 0), At(0, 0), At(0, 0)};
    quads[1].clip = {500, 500, 10, 10};  // the label is clipped away: the second button may join the first
    EXPECT_EQ(Order(quads, {0, 1, 0, 1}), (std::vector<uint32_t>{0, 2, 1, 3}));
    std::vector<uint32_t> order{7};
    DrawOrder::Append(quads, {0, 1, 0, 1}, 2, 4, order);
    EXPECT_EQ(order, (std::vector<uint32_t>{7, 2, 3}))
        << "appended after what was there, indices 2 and 3 only";
    EXPECT_EQ(Order(quads, {0, 1}, 0, 4).size(), 2u) << "only quads that have a batch";
}

TEST(DrawOrder, BoundsTakeInRotationAndClip) {
    UiQuad q = At(0, 0, 100, 10);
    // The quad turns about its centre (50, 5), so width and height swap: x runs from 45 to 55 and
    // y from -45 to 55.
    q.rotation = 90;
    q.clip = {-1000, -1000, 2000, 2000};
    const UiRect r = DrawOrder::Bounds(q);
    EXPECT_NEAR(r.x, 45, 1e-3f);
    EXPECT_NEAR(r.y, -45, 1e-3f);
    EXPECT_NEAR(r.w, 10, 1e-3f);
    EXPECT_NEAR(r.h, 100, 1e-3f);
    // This clip cuts off the 45 pixels above y = 0, leaving 55 of 100.
    q.clip = {0, 0, 1000, 1000};
    EXPECT_NEAR(DrawOrder::Bounds(q).h, 55, 1e-3f);
}

}  // namespace
}  // namespace fr
