// Far solids drawn from coarse meshes, and riders too near the lens left out of the view.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "app/gfx/CameraMatrices.hpp"
#include "app/gfx/InstanceBatcher.hpp"
#include "app/gfx/PrimitiveMesh.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Node.hpp"

namespace fr {
namespace {

using Key = std::tuple<long, long, long>;
Key Quantised(const MeshVertex& v) {
    return {std::lround(v.position[0] * 1e4f), std::lround(v.position[1] * 1e4f),
            std::lround(v.position[2] * 1e4f)};
}

TEST(MeshDetail, CoarseRoundShapesAreClosedAndCheaperAndTheOthersKeepOneMesh) {
    for (int s = 0; s < PrimitiveMesh::kShapeCount; ++s) {
        const auto shape = static_cast<PrimitiveShape>(s);
        const auto full = PrimitiveMesh::Build(shape);
        const auto coarse = PrimitiveMesh::Build(shape, MeshDetail::coarse);
        if (!PrimitiveMesh::HasCoarse(shape)) {
            EXPECT_EQ(coarse.size(), full.size()) << ToString(shape);
            continue;
        }
        EXPECT_LE(coarse.size() * 2, full.size()) << ToString(shape) << ": at most half the triangles";
        // Each edge once each way: no holes or flipped triangles at the coarser cut either.
        std::map<std::pair<Key, Key>, int> directed;
        for (size_t i = 0; i + 2 < coarse.size(); i += 3)
            for (size_t k = 0; k < 3; ++k)
                ++directed[{Quantised(coarse[i + k]), Quantised(coarse[i + (k + 1) % 3])}];
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1) << ToString(shape);
            const auto back = directed.find({edge.second, edge.first});
            EXPECT_TRUE(back != directed.end() && back->second == 1) << ToString(shape);
        }
    }
}

// A camera at the origin looking down +z.
class DetailBatching : public ::testing::Test {
  protected:
    DetailBatching() {
        Camera camera;
        camera.position = Vec3::zero;
        camera.rotation = Quat::Identity();
        view.frustum = ViewFrustum::FromMatrix(CameraMatrices::ViewProjection(camera, 0.5625f));
        view.eye = Vec3::zero;
        view.maxDistance = 500.0f;
        view.coarseAngularRadius = 0.012f;
        view.riderClearance = 1.2f;
    }
    Node* Add(Node& parent, const char* name, Vec3 at, PrimitiveShape shape, Color color = Color::white) {
        auto node = std::make_unique<Node>(name);
        node->SetLocalPosition(at);
        Primitive p;
        p.shape = shape;
        p.color = color;
        node->visuals.push_back(p);
        return parent.AddChild(std::move(node));
    }
    size_t Near(PrimitiveShape s) const { return out.opaque[static_cast<size_t>(s)].size(); }
    size_t Far(PrimitiveShape s) const { return out.opaqueFar[static_cast<size_t>(s)].size(); }

    Node root{"Scene"};
    BatchView view;
    RenderBatches out;
};

TEST_F(DetailBatching, SmallFarRoundSolidsGoToTheCoarseListAndEverythingElseStays) {
    // A unit sphere's bounding radius is about 0.87: 0.012 of the distance at about 72 units.
    Add(root, "nearBall", {0, 0, 20}, PrimitiveShape::Sphere);
    Add(root, "farBall", {0, 0, 150}, PrimitiveShape::Sphere);
    Add(root, "farBox", {0, 0, 150}, PrimitiveShape::Box);  // no coarser box to draw it with
    Add(root, "farGhost", {0, 2, 150}, PrimitiveShape::Sphere, Color{1, 1, 1, 0.5f});
    InstanceBatcher::Collect(root, view, out);
    EXPECT_EQ(Near(PrimitiveShape::Sphere), 1u);
    EXPECT_EQ(Far(PrimitiveShape::Sphere), 1u);
    EXPECT_EQ(Near(PrimitiveShape::Box), 1u);
    EXPECT_EQ(Far(PrimitiveShape::Box), 0u);
    EXPECT_EQ(out.transparent[static_cast<size_t>(PrimitiveShape::Sphere)].size(), 1u);
    EXPECT_EQ(out.Count(), 4u);

    out.Clear();
    view.coarseAngularRadius = 0.0f;  // a preview: every solid from the full meshes
    InstanceBatcher::Collect(root, view, out);
    EXPECT_EQ(Near(PrimitiveShape::Sphere), 2u);
    EXPECT_EQ(Far(PrimitiveShape::Sphere), 0u);
}

TEST_F(DetailBatching, ARiderAtTheLensIsLeftOutButTheRoadThereIsNot) {
    Node* rider = Add(root, "AIRider", {0, 0, 1.5f}, PrimitiveShape::Capsule);  // nearest side ~0.6 away
    Add(*rider, "farPart", {0, 0, 4.0f}, PrimitiveShape::Box);                  // 5.5 away: drawn
    Add(root, "road", {0, 0, 1.5f}, PrimitiveShape::Box);
    InstanceBatcher::Collect(root, view, out);
    EXPECT_EQ(Near(PrimitiveShape::Capsule), 0u);
    EXPECT_EQ(Near(PrimitiveShape::Box), 2u);  // the rider's far part and the road
    EXPECT_EQ(out.culled, 1u);

    out.Clear();
    view.riderClearance = 0.0f;  // previews keep every part
    InstanceBatcher::Collect(root, view, out);
    EXPECT_EQ(Near(PrimitiveShape::Capsule), 1u);
}

}  // namespace
}  // namespace fr
