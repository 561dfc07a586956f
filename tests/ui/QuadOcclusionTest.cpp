// Quads wholly under a later opaque quad are left out; everything else still draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/render/QuadOcclusion.hpp"

namespace fr {
namespace {

// Only the rectangle and rotation are set. The tests below rely on the other defaults giving a
// flat, opaque quad that no clip cuts down.
UiQuad Quad(float x, float y, float w, float h, float rotation = 0) {
    UiQuad q;
    q.rect = {x, y, w, h};
    q.rotation = rotation;
    return q;
}

// A cover counts one pixel less on each side: from (100,100) 300x400 that leaves x 101 to 399 and
// y 101 to 499, which the third case fills exactly. The small rotated quad has a diagonal of about
// 71, so at any angle it stays clear of the edges.
TEST(QuadOcclusion, OnlyQuadsWhollyInsideALaterOpaqueQuadAreHidden) {
    // The cover: a photo at (100,100) 300x400, opaque, drawn after the quads below.
    struct Case {
        const char* what;
        UiQuad quad;
        bool hidden;
    };
    const Case cases[] = {
        {"well inside", Quad(120, 120, 200, 200), true},
        {"flush with the cover's edge: a rounded clip may leave a pixel", Quad(100, 120, 50, 50), false},
        {"a pixel in from the edge", Quad(101, 101, 298, 398), true},
        {"sticking out", Quad(300, 300, 150, 50), false},
        {"rotated, its corners reach out", Quad(110, 110, 280, 280, 45), false},
        {"rotated but small enough", Quad(200, 200, 50, 50, 30), true},
    };
    for (const Case& c : cases) {
        UiQuad cover = Quad(100, 100, 300, 400);
        std::vector<UiQuad> quads = {c.quad, cover};
        std::vector<uint8_t> hidden;
        // The second argument has one flag per quad, non-zero for opaque. The result starts empty
        // here and must come back with one entry per quad, as the checks index it.
        QuadOcclusion::Mark(quads, {0, 1}, 540, 960, hidden);
        EXPECT_EQ(hidden[0] != 0, c.hidden) << c.what;
        EXPECT_EQ(hidden[1], 0) << c.what;
    }
}

// The same result vector goes through every call, so Mark must overwrite old entries: the {1, 1,
// 0} of the first call may not leak into the second.
TEST(QuadOcclusion, OrderOpacityAndTheCoversOwnClipDecide) {
    const UiQuad inner = Quad(50, 50, 100, 100);
    const UiQuad cover = Quad(0, 0, 540, 960);
    std::vector<uint8_t> hidden;
    // A full-screen mask hides what lies under it, to the screen's edges.
    QuadOcclusion::Mark({inner, Quad(0, 0, 540, 960), cover}, {0, 0, 1}, 540, 960, hidden);
    // The middle quad is flush with the cover, which on its own would keep it visible. Here the
    // shared edges are those of the screen, where the one-pixel margin does not apply.
    EXPECT_EQ(hidden, (std::vector<uint8_t>{1, 1, 0}));
    // Drawn before the cover is hidden; drawn after it, not.
    QuadOcclusion::Mark({cover, inner}, {1, 0}, 540, 960, hidden);
    EXPECT_EQ(hidden, (std::vector<uint8_t>{0, 0}));
    // A see-through cover hides nothing.
    QuadOcclusion::Mark({inner, cover}, {0, 0}, 540, 960, hidden);
    EXPECT_EQ(hidden, (std::vector<uint8_t>{0, 0}));
    // A cover cut down by its clip only covers the clipped part.
    UiQuad clipped = cover;
    // The cover now reaches down to y = 100. inner runs from 50 to 150 and sticks out, while the
    // 50x50 quad ends at 60 and is hidden.
    clipped.clip = {0, 0, 540, 100};
    QuadOcclusion::Mark({inner, Quad(10, 10, 50, 50), clipped}, {0, 0, 1}, 540, 960, hidden);
    EXPECT_EQ(hidden, (std::vector<uint8_t>{0, 1, 0}));
    // A rotated cover hides nothing.
    QuadOcclusion::Mark({inner, Quad(0, 0, 540, 960, 10)}, {0, 1}, 540, 960, hidden);
    EXPECT_EQ(hidden, (std::vector<uint8_t>{0, 0}));
}

// The hole is the overlap with the cover less its one-pixel margin. For the panel, x 250 to 540
// meets 101 to 399 and gives 149, and y 0 to 300 meets 101 to 499 and gives 199. The last case
// overlaps by 9x9 = 81 pixels, far below the 64 * 64 passed to Holes, and gets none.
TEST(QuadOcclusion, AFlatQuadUnderALaterOpaqueOneGetsAHoleWhereItIsPaintedOver) {
    // A full-screen dimming layer, then a photo (opaque) at (100,100) 300x400.
    const UiQuad photo = Quad(100, 100, 300, 400);
    UiQuad picture = Quad(0, 0, 540, 960);
    picture.texture = UiTexture::image;
    struct Case {
        const char* what;
        UiQuad quad;
        uint8_t coverOpaque;
        UiRect hole;  // w = 0: none
    };
    const Case cases[] = {
        {"a dimming layer: the photo less a pixel each side", Quad(0, 0, 540, 960), 1, {101, 101, 298, 398}},
        {"a panel half under the photo: the part under it", Quad(250, 0, 290, 300), 1, {250, 101, 149, 199}},
        {"a see-through cover makes none", Quad(0, 0, 540, 960), 0, {0, 0, 0, 0}},
        {"a picture keeps its pixels", picture, 1, {0, 0, 0, 0}},
        {"a rotated quad keeps its pixels", Quad(0, 0, 540, 960, 3), 1, {0, 0, 0, 0}},
        {"too little covered to pay", Quad(390, 490, 150, 150), 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> hidden(2, 0);
        std::vector<UiRect> holes;
        QuadOcclusion::Holes({c.quad, photo}, {0, c.coverOpaque}, hidden, 540, 960, 64 * 64, holes);
        // Fatal, because the lines below index both entries.
        ASSERT_EQ(holes.size(), 2u);
        EXPECT_EQ(holes[1].w, 0) << c.what << ": the cover itself";
        EXPECT_FLOAT_EQ(holes[0].w, c.hole.w) << c.what;
        // A width of 0 stands for no hole, so the other fields have nothing to say.
        if (c.hole.w <= 0) continue;
        EXPECT_FLOAT_EQ(holes[0].x, c.hole.x) << c.what;
        EXPECT_FLOAT_EQ(holes[0].y, c.hole.y) << c.what;
        EXPECT_FLOAT_EQ(holes[0].h, c.hole.h) << c.what;
    }
    // A cover drawn first, or a quad already hidden, makes none either.
    std::vector<UiRect> holes;
    QuadOcclusion::Holes({photo, Quad(0, 0, 540, 960)}, {1, 0}, {0, 0}, 540, 960, 64 * 64, holes);
    EXPECT_EQ(holes[1].w, 0);
    QuadOcclusion::Holes({Quad(0, 0, 540, 960), photo}, {0, 1}, {1, 0}, 540, 960, 64 * 64, holes);
    EXPECT_EQ(holes[0].w, 0);
}

TEST(QuadOcclusion, TheQuadLessItsHoleIsTiledWithoutGapsOrOverlaps) {
    const UiRect rect{0, 0, 540, 960};
    // One hole inside the rectangle, one across its full width at the top, one that leaves
    // nothing, and one in the bottom right corner. They need different numbers of pieces, at most
    // the four the array can hold.
    const UiRect holes[] = {{101, 101, 298, 398}, {0, 0, 540, 100}, {0, 0, 540, 960}, {200, 500, 340, 460}};
    for (const UiRect& hole : holes) {
        UiRect pieces[4];
        const int n = QuadOcclusion::Around(rect, hole, pieces);
        // Every pixel centre lies in exactly one of the hole and the pieces.
        for (float y = 0.5f; y < 960; y += 7)
            for (float x = 0.5f; x < 540; x += 7) {
                // Half-open on the right and bottom, so a point on an edge shared by two pieces
                // would count for one of them.
                auto in = [x, y](const UiRect& r) {
                    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                };
                // A sum of 0 means a gap and 2 or more an overlap. Sampling every seventh pixel
                // gives 78 x 138 points for each hole.
                int inside = in(hole) ? 1 : 0;
                for (int i = 0; i < n; ++i) inside += in(pieces[i]) ? 1 : 0;
                ASSERT_EQ(inside, 1) << x << "," << y << " with a hole at " << hole.x << "," << hole.y;
            }
    }
}

TEST(QuadOcclusion, OnlyAnOpaqueFlatQuadOverTheWholeScreenCoversIt) {
    struct Case {
        const char* what;
        UiQuad quad;
        bool covers;
    };
    UiQuad fading = Quad(0, 0, 540, 960);
    fading.color = Color::black.WithAlpha(0.99f);
    UiQuad picture = Quad(0, 0, 540, 960);
    picture.texture = UiTexture::image;
    UiQuad clipped = Quad(0, 0, 540, 960);
    // Half a pixel short at the bottom is enough to leave part of the last row uncovered.
    clipped.clip = {0, 0, 540, 959.5f};
    const Case cases[] = {
        {"a full-screen mask", Quad(0, 0, 540, 960), true},
        {"reaching past the edges", Quad(-10, -10, 600, 1000), true},
        {"a pixel short", Quad(1, 0, 539, 960), false},
        {"fading", fading, false},
        {"a picture, which may have see-through pixels", picture, false},
        {"cut short by its clip", clipped, false},
        {"rotated", Quad(-100, -100, 740, 1160, 5), false},
    };
    // A small quad goes first, so the cover has to be found later in the list as well.
    for (const Case& c : cases)
        EXPECT_EQ(QuadOcclusion::CoversScreen({Quad(10, 10, 20, 20), c.quad}, 540, 960), c.covers) << c.what;
    // With nothing drawn, nothing covers the screen.
    EXPECT_FALSE(QuadOcclusion::CoversScreen({}, 540, 960));
}

}  // namespace
}  // namespace fr
