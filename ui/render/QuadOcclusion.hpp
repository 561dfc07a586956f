#pragma once
// Quads that cannot be seen: wholly inside a later opaque quad, which paints over every pixel they
// would have drawn whatever lies between them. A page's photo over its white frame, an opaque
// transition mask over the whole menu: the covered quads are left out instead of shaded and
// painted over, which on a software rasteriser is the cost of every covered pixel.
#include <cstdint>
#include <vector>

#include "ui/render/DrawList.hpp"

namespace fr {

class QuadOcclusion {
  public:
    // Marks hidden[i] (sized to the quads) for every quad whose screen bounds lie inside the bounds
    // of a later quad marked in `opaque`, less a pixel on each side within the `width` x `height`
    // screen (a clip rectangle's pixels are rounded). Only unrotated opaque quads hide others; the
    // caller says which quads are opaque (a flat colour or a picture without see-through pixels, at
    // full alpha).
    static void Mark(const std::vector<UiQuad>& quads, const std::vector<uint8_t>& opaque, float width,
                     float height, std::vector<uint8_t>& hidden);
};

}  // namespace fr
