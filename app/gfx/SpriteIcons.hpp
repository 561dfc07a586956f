#pragma once
// The button icons, drawn as signed-distance shapes: each pixel's coverage comes from its distance
// to the shape, so edges are anti-aliased at any size without image files. An icon is white with
// a dark rim (and dark details inside), so the widget's colour tints its face while the rim keeps
// it readable on any button.
#include <string_view>
#include <vector>

namespace fr {

// Grey level (0..1) and coverage (0..1) of one icon pixel.
struct IconPixel {
    float grey = 1;
    float alpha = 0;
};

class SpriteIcons {
  public:
    // Whether `name` ("icon/settings", "icon/shop", "icon/sign", "icon/quests", "icon/activity",
    // "icon/video", "icon/photo", "icon/close", "icon/stamina", "icon/play", "icon/back", "ui/wheel",
    // or one of ItemPictures) is one of them.
    static bool Has(std::string_view name);
    // The shop's item pictures ("item/<kind>/<variant>": bikes by style, riders by headgear, trails
    // and turbos by their mark, actions by their move), drawn like the icons in three tones so the
    // item's colour tints the face and a darker shade of it the second tone.
    static const std::vector<std::string_view>& ItemPictures();
    // The pixel at x, y in -1..1 (y up) of an icon `pixels` wide.
    static IconPixel Shade(std::string_view name, float x, float y, int pixels);
};

}  // namespace fr
