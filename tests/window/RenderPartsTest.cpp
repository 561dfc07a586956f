// The window's pure parts, without a GL context: the bend, batching and culling of a node tree,
// mesh winding, effects, the frame clock, the finger mapping and the screenshot's row order.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/cli/PlayCommand.hpp"
#include "app/gfx/CameraMatrices.hpp"
#include "app/gfx/CurvedWorld.hpp"
#include "app/gfx/ImageCapture.hpp"
#include "app/gfx/InstanceBatcher.hpp"
#include "app/gfx/PrimitiveMesh.hpp"
#include "app/gfx/RenderFxHost.hpp"
#include "app/gfx/ViewFrustum.hpp"
#include "app/window/FixedStepper.hpp"
#include "app/window/FrameStats.hpp"
#include "app/window/PointerMapping.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/scene/Node.hpp"

namespace fr {
namespace {

// Checks the maths and bookkeeping behind a frame with plain values and small node trees, so no
// window has to open. The batching tests share a fixture: nodes are added under one root, Collect
// sorts their visuals into per-shape lists, and those lists are cleared before a second pass so
// that its counts stand alone. Effects follow a fixed order within a frame: a node is seen first,
// then Advance ages the effects and adds their instances to the same batches. The remaining tests
// are mostly tables of inputs and hand-worked results.
TEST(CurvedWorld, BendsByTheSquareOfTheDistancePastTheFalloff) {
    struct Case {
        Vec2 amount;
        float falloff;
        Vec3 point;
        Vec3 offset;
    };
    const Case cases[] = {
        {{0, 0}, 0, {3, 1, 100}, {0, 0, 0}},            // no bend asked: nothing moves
        {{0, -0.001f}, 0, {0, 0, 100}, {0, -10, 0}},    // 100^2 * -0.001
        {{0.002f, 0}, 0, {5, 0, 50}, {5, 0, 0}},        // sideways
        {{0, -0.001f}, 0, {0, 0, -50}, {0, 0, 0}},      // behind the origin: flat
        {{0, -0.001f}, 20, {0, 0, 30}, {0, -0.1f, 0}},  // only the 10 units past the falloff
        {{0, -0.001f}, 20, {0, 0, 15}, {0, 0, 0}},      // inside the falloff
    };
    // Offset returns the displacement alone, not the moved point: the sideways row gives 0.002 *
    // 50^2 = 5, and the point's own x of 5 is not added to it.
    for (const Case& c : cases) {
        const CurvedWorld bend(c.amount, Vec3::zero, c.falloff, Vec3::forward);
        const Vec3 got = bend.Offset(c.point);
        EXPECT_NEAR(got.x, c.offset.x, 1e-4f) << c.point.z;
        EXPECT_NEAR(got.y, c.offset.y, 1e-4f) << c.point.z;
        // The bend shifts points only across the axis, so z is compared exactly, without a
        // tolerance.
        EXPECT_EQ(got.z, 0.0f);
    }
}

TEST(CurvedWorld, MeasuresAlongTheCameraLookFlattenedOntoTheGround) {
    RenderEnvironment env;
    env.bendAmount = {0, -0.01f};
    Camera camera;
    camera.SetEulerAngles({30, 0, 0});  // looking down the track and at the ground
    const CurvedWorld bend = CurvedWorld::From(env, camera);
    EXPECT_NEAR(bend.axis().y, 0.0f, 1e-6f);
    EXPECT_NEAR(bend.axis().z, 1.0f, 1e-5f);
    // The full 10 units count: 10^2 * -0.01 = -1. Measured along the tilted look it would be 10 *
    // cos 30 = 8.66 units and a drop of only 0.75.
    EXPECT_NEAR(bend.Offset({0, 0, 10}).y, -1.0f, 1e-4f);
}

// A camera at the origin looking down +z, and a scene to batch.
class BatchingTest : public ::testing::Test {
  protected:
    // The view takes its frustum and eye from the camera as it stands here. A test that moves the
    // camera afterwards has to set both again, or culling goes on using the old pose. The aspect
    // 0.5625 is 9:16, an upright window.
    BatchingTest() {
        camera.position = Vec3::zero;
        camera.rotation = Quat::Identity();
        view.frustum = ViewFrustum::FromMatrix(CameraMatrices::ViewProjection(camera, 0.5625f));
        view.eye = camera.position;
        view.maxDistance = 200.0f;
    }
    // Hangs a node with one visual under the root. The tree owns the node, so the returned pointer
    // is for further set-up only and lasts no longer than the tree.
    Node* Add(const char* name, Vec3 at, PrimitiveShape shape = PrimitiveShape::Box,
              Color color = Color::white) {
        auto node = std::make_unique<Node>(name);
        node->SetLocalPosition(at);
        Primitive p;
        p.shape = shape;
        p.color = color;
        node->visuals.push_back(p);
        return root.AddChild(std::move(node));
    }
    // Counts only the full-detail list; solids sent to the coarse meshes are in opaqueFar and have
    // to be counted apart.
    size_t Opaque(PrimitiveShape s) const { return out.opaque[static_cast<size_t>(s)].size(); }
    size_t SeeThrough(PrimitiveShape s) const { return out.transparent[static_cast<size_t>(s)].size(); }

