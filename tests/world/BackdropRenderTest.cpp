// The renderer's helpers for the stage look: the backdrop's chunk culling, the riders noted while
// batching and the blob shadows put under them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/gfx/CameraMatrices.hpp"
#include "app/gfx/InstanceBatcher.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Node.hpp"
#include "game/world/SceneryGenerator.hpp"

namespace fr::test {
namespace {

// A camera above the start line looking down the track.
class BackdropRenderTest : public ::testing::Test {
  protected:
    BackdropRenderTest() {
        camera.position = {0, 4, -6};
        camera.rotation = Quat::FromEuler(10, 0, 0);
        view.frustum = ViewFrustum::FromMatrix(CameraMatrices::ViewProjection(camera, 0.5625f));
        view.eye = camera.position;
        view.maxDistance = 220.0f;
    }
    Camera camera;
    BatchView view;
    RenderBatches out;
};

TEST_F(BackdropRenderTest, OnlyTheChunksNearTheCameraAreDrawn) {
    StagePalette palette;
    palette.style = SceneryStyle::city;
    const Backdrop backdrop = SceneryGenerator::Build(palette, 3000.0f, 3);
    InstanceBatcher::CollectBackdrop(backdrop, view, out);
    EXPECT_GT(out.Count(), 10u);
    EXPECT_EQ(out.Count() + out.culled, backdrop.PieceCount());
    // The fog's end bounds what is drawn: a few chunks of the track, not all of it.
    EXPECT_LT(out.Count(), backdrop.PieceCount() / 5);
    for (const auto& list : out.opaque)
        for (const InstanceData& d : list) EXPECT_LT(d.model[14], 220.0f + 200.0f);
}

TEST_F(BackdropRenderTest, RidersAreNotedAndEachGetsASoftShadowOnTheRoad) {
    Node root{"Scene"};
    Node* player = root.AddChild(std::make_unique<Node>("PlayerRider"));
    player->SetLocalPosition({1, 0.1f, 20});
    Node* rival = root.AddChild(std::make_unique<Node>("AIRider"));
    rival->SetLocalPosition({-3, 4.0f, 30});  // in the air over the road
    rival->SetLocalRotation(Quat::FromEuler(0, 90, 0));
    Node* high = root.AddChild(std::make_unique<Node>("AIRider"));
    high->SetLocalPosition({2, 60.0f, 40});                                        // far above: no shadow
    root.AddChild(std::make_unique<Node>("Rider"))->SetLocalPosition({0, 0, 25});  // not a rider root

    InstanceBatcher::Collect(root, view, out);
    ASSERT_EQ(out.riders.size(), 3u);
    EXPECT_NEAR(out.riders[1].yaw, 90.0f, 0.01f);
    InstanceBatcher::AddRiderShadows(out, 200.0f);
    const auto& discs = out.shadows;
    ASSERT_EQ(discs.size(), 2u);  // one disc under each of the two riders near the road
    for (const InstanceData& d : discs) {
        EXPECT_NEAR(d.model[13], BlobShadow::kRoadY, 0.06f);  // on the road, not at the rider
        EXPECT_GT(d.color[3], 0.0f);
        EXPECT_LT(d.color[3], 0.5f);
        EXPECT_FLOAT_EQ(d.emissive, 2.0f);  // unlit, faded towards the rim
    }
    // Nothing else draws them: they are not in the shape lists.
    EXPECT_TRUE(out.transparent[static_cast<size_t>(PrimitiveShape::Quad)].empty());
    // The rider in the air casts a fainter, smaller shadow than the one on the ground; the turned
    // rider's disc is long across the road (x), the other's along it (z).
    EXPECT_LT(discs[1].color[3], discs[0].color[3]);
    const auto length = [](const InstanceData& d, int column) {
        const float* c = d.model + 4 * column;
        return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    };
    EXPECT_LT(length(discs[1], 2), length(discs[0], 2));
    EXPECT_GT(length(discs[0], 2), length(discs[0], 0));
    EXPECT_GT(std::abs(discs[1].model[8]), std::abs(discs[1].model[10]));
}

TEST_F(BackdropRenderTest, FarSmallPartsAreLeftOutAndARiderDropsItsSmallPartsFirst) {
    // A bolt-sized part and a wheel-sized one on a rider and on a plain node, near and far.
    Node root{"Scene"};
    auto place = [&](const char* name, float z) {
        Node* node = root.AddChild(std::make_unique<Node>(name));
        node->SetLocalPosition({0, 1, z});
        Primitive bolt, wheel;
        bolt.size = Vec3::one * 0.1f;
        wheel.size = Vec3::one * 0.8f;
        node->visuals = {bolt, wheel};
    };
    place("AIRider", 10.0f);
    place("AIRider", 60.0f);
    place("Sign", 60.0f);
    view.minAngularRadius = 0.001f;
    view.riderAngularRadius = 0.002f;
    InstanceBatcher::Collect(root, view, out);
    // bolt radius ~0.087: seen within 87 units in general, 43 units on a rider.
    EXPECT_EQ(out.Count(), 5u);  // the far rider's bolt is gone
    EXPECT_EQ(out.culled, 1u);
    out.Clear();
    view.minAngularRadius = view.riderAngularRadius = 0.0f;  // everything in view is drawn
    InstanceBatcher::Collect(root, view, out);
    EXPECT_EQ(out.Count(), 6u);
}

TEST(BlobShadow, LiesOnTheRoadOrTheSkyRoadBelowTheRider) {
    BlobShadowDisc disc;
    EXPECT_FLOAT_EQ(BlobShadow::GroundBelow(0.5f, 200.0f), BlobShadow::kRoadY);
    EXPECT_FLOAT_EQ(BlobShadow::GroundBelow(203.0f, 200.0f), 200.0f);
    ASSERT_TRUE(BlobShadow::Place({0, 201, 5}, 0, 200.0f, disc));
    EXPECT_NEAR(disc.model.GetPosition().y, 200.0f + BlobShadow::kLift, 1e-4f);
    EXPECT_FALSE(BlobShadow::Place({0, -5, 5}, 0, 0.0f, disc));  // fallen through: nothing
    EXPECT_FALSE(BlobShadow::Place({0, BlobShadow::kFadeHeight + 1, 5}, 0, 0.0f, disc));
}

}  // namespace
}  // namespace fr::test
