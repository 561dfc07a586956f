#pragma once
// A flat or textured rectangle filling its widget. A horizontal fill amount below 1 cuts the
// picture from the right (progress bars, fuel gauges).
#include <cstdint>
#include <string>

#include "engine/math/Color.hpp"

namespace fr {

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
};

}  // namespace fr
