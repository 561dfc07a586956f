/*
 * Builds small widget trees, lets the canvas turn them into a draw list and compares the quads and
 * scene views with figures worked out by hand. The expected numbers rest on a 1080x1920 canvas
 * whose centre is (540, 960): anchored positions count from there with y upwards, while screen
 * rectangles start at the top left with y downwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Node.hpp"
#include "ui/Canvas.hpp"
#include "ui/render/DrawList.hpp"

namespace fr {
namespace {

// Uses EXPECT throughout, so one wrong quad reports all its differing sides and the loop goes on.
void ExpectRect(const UiRect& got, const UiRect& want, const char* what, int i) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what << " quad " << i;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what << " quad " << i;
    EXPECT_NEAR(got.w, want.w, 1e-3f) << what << " quad " << i;
    EXPECT_NEAR(got.h, want.h, 1e-3f) << what << " quad " << i;
}

TEST(UiDrawList, SlicedImagesKeepTheirCornersAndHonourFillAndClip) {
    struct Piece {
        UiRect rect, uv;
    };
    // A 200x100 panel centred on (540, 960) starts at (440, 910), and its 24-pixel borders leave
    // 152x52 for the middle. At 40x30 the borders need 48 each way, so they shrink to 24*40/48 =
    // 20 and 24*30/48 = 15, and the empty middle yields no quads. Half filled, the panel ends at x
    // = 540: the middle column keeps 76 of 152 pixels and half its uv width, 0.125, while the
    // right column, starting at 616, is gone.
    struct Case {
        const char* what;
        Vec2 size;
        float fill;                 // 1: no fill
        std::vector<Piece> pieces;  // row by row from the top-left
    } cases[] = {
        {"nine pieces",
         {200, 100},
         1,
         {{{440, 910, 24, 24}, {0, 0, 0.375f, 0.375f}},
          {{464, 910, 152, 24}, {0.375f, 0, 0.25f, 0.375f}},
          {{616, 910, 24, 24}, {0.625f, 0, 0.375f, 0.375f}},
          {{440, 934, 24, 52}, {0, 0.375f, 0.375f, 0.25f}},
          {{464, 934, 152, 52}, {0.375f, 0.375f, 0.25f, 0.25f}},
          {{616, 934, 24, 52}, {0.625f, 0.375f, 0.375f, 0.25f}},
          {{440, 986, 24, 24}, {0, 0.625f, 0.375f, 0.375f}},
          {{464, 986, 152, 24}, {0.375f, 0.625f, 0.25f, 0.375f}},
          {{616, 986, 24, 24}, {0.625f, 0.625f, 0.375f, 0.375f}}}},
        {"smaller than its borders: corners only, shrunk in proportion",
         {40, 30},
         1,
         {{{520, 945, 20, 15}, {0, 0, 0.375f, 0.375f}},
          {{540, 945, 20, 15}, {0.625f, 0, 0.375f, 0.375f}},
          {{520, 960, 20, 15}, {0, 0.625f, 0.375f, 0.375f}},
          {{540, 960, 20, 15}, {0.625f, 0.625f, 0.375f, 0.375f}}}},
        {"half filled: the middle column is cut, the right one dropped",
         {200, 100},
         0.5f,
         {{{440, 910, 24, 24}, {0, 0, 0.375f, 0.375f}},
          {{464, 910, 76, 24}, {0.375f, 0, 0.125f, 0.375f}},
          {{440, 934, 24, 52}, {0, 0.375f, 0.375f, 0.25f}},
          {{464, 934, 76, 52}, {0.375f, 0.375f, 0.125f, 0.25f}},
          {{440, 986, 24, 24}, {0, 0.625f, 0.375f, 0.375f}},
          {{464, 986, 76, 24}, {0.375f, 0.625f, 0.125f, 0.375f}}}},
    };
    for (const auto& c : cases) {
        Log log;
        Canvas canvas(log);
        // The clip box must add no quad of its own, because the size check below counts just the
        // panel's pieces.
        Widget& clip = test::Box(test::Page(canvas, "Page"), "Clip", {0, 0}, {300, 300}, false);
        clip.AddMask();
        Image& image = test::Box(clip, "Panel", {0, 0}, c.size).AddImage();
        image.sprite = "ui/rounded";
        image.sliceUv = {0.375f, 0.375f, 0.375f, 0.375f};
        image.sliceBorder = {24, 24, 24, 24};
        image.fillHorizontal = c.fill < 1;
        image.fillAmount = c.fill;
        DrawList list;
        canvas.BuildDrawList(list);
        // Stops the test on a wrong count, since the loop indexes both lists together.
        ASSERT_EQ(list.quads.size(), c.pieces.size()) << c.what;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            const UiQuad& q = list.quads[i];
            ExpectRect(q.rect, c.pieces[i].rect, c.what, static_cast<int>(i));
            ExpectRect(q.uv, c.pieces[i].uv, c.what, static_cast<int>(i));
            EXPECT_EQ(q.texture, UiTexture::image);
            // Image ids start at 1, hence the subtraction.
            EXPECT_EQ((*list.images)[q.imageId - 1], "ui/rounded");
            ExpectRect(q.clip, {390, 810, 300, 300}, c.what, static_cast<int>(i));
        }
    }
}

TEST(UiDrawList, SceneViewsAreListedInDrawingOrder) {
    Log log;
    Canvas canvas(log);
    Widget& page = test::Page(canvas, "Shop");
    test::Box(page, "Background", {0, 0}, {1080, 1920});
    Widget& preview = test::Box(page, "Preview", {0, 300}, {800, 600});
    test::Box(page, "Price", {0, -500}, {300, 100});
    Node bike("Bike");
    SceneView& view = preview.AddSceneView();
    // Yaw and distance are set here, while pitch and field of view are left alone, so the checks
    // for 12 and 30 below cover the defaults.
    view.yawDeg = 200;
    view.distance = 3;

    DrawList list;
    canvas.BuildDrawList(list);
    EXPECT_TRUE(list.views.empty()) << "no subject, nothing to show";

    view.subject = &bike;
    // A build that appended to the old list would show two views and six quads in the second
    // round.
    for (int frame = 0; frame < 2; ++frame) {  // each build starts the list over
        canvas.BuildDrawList(list);
        ASSERT_EQ(list.views.size(), 1u);
        const UiSceneView& v = list.views[0];
        EXPECT_EQ(v.subject, &bike);
        // The preview is centred 300 above the middle, at y = 660; half its height less gives 360,
        // and 540 - 400 gives x = 140. Without a mask its clip is the whole canvas.
        ExpectRect(v.rect, {140, 360, 800, 600}, "view", 0);
        ExpectRect(v.clip, {0, 0, 1080, 1920}, "view clip", 0);
        EXPECT_EQ(v.quadIndex, 2u) << "after the background and the preview's own image, before the price";
        EXPECT_EQ(list.quads.size(), 3u);
        EXPECT_EQ(v.yawDeg, 200);
        EXPECT_EQ(v.distance, 3);
        EXPECT_EQ(v.pitchDeg, 12);
        EXPECT_EQ(v.fovDeg, 30);
    }

    struct Hidden {
        const char* what;
        void (*apply)(Widget&);
    } hidden[] = {
        {"inactive", [](Widget& w) { w.SetActive(false); }},
        {"fully transparent", [](Widget& w) { w.alpha = 0; }},
        {"off screen",
         [](Widget& w) {
             // Puts the left edge at 540 + 3000 - 400 = 3140, well past the canvas width of 1080.
             w.rect.anchoredPosition = {3000, 0};
         }},
    };
    for (const auto& h : hidden) {
        // Cloned while the preview is active, then the preview is hidden so that just the copy
        // could produce a view. The end of the loop undoes both for the next case.
        Widget& copy = *page.AddChild(preview.Clone());
        preview.SetActive(false);
        h.apply(copy);
        canvas.BuildDrawList(list);
        EXPECT_TRUE(list.views.empty()) << h.what;
        page.DestroyChild(&copy);
        preview.SetActive(true);
    }
}

}  // namespace
}  // namespace fr
