#pragma once
// Pictures for the widget toolkit's sprite names, drawn in code: the game ships no image files.
// Icons are white shapes with grey shading so the widget's colour tints them ("coin" comes out
// gold with a gold tint); flags ("Flag/<country>") are three coloured bands chosen from the
// country code. Panel shapes for 9-slicing are white with anti-aliased corners: "ui/rounded"
// (24-pixel corners), "ui/button" (the same, shaded top to bottom with a darker bottom lip),
// "ui/pill" (fully round ends), "ui/circle" and "ui/tile" (small corners, lit like a spotlight from
// its middle: the shop cells' backdrop); "ui/placeholder" is a grey picture frame with a
// sun and a mountain, drawn while a runtime picture loads or when it fails. Any other name is a
// plain white square, which draws as the widget's flat colour. "ui/panel" is the rounded shape
// with a light rim and a soft shadow round it, "ui/roundButton" a shaded circle with a lip, and
// the button icons ("icon/...", see SpriteIcons) white with a dark rim.
//
// The atlas: every fixed sprite (all but flags and pictures) drawn once into one texture, so the
// interface draws from a single texture in a few calls. Each cell has a two-pixel gutter copied
// from its edge, so filtering at a cell's border never picks up a neighbour.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/render/DrawList.hpp"

namespace fr {

struct SpritePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first
};

struct SpriteAtlas {
    SpritePixels pixels;
    std::map<std::string, UiRect, std::less<>> cells;  // texture coordinates (0..1) by sprite name
    // The cell of a sprite, or nullptr when the atlas does not hold it.
    const UiRect* Find(std::string_view name) const;
};

// An atlas drawn a few cells at a time, so that no single frame pays for all of it.
struct SpriteAtlasDraft {
    SpriteAtlas atlas;  // a cell is listed once its pixels are drawn
    std::vector<std::string> names;
    size_t painted = 0;  // cells drawn so far, in the order of `names`
    bool done() const { return painted >= names.size(); }
};

class SpriteFactory {
  public:
    static constexpr int kSize = 64;
    static constexpr int kGutter = 2;
    // The plain white cell, drawn for names nothing else draws.
    static constexpr const char* kWhite = "ui/white";

    static SpritePixels Make(std::string_view name);
    // The sprite drawn for an older name ("icon_coin" is "coin").
    static std::string_view Alias(std::string_view name);
    // Pictures drawn per name on a texture of their own: flags, stage badges ("MapCircleIcon/<map>",
    // "MapRectangleIcon/<map>": a little landscape coloured by the map's name) and shop icons
    // ("SkinIcon/<item>": a helmet on a disc coloured by the item), and the shop's item pictures
    // ("item/...", see SpriteIcons), drawn when the shop first shows them.
    static bool HasOwnTexture(std::string_view name);
    // The sprites the atlas holds, in cell order.
    static const std::vector<std::string>& AtlasNames();
    static SpriteAtlas BuildAtlas();
    // The shop's item pictures (SpriteIcons::ItemPictures) in an atlas of their own, for a renderer
    // that draws them from one texture built when the shop first needs one (about 20 ms of
    // drawing, too much for every start); without it each picture has its own texture.
    static SpriteAtlas BuildItemAtlas();
    static SpriteAtlas BuildAtlas(const std::vector<std::string>& names);
    // The same atlases in steps: the pixels are those BuildAtlas draws once every cell is painted.
    static SpriteAtlasDraft StartAtlas(std::vector<std::string> names);
    static SpriteAtlasDraft StartItemAtlas();
    // Draws the next `count` cells, or the ones left when fewer are.
    static void PaintCells(SpriteAtlasDraft& draft, size_t count);
};

}  // namespace fr
