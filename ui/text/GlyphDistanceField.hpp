#pragma once
// Turns a glyph's coverage bitmap into the atlas's two-channel texels: coverage as it is, and how
// far each pixel lies outside the glyph's edge, over the bitmap and a padding around it. Outlines
// and drop shadows are drawn from the distance channel by the glyph's own quad, so outlined text
// costs one pass instead of a copy of every glyph per outline direction.
//
// The distance is found in two sweeps that hand each pixel its nearest covered pixel (dead
// reckoning); a partly covered pixel puts the edge inside itself by its coverage, which keeps the
// outline's edge at sub-pixel precision without rasterising the outline again at a higher size.
#include <cstdint>
#include <vector>

namespace fr {

class GlyphDistanceField {
  public:
    // `coverage` is w x h (row stride w). Returns (w + 2 pad) x (h + 2 pad) texels, two bytes each
    // (coverage, distance), the bitmap centred; the distance byte is 255 on or inside the edge and
    // falls to 0 at `range` pixels out.
    static std::vector<uint8_t> Build(const uint8_t* coverage, int w, int h, int pad, float range);
};

}  // namespace fr
