/*
 * Finds quads, or parts of flat quads, that later opaque quads paint over, by comparing the
 * clipped bounds from DrawOrder::Bounds. Holes reads the flags that Mark writes, so Mark goes
 * first, and a hole can then be passed to Around to cut the quad into pieces. Mark and Holes
 * compare quads pairwise, so their cost can grow with the square of the list. CoversScreen works
 * alone and judges opacity from the colour itself.
 */
#include "ui/render/QuadOcclusion.hpp"

#include <algorithm>

#include "ui/render/DrawOrder.hpp"

namespace fr {
namespace {

// Edges rather than a size: with x0 at -1e30, a float sum of x0 and a width would lose the right
// edge.
struct Box {
    float x0, y0, x1, y1;
};

// What a quad surely paints: its bounds less a pixel, except where they reach past the screen.
Box Covered(const UiRect& r, float width, float height) {
    constexpr float kFar = 1e30f;
    // On a screen 800 wide, a quad from x 0 to 400 covers -1e30 to 399, so an earlier quad that
    // sticks out past the left edge can still count as inside.
    return {r.x <= 0 ? -kFar : r.x + 1, r.y <= 0 ? -kFar : r.y + 1, r.x + r.w >= width ? kFar : r.x + r.w - 1,
            r.y + r.h >= height ? kFar : r.y + r.h - 1};
}

bool Inside(const UiRect& inner, const Box& outer) {
    return inner.x >= outer.x0 && inner.y >= outer.y0 && inner.x + inner.w <= outer.x1 &&
           inner.y + inner.h <= outer.y1;
}

}  // namespace

void QuadOcclusion::Mark(const std::vector<UiQuad>& quads, const std::vector<uint8_t>& opaque, float width,
                         float height, std::vector<uint8_t>& hidden) {
    hidden.assign(quads.size(), 0);
    const size_t count = std::min(quads.size(), opaque.size());
    for (size_t b = 0; b < count; ++b) {
        if (!opaque[b] || quads[b].rotation != 0) continue;
        const UiRect bounds = DrawOrder::Bounds(quads[b]);
        if (bounds.w <= 2 || bounds.h <= 2) continue;
        const Box cover = Covered(bounds, width, height);
        // Only earlier quads are tested, since later ones are drawn on top of this one.
        for (size_t a = 0; a < b; ++a)
            if (!hidden[a] && Inside(DrawOrder::Bounds(quads[a]), cover)) hidden[a] = 1;
    }
}

void QuadOcclusion::Holes(const std::vector<UiQuad>& quads, const std::vector<uint8_t>& opaque,
                          const std::vector<uint8_t>& hidden, float width, float height, float minArea,
                          std::vector<UiRect>& holes) {
    holes.assign(quads.size(), UiRect{0, 0, 0, 0});
    const size_t count = std::min({quads.size(), opaque.size(), hidden.size()});
    for (size_t a = 0; a < count; ++a) {
        const UiQuad& q = quads[a];
        if (hidden[a] || q.texture != UiTexture::none || q.rotation != 0 || q.rect.w * q.rect.h < minArea)
            continue;
        // Starting at the minimum refuses smaller cuts; after that only a cut at least as large as
        // the best so far replaces it.
        float best = minArea;
        for (size_t b = a + 1; b < count; ++b) {
            if (!opaque[b] || quads[b].rotation != 0) continue;
            const UiRect bounds = DrawOrder::Bounds(quads[b]);
            if (bounds.w <= 2 || bounds.h <= 2) continue;
            const Box cover = Covered(bounds, width, height);
            // Cutting against the quad's own rect also brings the far-away edges of the cover back
            // to finite numbers.
            const float x0 = std::max(q.rect.x, cover.x0), y0 = std::max(q.rect.y, cover.y0);
            const float x1 = std::min(q.rect.x + q.rect.w, cover.x1);
            const float y1 = std::min(q.rect.y + q.rect.h, cover.y1);
            if (x1 <= x0 || y1 <= y0 || (x1 - x0) * (y1 - y0) < best) continue;
            best = (x1 - x0) * (y1 - y0);
            holes[a] = {x0, y0, x1 - x0, y1 - y0};
        }
    }
}

int QuadOcclusion::Around(const UiRect& rect, const UiRect& hole, UiRect (&pieces)[4]) {
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.w, y1 = rect.y + rect.h;
    // Clamping keeps the pieces inside `rect` even for an empty hole: with a zero hole, a rect at
    // 10,10 comes back whole as the band below.
    const float hx0 = std::clamp(hole.x, x0, x1), hy0 = std::clamp(hole.y, y0, y1);
    const float hx1 = std::clamp(hole.x + hole.w, hx0, x1), hy1 = std::clamp(hole.y + hole.h, hy0, y1);
    int n = 0;
    auto add = [&](float left, float top, float right, float bottom) {
        if (right > left && bottom > top) pieces[n++] = {left, top, right - left, bottom - top};
    };
    // For a 100x100 rect at 0,0 and a 40x50 hole at 20,30 the pieces are 100x30 above, 100x20
    // below, 20x50 left and 40x50 right.
    add(x0, y0, x1, hy0);    // above
    add(x0, hy1, x1, y1);    // below
    add(x0, hy0, hx0, hy1);  // left
    add(hx1, hy0, x1, hy1);  // right
    return n;
}

bool QuadOcclusion::CoversScreen(const std::vector<UiQuad>& quads, float width, float height) {
    for (const UiQuad& q : quads) {
        // One quad must cover the screen alone; two opaque halves side by side do not count.
        if (q.texture != UiTexture::none || q.color.a < 1.0f || q.rotation != 0) continue;
        const UiRect b = DrawOrder::Bounds(q);
        if (b.x <= 0 && b.y <= 0 && b.x + b.w >= width && b.y + b.h >= height) return true;
    }
    return false;
}

}  // namespace fr
