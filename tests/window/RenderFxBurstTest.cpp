// The window's effects host: bursts of particles from one fixed pool, drawn as instances of the
// unit shapes (so they join the scene's batches), and the dash's wind that blows only while its
// rider is in the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/gfx/InstanceBatcher.hpp"
#include "app/gfx/RenderFxHost.hpp"
#include "engine/scene/Node.hpp"

namespace fr {
namespace {

size_t Drawn(const RenderBatches& out) {
    size_t n = 0;
    for (const auto& list : out.opaque) n += list.size();
    for (const auto& list : out.transparent) n += list.size();
    return n;
}

TEST(RenderFxBursts, EachKindSpawnsItsShareDrawsAndDiesAway) {
    const FxBurst kinds[] = {FxBurst::LandingDust, FxBurst::KnockoutSparks, FxBurst::PerfectBurst,
                             FxBurst::FinishConfetti, FxBurst::CoinSparkle};
    for (FxBurst kind : kinds) {
        SCOPED_TRACE(std::string(ToString(kind)));
        RenderFxHost full, low;
        full.Burst(kind, {0, 0, 10}, 1.0f);
        low.Burst(kind, {0, 0, 10}, 0.35f);
        EXPECT_GT(full.particleCount(), 0u);
        EXPECT_LT(low.particleCount(), full.particleCount());
        EXPECT_GT(low.particleCount(), 0u);
        RenderBatches out;
        full.Advance(1.0f / 60, out);
        EXPECT_EQ(Drawn(out), full.particleCount());
        for (int i = 0; i < 60 * 4; ++i) {
            out.Clear();
            full.Advance(1.0f / 60, out);
        }
        EXPECT_EQ(full.particleCount(), 0u);
        EXPECT_EQ(Drawn(out), 0u);
    }
    RenderFxHost none;
    none.Burst(FxBurst::LandingDust, {0, 0, 0}, 0.0f);
    EXPECT_EQ(none.particleCount(), 0u);
}

TEST(RenderFxBursts, AGlintFlashesAndIsGoneInAMoment) {
    RenderFxHost fx;
    fx.Glint({0, 1, 30});
    EXPECT_EQ(fx.particleCount(), 2u);
    RenderBatches out;
    for (int i = 0; i < 20; ++i) fx.Advance(1.0f / 60, out);
    EXPECT_EQ(fx.particleCount(), 0u);
}

TEST(RenderFxBursts, ThePoolNeverGrowsPastItsSize) {
    RenderFxHost fx;
    for (int i = 0; i < 100; ++i) fx.Burst(FxBurst::FinishConfetti, {0, 0, 0}, 1.0f);
    EXPECT_EQ(fx.particleCount(), RenderFxHost::kMaxParticles);
    RenderBatches out;
    fx.Advance(1.0f / 60, out);
    EXPECT_EQ(Drawn(out), RenderFxHost::kMaxParticles);
}

TEST(RenderFxBursts, TheWindBlowsOnlyWhileItsRiderIsSeenAndStopsWhenAskedTo) {
    Node rider("PlayerRider");
    rider.SetLocalPosition({0, 0, 100});
    RenderFxHost fx;
    RenderBatches out;
    auto frame = [&](bool seen) {
        out.Clear();
        if (seen) {
            ASSERT_TRUE(fx.Follows(&rider));
            fx.See(rider);
        }
        fx.Advance(1.0f / 60, out);
    };
    for (int i = 0; i < 10; ++i) frame(false);
    EXPECT_EQ(fx.particleCount(), 0u);  // not told yet
    fx.SetSpeedLines(&rider, 1.0f);
    for (int i = 0; i < 10; ++i) frame(true);
    EXPECT_GT(fx.particleCount(), 0u);
    // Streaks appear ahead of the rider and round its line, never on it.
    for (const auto& list : out.transparent)
        for (const InstanceData& d : list) EXPECT_GT(d.model[14], 100.0f);
    // A rider gone from the scene (hidden, or destroyed) leaves no new streaks.
    for (int i = 0; i < 30; ++i) frame(false);
    EXPECT_EQ(fx.particleCount(), 0u);
    fx.SetSpeedLines(&rider, 0.0f);
    EXPECT_FALSE(fx.Follows(&rider));
    for (int i = 0; i < 30; ++i) frame(false);
    EXPECT_EQ(fx.particleCount(), 0u);
}

// The longest ribbon segment drawn this frame (world units).
float LongestSegment(const RenderBatches& out) {
    float longest = 0.0f;
    for (const InstanceData& d : out.transparent[static_cast<size_t>(PrimitiveShape::Box)])
        longest = std::max(longest, std::sqrt(d.model[8] * d.model[8] + d.model[9] * d.model[9] +
                                              d.model[10] * d.model[10]));
    return longest;
}

TEST(RenderFxTrails, ARibbonNeverBridgesAGapOrAJump) {
    Node trail("trail");
    trail.extra = {{"trail", {{"time", 2.0}, {"width", 0.3}}}};
    RenderFxHost fx;
    RenderBatches out;
    float z = 0.0f;
    auto frame = [&](bool seen, float step) {
        out.Clear();
        z += step;
        trail.SetLocalPosition({0, 0, z});
        if (seen) fx.See(trail);
        fx.Advance(1.0f / 60, out);
    };
    for (int i = 0; i < 20; ++i) frame(true, 0.5f);
    EXPECT_GT(Drawn(out), 10u);  // a ribbon behind the moving node
    EXPECT_LT(LongestSegment(out), 0.6f);
    // Out of the scene for a while (between two dashes), then back further on: the old ribbon
    // fades where it was and the new one starts afresh, with no slab joining them.
    for (int i = 0; i < 10; ++i) frame(false, 0.5f);
    for (int i = 0; i < 5; ++i) frame(true, 0.5f);
    EXPECT_LT(LongestSegment(out), 0.6f);
    // A jump in one frame (a respawn, the road in the sky) breaks the ribbon too.
    frame(true, 200.0f);
    frame(true, 0.5f);
    EXPECT_LT(LongestSegment(out), 0.6f);
    // Told to stop, then to start again further on: no bridge either.
    fx.SetTrailEmitting(&trail, false);
    for (int i = 0; i < 5; ++i) frame(true, 0.5f);
    fx.SetTrailEmitting(&trail, true);
    for (int i = 0; i < 5; ++i) frame(true, 0.5f);
    EXPECT_LT(LongestSegment(out), 0.6f);
    EXPECT_GT(Drawn(out), 0u);
}

TEST(RenderFxTrails, ARibbonFadesOutCloseToTheCamera) {
    Node trail("trail");
    trail.extra = {{"trail", {{"time", 2.0}, {"width", 0.3}}}};
    RenderFxHost fx;
    fx.SetEye({0, 0, 0});
    RenderBatches out;
    for (int i = 0; i <= 40; ++i) {  // from the camera's feet to 20 units ahead
        out.Clear();
        trail.SetLocalPosition({0, 0, 0.5f * static_cast<float>(i)});
        fx.See(trail);
        fx.Advance(1.0f / 60, out);
    }
    float nearest = 1e9f, alphaNear = 0.0f, alphaFar = 0.0f;
    for (const InstanceData& d : out.transparent[static_cast<size_t>(PrimitiveShape::Box)]) {
        nearest = std::min(nearest, d.model[14]);
        if (std::abs(d.model[14] - 4.0f) < 0.3f) alphaNear = d.color[3];
        if (std::abs(d.model[14] - 10.0f) < 0.3f) alphaFar = d.color[3];
    }
    EXPECT_GT(nearest, 2.4f);  // nothing right under the camera
    EXPECT_GT(alphaNear, 0.0f);
    EXPECT_LT(alphaNear, alphaFar * 0.6f);
}

}  // namespace
}  // namespace fr
