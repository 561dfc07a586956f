#include "ui/render/QuadOcclusion.hpp"

#include <algorithm>

#include "ui/render/DrawOrder.hpp"

namespace fr {
namespace {

struct Box {
    float x0, y0, x1, y1;
};

// What a quad surely paints: its bounds less a pixel, except where they reach past the screen.
Box Covered(const UiRect& r, float width, float height) {
    constexpr float kFar = 1e30f;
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
        for (size_t a = 0; a < b; ++a)
            if (!hidden[a] && Inside(DrawOrder::Bounds(quads[a]), cover)) hidden[a] = 1;
    }
}

}  // namespace fr
