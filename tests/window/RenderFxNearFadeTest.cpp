// Effects right at the lens fade out, so a burst beside the chase camera never fills the view.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/gfx/InstanceBatcher.hpp"
#include "app/gfx/RenderFxHost.hpp"

namespace fr {
namespace {

// How many pieces were drawn, and the strongest alpha among them.
struct Drawn {
    size_t pieces = 0;
    float alpha = 0.0f;
};

Drawn SparksSeenFrom(Vec3 eye, Vec3 burst) {
    RenderFxHost fx;
    fx.SetEye(eye);
    fx.Burst(FxBurst::KnockoutSparks, burst, 1.0f);
    RenderBatches out;
    fx.Advance(1.0f / 120, out);
    Drawn d;
    for (const auto* lists : {&out.opaque, &out.transparent}) {
        for (const auto& list : *lists) {
            for (const InstanceData& piece : list) {
                ++d.pieces;
                d.alpha = std::max(d.alpha, piece.color[3]);
            }
        }
    }
    return d;
}

TEST(RenderFxNearFade, SparksAtTheLensAreNotDrawnAndSparksAtTheRiderAreWhole) {
    const Drawn atLens = SparksSeenFrom({0, 2, 0}, {0, 2, 0.2f});
    EXPECT_EQ(atLens.pieces, 0u);
    const Drawn atRider = SparksSeenFrom({0, 3, -6}, {0, 0.6f, 0});
    EXPECT_GT(atRider.pieces, 10u);
    EXPECT_GT(atRider.alpha, 0.9f);
    const Drawn between = SparksSeenFrom({0, 2, 0}, {0, 2, 2.2f});
    EXPECT_GT(between.pieces, 0u);
    EXPECT_LT(between.alpha, atRider.alpha);
}

}  // namespace
}  // namespace fr
