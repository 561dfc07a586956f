// Quads wholly under a later opaque quad are left out; everything else still draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/render/QuadOcclusion.hpp"

namespace fr {
namespace {

UiQuad Quad(float x, float y, float w, float h, float rotation = 0) {
    UiQuad q;
    q.rect = {x, y, w, h};
    q.rotation = rotation;
    return q;
}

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
        QuadOcclusion::Mark(quads, {0, 1}, 540, 960, hidden);
        EXPECT_EQ(hidden[0] != 0, c.hidden) << c.what;
        EXPECT_EQ(hidden[1], 0) << c.what;
    }
}

TEST(QuadOcclusion, OrderOpacityAndTheCoversOwnClipDecide) {
    const UiQuad inner = Quad(50, 50, 100, 100);
    const UiQuad cover = Quad(0, 0, 540, 960);
    std::vector<uint8_t> hidden;
    // A full-screen mask hides what lies under it, to the screen's edges.
    QuadOcclusion::Mark({inner, Quad(0, 0, 540, 960), cover}, {0, 0, 1}, 540, 960, hidden);
    EXPECT_EQ(hidden, (std::vector<uint8_t>{1, 1, 0}));
    // Drawn before the cover is hidden; drawn after it, not.
    QuadOcclusion::Mark({cover, inner}, {1, 0}, 540, 960, hidden);
    EXPECT_EQ(hidden, (std::vector<uint8_t>{0, 0}));
    // A see-through cover hides nothing.
    QuadOcclusion::Mark({inner, cover}, {0, 0}, 540, 960, hidden);
    EXPECT_EQ(hidden, (std::vector<uint8_t>{0, 0}));
    // A cover cut down by its clip only covers the clipped part.
    UiQuad clipped = cover;
    clipped.clip = {0, 0, 540, 100};
    QuadOcclusion::Mark({inner, Quad(10, 10, 50, 50), clipped}, {0, 0, 1}, 540, 960, hidden);
    EXPECT_EQ(hidden, (std::vector<uint8_t>{0, 1, 0}));
    // A rotated cover hides nothing.
    QuadOcclusion::Mark({inner, Quad(0, 0, 540, 960, 10)}, {0, 1}, 540, 960, hidden);
    EXPECT_EQ(hidden, (std::vector<uint8_t>{0, 0}));
}

}  // namespace
}  // namespace fr
