// A widget's 3D preview: the orbiting camera looks straight at its target from the asked distance,
// and the widget's rectangle (top-left based, clipped) becomes the right GL box.
#include <gtest/gtest.h>

#include "app/gfx/CameraMatrices.hpp"
#include "app/gfx/PreviewCamera.hpp"

namespace fr {
namespace {

// Two table-driven tests feed hand-worked rows into a UiSceneView and check what PreviewCamera
// makes of it. The first turns angles and distance into a camera, compares its position through
// the tolerant helper here, then runs the target back through the view matrix so that the rotation
// is checked too. The second turns rect and clip into whole pixels counted from the window's
// bottom edge.
void ExpectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(PreviewCamera, OrbitsTheTargetAtTheAskedDistance) {
    struct Case {
        const char* name;
        float yaw, pitch;
        Vec3 position;  // for target (0, 1, 0), distance 5
    };
    // Yaw 0 puts the camera on the +z side of the target. Pitch 30 lifts it by 5 * sin 30 = 2.5
    // and draws it in to 5 * cos 30 = 4.33 along z, so the distance stays 5.
    const Case cases[] = {
        {"front", 0, 0, {0, 1, 5}},
        {"swung to +x", 90, 0, {5, 1, 0}},
        {"behind", 180, 0, {0, 1, -5}},
        {"from above", 0, 30, {0, 1 + 2.5f, 5 * 0.8660254f}},
    };
    for (const Case& c : cases) {
        UiSceneView view;
        view.target = {0, 1, 0};
        view.distance = 5;
        view.yawDeg = c.yaw;
        view.pitchDeg = c.pitch;
        view.fovDeg = 30;
        const Camera camera = PreviewCamera::Orbit(view);
        ExpectNear(camera.position, c.position, c.name);
        // In view space the target lies straight ahead, at the distance.
        ExpectNear(CameraMatrices::View(camera.position, camera.rotation).MultiplyPoint(view.target),
                   {0, 0, 5}, c.name);
        EXPECT_FLOAT_EQ(camera.fieldOfView, 30.0f) << c.name;
        EXPECT_LT(camera.nearClip, 5.0f) << c.name;
        EXPECT_GT(camera.farClip, 10.0f) << c.name;
    }
}

TEST(PreviewCamera, TheVisibleBoxIsTheRectInsideItsClipAndTheWindow) {
    struct Case {
        const char* name;
        UiRect rect, clip;
        PixelBox box;  // in a 300 x 200 window
    };
    const UiRect all{0, 0, 1e9f, 1e9f};
    // GL y is the window height minus the rect's bottom edge: 200 - (20 + 50) = 130. Fractional
    // edges round outward, so 10.5 to 109.5 becomes 10 to 110, which is 100 wide.
    const Case cases[] = {
        {"whole", {10, 20, 100, 50}, all, {10, 130, 100, 50}},
        {"fractions widen", {10.5f, 20.5f, 99, 49}, all, {10, 130, 100, 50}},
        {"clipped on the right", {10, 20, 100, 50}, {0, 0, 60, 200}, {10, 130, 50, 50}},
        {"clipped at the top", {10, 20, 100, 50}, {0, 40, 300, 200}, {10, 130, 100, 30}},
        {"past the window", {250, 180, 100, 50}, all, {250, 0, 50, 20}},
        {"clipped away", {10, 20, 100, 50}, {200, 0, 50, 50}, {}},
        {"off the window", {400, 20, 100, 50}, all, {}},
    };
    for (const Case& c : cases) {
        UiSceneView view;
        view.rect = c.rect;
        view.clip = c.clip;
        const PixelBox got = PreviewCamera::Visible(view, 300, 200);
        // Where nothing is visible only emptiness is compared; the position of such a box is left
        // open.
        if (c.box.empty()) {
            EXPECT_TRUE(got.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(got.x, c.box.x) << c.name;
        EXPECT_EQ(got.y, c.box.y) << c.name;
        EXPECT_EQ(got.w, c.box.w) << c.name;
        EXPECT_EQ(got.h, c.box.h) << c.name;
    }
}

}  // namespace
}  // namespace fr
