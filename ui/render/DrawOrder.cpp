/*
 * Orders one run of quads by layer, then batch, then list index. Bounds gives the screen area each
 * quad can touch; Append walks the run in list order, raising a quad's layer from the overlapping
 * quads before it, and the sort then reads those layers. Scratch arrays count from the run's
 * start, while `quads` and `batch` are indexed by the full list.
 */
#include "ui/render/DrawOrder.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace fr {

namespace {

// Strict comparisons: quads that only share an edge, such as x 0 to 10 and 10 to 20, do not
// overlap and may swap places.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

UiRect DrawOrder::Bounds(const UiQuad& q) {
    UiRect r = q.rect;
    if (q.rotation != 0) {
        const float angle = q.rotation * 3.14159265f / 180.0f;
        const float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
        const float w = q.rect.w * c + q.rect.h * s, h = q.rect.w * s + q.rect.h * c;
        // The box of the turned quad keeps its centre: 100x20 turned by 90 degrees becomes 20x100,
        // moved 40 right and 40 up.
        r = {q.rect.x + (q.rect.w - w) * 0.5f, q.rect.y + (q.rect.h - h) * 0.5f, w, h};
    }
    const float x0 = std::max(r.x, q.clip.x), y0 = std::max(r.y, q.clip.y);
    const float x1 = std::min(r.x + r.w, q.clip.x + q.clip.w), y1 = std::min(r.y + r.h, q.clip.y + q.clip.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawOrder::Append(const std::vector<UiQuad>& quads, const std::vector<uint32_t>& batch, size_t begin,
                       size_t end, std::vector<uint32_t>& order) {
    Scratch scratch;
    Append(quads, batch, begin, end, order, scratch);
}

void DrawOrder::Append(const std::vector<UiQuad>& quads, const std::vector<uint32_t>& batch, size_t begin,
                       size_t end, std::vector<uint32_t>& order, Scratch& scratch) {
    end = std::min({end, quads.size(), batch.size()});
    if (begin >= end) return;
    const size_t first = order.size();
    order.resize(first + (end - begin));
    std::iota(order.begin() + static_cast<std::ptrdiff_t>(first), order.end(), static_cast<uint32_t>(begin));
    // The indices are already appended in list order, so stopping here still leaves a complete
    // order.
    if (end - begin > kMaxRun) return;
    std::vector<UiRect>& bounds = scratch.bounds;
    std::vector<uint32_t>& layer = scratch.layer;
    bounds.assign(end - begin, UiRect{});
    layer.assign(end - begin, 0);
    for (size_t i = begin; i < end; ++i) {
        const size_t a = i - begin;
        bounds[a] = Bounds(quads[i]);
        if (bounds[a].w <= 0 || bounds[a].h <= 0) continue;  // draws nothing: anywhere will do
        uint32_t level = 0;
        for (size_t b = 0; b < a; ++b) {
            if (!Overlap(bounds[a], bounds[b])) continue;
            // Two separate buttons of batch 1 get layer 0 and their labels of batch 2 layer 1, so
            // both buttons sort before both labels.
            level = std::max(level, layer[b] + (batch[begin + b] != batch[i] ? 1u : 0u));
        }
        layer[a] = level;
    }
    // The index breaks ties, so an in-place sort keeps list order within a batch as a stable sort
    // would, without the stable sort's buffer every frame.
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(first), order.end(), [&](uint32_t x, uint32_t y) {
        const uint32_t lx = layer[x - begin], ly = layer[y - begin];
        if (lx != ly) return lx < ly;
        if (batch[x] != batch[y]) return batch[x] < batch[y];
        return x < y;
    });
}

}  // namespace fr