    Node root{"Scene"};
    Camera camera;
    BatchView view;
    RenderBatches out;
};

TEST_F(BatchingTest, DrawsWhatIsActiveAndInViewAndSortsByShapeAndSeeThrough) {
    Add("ahead", {0, 0, 10});
    Add("ball", {1, 0, 12}, PrimitiveShape::Sphere);
    Add("ghost", {0, 1, 10}, PrimitiveShape::Sphere, Color{1, 1, 1, 0.5f});
    Add("hidden", {0, 0, 10})->SetActive(false);
    Node* parent = Add("parentOff", {0, 0, 10});
    parent->SetActive(false);
    // The child is active itself, but an inactive parent switches off everything below it.
    parent->AddChild(std::make_unique<Node>("child"))->visuals.push_back(Primitive{});
    Add("behind", {0, 0, -10});
    Add("tooFar", {0, 0, 400});
    Add("farLeft", {-300, 0, 50});

    InstanceBatcher::Collect(root, view, out);
    EXPECT_EQ(Opaque(PrimitiveShape::Box), 1u);
    EXPECT_EQ(Opaque(PrimitiveShape::Sphere), 1u);
    EXPECT_EQ(SeeThrough(PrimitiveShape::Sphere), 1u);
    // Inactive nodes are skipped without being counted as culled: of the nine nodes here three are
    // drawn, three are culled and three are switched off.
    EXPECT_EQ(out.culled, 3u);  // behind, too far, far to the side
    EXPECT_EQ(out.Count(), 3u);
}

TEST_F(BatchingTest, SmallFarRoundSolidsGoToTheCoarseListAndEverythingElseStays) {
    view.coarseAngularRadius = 0.012f;
    // A unit sphere's bounding radius is about 0.87: 0.012 of the distance at about 72 units.
    Add("nearBall", {0, 0, 20}, PrimitiveShape::Sphere);
    // Its angular radius is about 0.87 / 150 = 0.006, under the threshold, while the near ball's
    // 0.87 / 20 = 0.044 is well over it.
    Add("farBall", {0, 0, 150}, PrimitiveShape::Sphere);
    Add("farBox", {0, 0, 150});  // no coarser box to draw it with
    Add("farGhost", {0, 2, 150}, PrimitiveShape::Sphere, Color{1, 1, 1, 0.5f});
    InstanceBatcher::Collect(root, view, out);
    const auto far = [&](PrimitiveShape s) { return out.opaqueFar[static_cast<size_t>(s)].size(); };
    EXPECT_EQ(Opaque(PrimitiveShape::Sphere), 1u);
    EXPECT_EQ(far(PrimitiveShape::Sphere), 1u);
    EXPECT_EQ(Opaque(PrimitiveShape::Box), 1u);
    EXPECT_EQ(far(PrimitiveShape::Box), 0u);
    EXPECT_EQ(SeeThrough(PrimitiveShape::Sphere), 1u);
    // The total includes the coarse list, so moving a solid there does not change how many are
    // counted as drawn.
    EXPECT_EQ(out.Count(), 4u);

    out.Clear();
    view.coarseAngularRadius = 0.0f;  // a preview: every solid from the full meshes
    InstanceBatcher::Collect(root, view, out);
    EXPECT_EQ(Opaque(PrimitiveShape::Sphere), 2u);
    EXPECT_EQ(far(PrimitiveShape::Sphere), 0u);
}

// Clearance is judged for each part by its nearest side, not for the rider as a whole. The
// capsule's side is about 1.5 - 0.87 = 0.63 away, inside the 1.2 limit, so it goes while its child
// stays. The road box at the same spot shows that distance alone does not drop a solid.
TEST_F(BatchingTest, ARiderAtTheLensIsLeftOutButTheRoadThereIsNot) {
    view.riderClearance = 1.2f;
    Node* rider = Add("AIRider", {0, 0, 1.5f}, PrimitiveShape::Capsule);  // nearest side ~0.6 away
    auto part = std::make_unique<Node>("farPart");                        // 5.5 away: drawn
    part->SetLocalPosition({0, 0, 4.0f});
    part->visuals.push_back(Primitive{});
    rider->AddChild(std::move(part));
    Add("road", {0, 0, 1.5f});
    InstanceBatcher::Collect(root, view, out);
    EXPECT_EQ(Opaque(PrimitiveShape::Capsule), 0u);
    EXPECT_EQ(Opaque(PrimitiveShape::Box), 2u);  // the rider's far part and the road
    // A part left out for clearance is counted with the culled ones.
    EXPECT_EQ(out.culled, 1u);

    out.Clear();
    view.riderClearance = 0.0f;  // previews keep every part
    InstanceBatcher::Collect(root, view, out);
    EXPECT_EQ(Opaque(PrimitiveShape::Capsule), 1u);
}

TEST_F(BatchingTest, InstanceMatrixPlacesTheUnitMeshAtTheNodePlusTheOffsetAndSize) {
    Node* node = Add("box", {2, 0, 20});
    node->SetLocalScale({2, 2, 2});
    node->visuals[0].offset = {0, 1, 0};
    node->visuals[0].size = {1, 0.5f, 3};
    node->visuals[0].color = Color{0.2f, 0.4f, 0.6f, 1.0f};
    node->visuals[0].emissive = true;
    InstanceBatcher::Collect(root, view, out);
    ASSERT_EQ(Opaque(PrimitiveShape::Box), 1u);
    // Slot 0 stands for Box here, so this line relies on Box being the first shape.
    const InstanceData& d = out.opaque[0][0];
    Matrix4x4 m;
    // The sixteen floats go over in the order Matrix4x4 stores them, so the test can use its point
    // transform on what the instance carries.
    for (int i = 0; i < 16; ++i) m.m[static_cast<size_t>(i)] = d.model[i];
    const Vec3 top = m.MultiplyPoint({0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(top.x, 2 + 1.0f, 1e-4f);  // node x + scale * size / 2
    // The node's scale applies to the offset as well as to the size: 2 * (1 + 0.5 / 2) = 2.5. An
    // offset added after scaling would give 1.5.
    EXPECT_NEAR(top.y, 2 + 0.5f, 1e-4f);  // scale * (offset + size / 2)
    EXPECT_NEAR(top.z, 20 + 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(d.color[1], 0.4f);
    EXPECT_EQ(d.emissive, 1.0f);
}

TEST_F(BatchingTest, BentFarObjectsAreCulledWhereTheyAreDrawnNotWhereTheyStand) {
    // Out of sight above the view, but the bend pulls it down into it.
    Add("sunk", {0, 60, 100});
    // At 100 units the bend is -0.006 * 100^2 = -60, which brings the box from y = 60 down to the
    // middle of the view. Culling by the unbent position would drop it.
    view.bend = CurvedWorld({0, -0.006f}, Vec3::zero, 0, Vec3::forward);
    InstanceBatcher::Collect(root, view, out);
    EXPECT_EQ(out.Count(), 1u);
    out.Clear();
    // A default CurvedWorld bends nothing, so the same box is judged where it stands.
    view.bend = CurvedWorld();
    InstanceBatcher::Collect(root, view, out);
    EXPECT_EQ(out.Count(), 0u);
}

TEST_F(BatchingTest, EffectNodesGoToTheEffectsHostInsteadOfBeingDrawn) {
    Node* trail = Add("trail", {0, 0, 10});
    trail->extra = {{"trail", {{"time", 0.5}, {"width", 0.2}}}};
    Node* dust = Add("FallDown_FX", {0, 0, 12});
    // With no visuals of its own, whatever appears for this node must come from the effects host.
    dust->visuals.clear();
    RenderFxHost fx;
    // The request is made before the tree is walked: Collect then hands the node to the host, and
    // the puffs appear at the next Advance.
    fx.PlayParticles(dust);
    InstanceBatcher::Collect(root, view, out, &fx);
    EXPECT_EQ(out.Count(), 0u);  // the trail's own box is not drawn
    fx.Advance(1.0f / 60, out);
    EXPECT_GT(fx.puffCount(), 0u);
    EXPECT_GT(SeeThrough(PrimitiveShape::Sphere), 0u);
}

TEST(RenderFxHost, TrailsGrowWhileEmittingAndFadeOutAfter) {
    Node trail("trail");
    trail.extra = {{"trail", {{"time", 0.2}, {"width", 0.2}}}};
    trail.visuals.push_back(Primitive{});
    RenderFxHost fx;
    RenderBatches out;
    // One frame of the trail's life: move, clear, see, advance. It returns the number of ribbon
    // segments, which are drawn as see-through boxes.
    auto frame = [&](float z) {
        trail.SetLocalPosition({0, 0, z});
        out.Clear();
        fx.See(trail);
        fx.Advance(1.0f / 60, out);
        return out.transparent[static_cast<size_t>(PrimitiveShape::Box)].size();
    };
    frame(0);
    frame(0.5f);
    // Three positions, at 0, 0.5 and 1, are joined by two segments.
    EXPECT_GE(frame(1.0f), 2u);
    fx.SetTrailEmitting(&trail, false);
    size_t left = 0;
    // The node keeps moving and being seen, so the ribbon can run out only because emission
    // stopped. Thirty frames outlast the trail's 0.2 s.
    for (int i = 0; i < 30; ++i) left = frame(1.5f + 0.5f * static_cast<float>(i));
    EXPECT_EQ(left, 0u);  // 0.5 s after it stopped, nothing of the ribbon is left
}

TEST(RenderFxHost, AOneShotBurstPlaysOnceAndDies) {
    Node death("death");
    RenderFxHost fx;
    RenderBatches out;
    fx.PlayParticles(&death);
    fx.See(death);
    // A step of zero lets the burst spawn without ageing it, which gives the full starting count.
    fx.Advance(0.0f, out);
    const size_t first = fx.puffCount();
    EXPECT_GT(first, 0u);
    fx.See(death);  // seen again without a new request: no new puffs
    fx.Advance(0.1f, out);
    // The equal count shows two things: the request was used up by the first sight of the node,
    // and no puff has died after 0.1 s.
    EXPECT_EQ(fx.puffCount(), first);
    for (int i = 0; i < 20; ++i) fx.Advance(0.1f, out);
    EXPECT_EQ(fx.puffCount(), 0u);
    fx.PlayAnimatorState(&death, "motor_alive");
    EXPECT_EQ(fx.AnimatorState(&death), "motor_alive");
}

TEST(PrimitiveMesh, EveryClosedShapeWindsItsTrianglesOutward) {
    for (PrimitiveShape shape : {PrimitiveShape::Box, PrimitiveShape::Wedge, PrimitiveShape::Cylinder,
                                 PrimitiveShape::Sphere, PrimitiveShape::Disc}) {
        const auto mesh = PrimitiveMesh::Build(shape);
        ASSERT_EQ(mesh.size() % 3, 0u);
        ASSERT_FALSE(mesh.empty());
        // The centre of the unit mesh lies inside: every face must turn away from it.
        const Vec3 inside = shape == PrimitiveShape::Wedge ? Vec3{0, -0.2f, 0.2f} : Vec3::zero;
        for (size_t i = 0; i < mesh.size(); i += 3) {
            const Vec3 a{mesh[i].position[0], mesh[i].position[1], mesh[i].position[2]};
            const Vec3 b{mesh[i + 1].position[0], mesh[i + 1].position[1], mesh[i + 1].position[2]};
            const Vec3 c{mesh[i + 2].position[0], mesh[i + 2].position[1], mesh[i + 2].position[2]};
            const Vec3 face = Vec3::Cross(b - a, c - a);
            // The cross product gives the side the winding faces, and its dot with the line from
            // the inside point to the face's centre is positive when that side is outward. The
            // check is strict, so the inside point must not lie in the plane of a face.
            EXPECT_GT(Vec3::Dot(face, (a + b + c) / 3.0f - inside), 0.0f)
                << ToString(shape) << " triangle " << i / 3;
            for (float v : mesh[i].position) EXPECT_LE(std::abs(v), 0.5f + 1e-5f) << ToString(shape);
        }
    }
}

TEST(CameraMatrices, PointsAheadLandInsideTheClipVolumeWithoutMirroring) {
    Camera camera;
    camera.position = Vec3::zero;
    camera.rotation = Quat::Identity();
    const Matrix4x4 vp = CameraMatrices::ViewProjection(camera, 1.0f);
    // Projects a point and divides by w. It reads only the diagonal and translation terms for x, y
    // and z, which is enough because the camera is unrotated; with a turned camera the other terms
    // would be needed. The point must be in front of the camera, where w is not zero.
    auto clip = [&](Vec3 p) {
        const float w = vp(3, 0) * p.x + vp(3, 1) * p.y + vp(3, 2) * p.z + vp(3, 3);
        return Vec3{(vp(0, 0) * p.x + vp(0, 3)) / w, (vp(1, 1) * p.y + vp(1, 3)) / w,
                    (vp(2, 2) * p.z + vp(2, 3)) / w};
    };
    EXPECT_GT(clip({1, 0, 10}).x, 0.0f);  // right stays right
    EXPECT_GT(clip({0, 1, 10}).y, 0.0f);  // up stays up
    // Depth runs from -1 at the near plane to 1 at the far plane, the OpenGL convention.
    EXPECT_NEAR(clip({0, 0, camera.nearClip}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(clip({0, 0, camera.farClip}).z, 1.0f, 1e-3f);
}

TEST(ImageCapture, FlipRowsReversesTheRowOrder) {
    struct Case {
        int height;
        std::vector<uint8_t> in, out;
    };
    const Case cases[] = {
        {1, {1, 2}, {1, 2}},
        {2, {1, 2, 3, 4}, {3, 4, 1, 2}},
        {3, {1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}},  // the middle row stays
    };
    // Taken by value because FlipRows reorders the bytes in place and the table is const. One
    // pixel of two bytes makes a row, so {1, 2} moves as a unit and keeps its inner order.
    for (Case c : cases) {
        ImageCapture::FlipRows(c.in, 1, c.height, 2);
        EXPECT_EQ(c.in, c.out) << c.height;
    }
}

TEST(ImageCapture, RefusesToWriteAPictureThatDoesNotMatchItsSize) {
    // Sixteen pixels cannot fit in ten bytes, even at one byte each.
    CapturedImage image{4, 4, std::vector<uint8_t>(10)};
    std::string error;
    EXPECT_FALSE(ImageCapture::WritePng(image, "unused.png", error));
    EXPECT_NE(error.find("4x4"), std::string::npos);
}

TEST(FixedStepper, PaysOutWholeStepsAndCapsTheCatchUp) {
    struct Case {
        std::vector<double> elapsed;
        std::vector<int> steps;
    };
    const double f = 1.0 / 60.0;
    // Each row lists elapsed times and the steps due after each. At 144 Hz three frames add up to
    // 3 / 2.4 = 1.25 steps, so the first comes due on the third. After the stall a single frame
    // pays one step, which shows that the dropped time is not kept as a backlog.
    const Case cases[] = {
        {{f, f, f}, {1, 1, 1}},                    // a 60 Hz display
        {{f / 2.4, f / 2.4, f / 2.4}, {0, 0, 1}},  // a 144 Hz display
        {{2.5 * f, 0.5 * f}, {2, 1}},              // the remainder carries over
        {{1.0, f}, {5, 1}},                        // a stall: five steps, the rest dropped
        {{-1.0, 0.0}, {0, 0}},                     // a clock going backwards adds nothing
    };
    for (const Case& c : cases) {
        // A fresh stepper for each row, since the remainder carries over between calls.
        FixedStepper stepper;
        for (size_t i = 0; i < c.elapsed.size(); ++i)
            EXPECT_EQ(stepper.Advance(c.elapsed[i]), c.steps[i]) << i;
    }
}

TEST(FrameStats, SummarisesFrameTimesAndDrawCalls) {
    FrameStats stats;
    // Two slow frames in a hundred put the 99th percentile at 50 ms and leave the median at 10.
    // Odd frames make 4 draw calls and even ones 6, for an average of 5.
    for (int i = 1; i <= 100; ++i) stats.AddFrame(i <= 98 ? 10.0 : 50.0, i % 2 ? 4 : 6);
    stats.SetStartup(123.4);
    const auto json = stats.ToJson(42.0);
    EXPECT_DOUBLE_EQ(json["frame_ms_p50"].get<double>(), 10.0);
    EXPECT_DOUBLE_EQ(json["frame_ms_p99"].get<double>(), 50.0);
    EXPECT_DOUBLE_EQ(json["draw_calls_avg"].get<double>(), 5.0);
    // The rate is frames over total time, 100000 / 1080 = 92.6. Averaging each frame's own rate
    // would give 98.4 and hide the slow ones.
    EXPECT_NEAR(json["fps_avg"].get<double>(), 100.0 * 1000.0 / (98 * 10 + 2 * 50), 0.01);
    EXPECT_DOUBLE_EQ(json["startup_ms"].get<double>(), 123.4);
    EXPECT_DOUBLE_EQ(json["rss_mb"].get<double>(), 42.0);
    EXPECT_EQ(FrameStats().ToJson(0)["fps_avg"], 0.0);  // no frames: zeros, not a division by zero
    EXPECT_GT(FrameStats::PeakResidentMb(), 0.0);
}

TEST(PointerMapping, ScalesWindowPixelsToTheReferenceWidthWithTheOriginBottomLeft) {
    // A 540 wide window scales by 1080 / 540 = 2. The window's y counts down from the top, so it
    // is turned over first: (960 - 0) * 2 = 1920.
    const Vec2 middleTop = PointerMapping::ToFinger(270, 0, 540, 960);
    EXPECT_FLOAT_EQ(middleTop.x, 540.0f);
    EXPECT_FLOAT_EQ(middleTop.y, 1920.0f);
    const Vec2 corner = PointerMapping::ToFinger(0, 960, 540, 960);
    EXPECT_FLOAT_EQ(corner.x, 0.0f);
    EXPECT_FLOAT_EQ(corner.y, 0.0f);
    const Vec2 screen = PointerMapping::ScreenSize(720, 1280);
    EXPECT_FLOAT_EQ(screen.x, 1080.0f);
    EXPECT_FLOAT_EQ(screen.y, 1920.0f);
}

TEST(PlayCommand, WindowSizeComesFromSizeOrWidthAndHeight) {
    struct Case {
        std::optional<std::string> size;
        std::optional<int> width, height;
        int w, h;
        bool ok;
    };
    // With nothing given the window is 540 x 960. An explicit width or height replaces that part
    // of the size text, as 600 replaces 720 here. Malformed text is refused, and so are sides that
    // are too small or too large.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 540, 960, true},
        {"720x1280", std::nullopt, std::nullopt, 720, 1280, true},
        {"720X1280", 600, std::nullopt, 600, 1280, true},
        {"720x", std::nullopt, std::nullopt, 0, 0, false},
        {"720x1280x3", std::nullopt, std::nullopt, 0, 0, false},
        {std::nullopt, 20, std::nullopt, 0, 0, false},
        {std::nullopt, std::nullopt, 100000, 0, 0, false},
    };
    for (const Case& c : cases) {
        PlayArgs args;
        args.size = c.size;
        args.width = c.width;
        args.height = c.height;
        const WindowSize got = ResolveWindowSize(args);
        EXPECT_EQ(got.error.empty(), c.ok) << c.size.value_or("-") << " " << got.error;
        // A refused size is known by its error text alone, so width and height are compared only
        // on success.
        if (c.ok) {
            EXPECT_EQ(got.width, c.w);
            EXPECT_EQ(got.height, c.h);
        }
    }
}

}  // namespace
}  // namespace fr
