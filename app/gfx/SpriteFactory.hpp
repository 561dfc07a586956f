#pragma once
// Pictures for the widget toolkit's sprite names, drawn in code: the game ships no image files.
// Icons are white shapes with grey shading so the widget's colour tints them ("coin" comes out
// gold with a gold tint); flags ("Flag/<country>") are three coloured bands chosen from the
// country code. Panel shapes for 9-slicing are white with anti-aliased corners: "ui/rounded"
// (24-pixel corners), "ui/button" (the same, shaded top to bottom with a darker bottom lip),
// "ui/pill" (fully round ends) and "ui/circle"; "ui/placeholder" is a grey picture frame with a
// sun and a mountain, drawn while a runtime picture loads or when it fails. Any other name is a
// plain white square, which draws as the widget's flat colour.
#include <cstdint>
#include <string_view>
#include <vector>

namespace fr {

struct SpritePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first
};

class SpriteFactory {
  public:
    static constexpr int kSize = 64;
    static SpritePixels Make(std::string_view name);
};

}  // namespace fr
