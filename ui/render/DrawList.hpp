#pragma once
// What the widget tree asks the renderer to draw, in drawing order: textured, tinted quads in
// screen pixels (origin top-left, y down), each clipped to a rectangle (masks and scroll views).
// The widget toolkit fills it; the window's renderer draws it. No drawing code lives in ui/.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

class Node;

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size, pixels
};

// Which texture a quad samples: none (a flat colour), the glyph atlas (alpha-only text), or an
// image by id (textures the renderer loaded for the toolkit).
enum class UiTexture : uint8_t { none, glyphAtlas, image };

struct UiQuad {
    UiRect rect;            // where on screen
    UiRect uv{0, 0, 1, 1};  // texture coordinates (0..1), top-left origin
    Color color = Color::white;
    UiTexture texture = UiTexture::none;
    uint32_t imageId = 0;  // with UiTexture::image
    UiRect clip{0, 0, 1e9f, 1e9f};
    float rotation = 0;  // degrees about the rect's centre, counter-clockwise
    // Glyph quads only: an outline and a drop shadow drawn with the letter by the same quad, from
    // the atlas's distance channel (the quad's rect and uv then take in the padding around the
    // letter that they cover). Both in atlas pixels; a colour with alpha 0 draws no such part.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset;  // the shadow's shift from the letter, atlas pixels, y down
};

// The glyph atlas: an 8-bit bitmap that grows as new characters are met, with one channel
// (coverage) or two (coverage, then the distance outside the glyph's edge: 255 on or inside it,
// falling to 0 at `distanceRange` atlas pixels out). `version` changes whenever its pixels change,
// so the renderer re-uploads only then.
struct UiGlyphAtlasView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    uint64_t version = 0;
    int channels = 1;
    float distanceRange = 0;
    // Rows [changedTop, changedBottom) hold every pixel changed since version `changedSince`: a
    // renderer that holds that version uploads only those rows.
    uint64_t changedSince = 0;
    int changedTop = 0, changedBottom = 0;
};

// A 3D preview (a widget's SceneView): the renderer draws the subject's models into `rect` after
// the first `quadIndex` quads and before the rest, so later widgets still draw over it.
struct UiSceneView {
    UiRect rect;  // screen pixels, top-left origin
    UiRect clip;  // as UiQuad.clip
    const Node* subject = nullptr;
    Vec3 target;
    float yawDeg = 0, pitchDeg = 0, distance = 0, fovDeg = 0;
    Color ambient;
    bool clearBackground = false;
    size_t quadIndex = 0;  // the number of quads emitted before this view (draw order)
};

struct DrawList {
    std::vector<UiQuad> quads;
    std::vector<UiSceneView> views;
    UiGlyphAtlasView atlas;
    // Texture names of UiTexture::image quads: imageId i names (*images)[i - 1]. Owned by the
    // canvas that built the list; null when no canvas filled it.
    const std::vector<std::string>* images = nullptr;
    void Clear() {
        quads.clear();
        views.clear();
    }
};

}  // namespace fr
