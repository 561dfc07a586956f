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
    // The part of each flat colour quad that a later opaque quad paints over, where it is at least
    // `minArea` pixels: holes[i] is quad i's rect cut to the largest such cover's surely painted
    // bounds (as Mark judges them), or empty (w = 0). Only unrotated, unhidden flat quads get one:
    // they can be drawn around the hole (Around) with every pixel that stays in sight the same.
    // A full-screen dimming layer under a photo thus shades only the dim pixels round the photo.
    static void Holes(const std::vector<UiQuad>& quads, const std::vector<uint8_t>& opaque,
                      const std::vector<uint8_t>& hidden, float width, float height, float minArea,
                      std::vector<UiRect>& holes);
    // `rect` less `hole` (which lies inside it) as up to four rects, bands above and below the hole
    // and pieces beside it, meeting edge to edge; returns how many.
    static int Around(const UiRect& rect, const UiRect& hole, UiRect (&pieces)[4]);
    // Whether some quad paints every pixel of the `width` x `height` screen with a flat colour at
    // full alpha (an opaque transition mask): whatever lies behind the widgets cannot be seen.
    static bool CoversScreen(const std::vector<UiQuad>& quads, float width, float height);
};

}  // namespace fr
