#pragma once
// A flat or textured rectangle filling its widget. A horizontal fill amount below 1 cuts the
// picture from the right (progress bars, fuel gauges). A sliced image (9-slice) keeps its
// texture's corners at a fixed size on screen and stretches only the edges and the middle, so one
// small rounded texture serves panels and buttons of any size.
#include <cstdint>
#include <string>

#include "engine/math/Color.hpp"

namespace fr {

// Four per-side amounts.
struct UiBorder {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool any() const { return left > 0 || right > 0 || top > 0 || bottom > 0; }
};

class Image {
  public:
    Color color = Color::white;
    // Texture by name ("logo_en"); empty draws a flat colour. The canvas turns names into ids.
    std::string sprite;
    // 1 draws the whole image; 0.25 the left quarter. Clamped to [0, 1] when drawn.
    float fillAmount = 1.0f;
    bool fillHorizontal = false;  // false: fillAmount is ignored
    // Whether the pointer can hit this image (off for decorations over buttons).
    bool raycastTarget = true;

    // 9-slice: the texture's border as fractions of its size per side (0..0.5; a 64-pixel texture
    // with 24-pixel corners has 0.375) and the size those borders take on screen, in canvas units.
    // Sliced when a sprite is set and any screen border is above 0. When the rect is smaller than
    // two borders, both shrink in proportion.
    UiBorder sliceUv;
    UiBorder sliceBorder;
    bool sliced() const { return !sprite.empty() && sliceBorder.any(); }
};

}  // namespace fr
