#include "app/gfx/SpriteFactory.hpp"

#include "app/gfx/SpriteIcons.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace fr {
namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// Fills every pixel from a shader-like function of the pixel centre in -1..1 (y up).
template <typename Shade>
SpritePixels Paint(const Shade& shade) {
    SpritePixels s;
    s.width = s.height = SpriteFactory::kSize;
    s.rgba.resize(static_cast<size_t>(s.width * s.height * 4));
    for (int row = 0; row < s.height; ++row) {
        for (int col = 0; col < s.width; ++col) {
            const float x = (static_cast<float>(col) + 0.5f) / static_cast<float>(s.width) * 2.0f - 1.0f;
            const float y = 1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(s.height) * 2.0f;
            const Rgba c = shade(x, y);
            uint8_t* p = &s.rgba[static_cast<size_t>((row * s.width + col) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return s;
}

uint8_t Grey(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

// Soft edge: 1 inside, 0 outside, a pixel-wide ramp at distance d = 0.
float Edge(float d) {
    return std::clamp(0.5f - d * SpriteFactory::kSize * 0.5f, 0.0f, 1.0f);
}

Rgba Coin(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float shade = r > 0.72f ? 0.72f : (r > 0.56f ? 1.0f : 0.86f + 0.14f * y);
    return {Grey(shade), Grey(shade), Grey(shade), Grey(Edge(r - 0.95f))};
}

Rgba Diamond(float x, float y) {
    // A cut gem: a flat crown on top, a pointed pavilion below.
    const float top = 0.45f;
    float inside;
    if (y > top)
        inside = std::max(y - 0.8f, std::fabs(x) - (0.55f - (y - top) * 0.6f));
    else
        inside = std::fabs(x) - (0.9f * (y + 0.9f) / (top + 0.9f));
    const float facet = (y > top) ? 1.0f : (x < 0 ? 0.78f : 0.92f);
    return {Grey(facet), Grey(facet), Grey(facet), Grey(Edge(inside))};
}

Rgba Key(float x, float y) {
    // A ring bow on the left, a shaft to the right with two teeth.
    const float bx = x + 0.45f;
    const float ring = std::fabs(std::sqrt(bx * bx + y * y) - 0.3f) - 0.12f;
    const float shaft = std::max(std::fabs(y) - 0.09f, std::max(-0.1f - x, x - 0.9f));
    const float tooth1 = std::max(std::max(std::fabs(x - 0.78f) - 0.07f, -y), y + 0.3f);
    const float tooth2 = std::max(std::max(std::fabs(x - 0.55f) - 0.06f, -y), y + 0.25f);
    const float d = std::min({ring, shaft, tooth1, tooth2});
    const float shade = 0.85f + 0.15f * y;
    return {Grey(shade), Grey(shade), Grey(shade), Grey(Edge(d))};
}

Rgba FlagBand(std::string_view code, float y) {
    static constexpr std::array<std::array<uint8_t, 3>, 8> kColours{{{220, 40, 50},
                                                                     {255, 255, 255},
                                                                     {30, 70, 180},
                                                                     {250, 200, 30},
                                                                     {20, 140, 70},
                                                                     {20, 20, 20},
                                                                     {240, 120, 30},
                                                                     {110, 180, 240}}};
    const size_t h = std::hash<std::string_view>{}(code);
    const int band = y > 0.33f ? 0 : (y > -0.33f ? 1 : 2);
    const auto& c = kColours[(h >> (band * 5)) % kColours.size()];
    return {c[0], c[1], c[2], 255};
}

// Signed distance in pixels from a pixel centre (x, y in -1..1) to a 64-pixel box whose corners
// are rounded by `radius` pixels: negative inside.
float RoundedBoxDistance(float x, float y, float radius) {
    const float half = SpriteFactory::kSize * 0.5f;
    const float qx = std::fabs(x) * half - (half - radius), qy = std::fabs(y) * half - (half - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Coverage of a pixel at signed distance d (pixels): a one-pixel ramp across the edge.
float Coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

Rgba RoundedWhite(float x, float y, float radius) {
    return {255, 255, 255, Grey(Coverage(RoundedBoxDistance(x, y, radius)))};
}

// Lit from above: a slight fall-off towards the bottom, and a darker lip along the bottom edge
// that reads as the button's thickness.
Rgba ButtonFace(float x, float y) {
    constexpr float kRadius = 24.0f;
    const float fromBottom = (y + 1.0f) * SpriteFactory::kSize * 0.5f;  // pixels
    float shade = 0.90f + 0.10f * (y + 1.0f) * 0.5f;
    if (fromBottom < 6.0f) shade *= 0.78f;
    const uint8_t g = Grey(shade);
    return {g, g, g, Grey(Coverage(RoundedBoxDistance(x, y, kRadius)))};
}

// A framed picture with a sun over a mountain: what a picture that is not there yet looks like.
Rgba PicturePlaceholder(float x, float y) {
    constexpr float kFrame = 0.12f;
    const float edge = Coverage(RoundedBoxDistance(x, y, 6.0f));
    const bool frame = std::fabs(x) > 1.0f - kFrame || std::fabs(y) > 1.0f - kFrame;
    float shade = frame ? 0.55f : 0.80f;
    if (!frame) {
        const float sx = x - 0.38f, sy = y - 0.38f;
        if (std::hypot(sx, sy) < 0.18f) shade = 0.95f;
        // Two peaks standing on the frame's bottom edge.
        const float big = 0.62f - std::fabs(x + 0.2f) * 1.3f - 0.88f;
        const float small = 0.30f - std::fabs(x - 0.45f) * 1.1f - 0.88f;
        if (y < big || y < small) shade = 0.62f;
    }
    const uint8_t g = Grey(shade);
    return {g, g, g, Grey(edge)};
}

// A panel: light rim, slightly darker body, and a soft shadow falling below it. The shape sits
// inside a 6-pixel margin that the shadow fills, so its 18-pixel corners plus the margin still
// fit the 24-pixel slice border.
Rgba Panel(float x, float y) {
    constexpr float kMargin = 6.0f, kRadius = 18.0f, kRim = 4.0f;
    const float half = SpriteFactory::kSize * 0.5f;
    const float px = std::fabs(x) * half, py = y * half;
    auto boxDistance = [&](float cx, float cy) {
        const float qx = cx - (half - kMargin - kRadius), qy = std::fabs(cy) - (half - kMargin - kRadius);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
               kRadius;
    };
    const float d = boxDistance(px, py);
    const float shadowD = boxDistance(px, py + 3.0f);  // the shadow sits a little lower
    const float shadow = 0.45f * std::clamp(1.0f - shadowD / kMargin, 0.0f, 1.0f);
    const float body = Coverage(d);
    const float inner = Coverage(d + kRim);  // 1 inside the rim band, 0 on it
    const float lit = 0.84f + 0.08f * (y + 1.0f) * 0.5f;
    const float grey = inner * lit + (1.0f - inner);
    // Over the shadow: the body's white-to-grey where it covers, black shadow around it.
    const float alpha = body + shadow * (1.0f - body);
    const float shown = alpha > 0 ? grey * body / alpha : 0.0f;
    return {Grey(shown), Grey(shown), Grey(shown), Grey(alpha)};
}

// A round button: shaded top to bottom with a darker lip along its lower edge.
Rgba RoundButton(float x, float y) {
    const float r = std::hypot(x, y);
    const float d = (r - 1.0f) * SpriteFactory::kSize * 0.5f;
    const float lip = std::hypot(x, y - 0.1f) > 0.9f && y < 0 ? 0.74f : 1.0f;
    const float gloss = y > 0.35f && std::hypot(x, y - 0.35f) < 0.55f ? 1.0f : 0.92f + 0.06f * y;
    const uint8_t g = Grey(lip * gloss);
    return {g, g, g, Grey(Coverage(d))};
}

// A shop cell's backdrop: a rounded square lit like a spotlight from its middle, so the tinted
// picture on it stands out while the edges keep the quality's colour deep.
Rgba Tile(float x, float y) {
    const float glow = std::clamp(1.0f - std::hypot(x, y + 0.1f) * 0.75f, 0.0f, 1.0f);
    const uint8_t g = Grey(0.62f + 0.38f * glow * glow);
    return {g, g, g, Grey(Coverage(RoundedBoxDistance(x, y, 12.0f)))};
}

uint8_t Mix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
}

Rgba Blend(Rgba a, Rgba b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// A stage's badge: a little landscape (sky, hills, a road to the horizon) whose colours follow
// the stage's name, in a circle or a rounded square.
Rgba StageBadge(size_t hash, bool round, float x, float y) {
    static constexpr std::array<std::array<Rgba, 3>, 5> kSets{{
        {{{110, 200, 255, 255}, {70, 180, 90, 255}, {255, 214, 90, 255}}},     // meadow
        {{{255, 170, 110, 255}, {200, 110, 60, 255}, {255, 240, 160, 255}}},   // canyon
        {{{60, 70, 150, 255}, {40, 50, 90, 255}, {255, 120, 200, 255}}},       // city night
        {{{120, 220, 240, 255}, {240, 220, 150, 255}, {255, 255, 255, 255}}},  // beach
        {{{180, 210, 240, 255}, {235, 240, 250, 255}, {120, 160, 220, 255}}},  // snow
    }};
    const auto& set = kSets[hash % kSets.size()];
    const float phase = static_cast<float>((hash >> 4) % 100) * 0.06f;
    const float hills = -0.05f + 0.18f * std::sin(x * 3.0f + phase) + 0.08f * std::sin(x * 7.0f + phase * 2);
    Rgba c =
        y > hills ? Blend(set[0], Rgba{255, 255, 255, 255}, std::clamp(0.6f - y, 0.0f, 1.0f) * 0.5f) : set[1];
    if (y > 0.35f && std::hypot(x - 0.45f, y - 0.55f) < 0.17f) c = set[2];  // sun or moon
    const float roadHalf = 0.05f + (-0.2f - y) * 0.55f;                     // narrows to the horizon
    if (y < -0.2f && std::fabs(x) < roadHalf)
        c = std::fabs(x) < 0.03f && std::fmod(y + 2.0f, 0.25f) < 0.12f ? Rgba{255, 255, 255, 255}
                                                                       : Rgba{70, 74, 86, 255};
    const float d =
        round ? (std::hypot(x, y) - 1.0f) * SpriteFactory::kSize * 0.5f : RoundedBoxDistance(x, y, 12.0f);
    c.a = Grey(Coverage(d));
    return c;
}

// A rider or bike in the shop's lists: a coloured disc with a helmet on it.
Rgba SkinBadge(size_t hash, float x, float y) {
    static constexpr std::array<Rgba, 6> kColours{{{255, 90, 90, 255},
                                                   {80, 170, 255, 255},
                                                   {90, 210, 110, 255},
                                                   {255, 190, 60, 255},
                                                   {170, 110, 255, 255},
                                                   {255, 130, 200, 255}}};
    Rgba c = kColours[hash % kColours.size()];
    const float helmet = std::max(std::hypot(x, y - 0.05f) - 0.58f, -0.45f - y);
    if (helmet < 0) c = {245, 245, 250, 255};
    const float visor = std::max(std::fabs(y - 0.02f) - 0.16f, -0.05f - x);
    if (helmet < 0 && visor < 0 && x < 0.62f) c = {40, 50, 80, 255};
    c.a = Grey(Coverage((std::hypot(x, y) - 1.0f) * SpriteFactory::kSize * 0.5f));
    return c;
}

SpritePixels PaintIcon(std::string_view name) {
    return Paint([name](float x, float y) {
        const IconPixel p = SpriteIcons::Shade(name, x, y, SpriteFactory::kSize);
        return Rgba{Grey(p.grey), Grey(p.grey), Grey(p.grey), Grey(p.alpha)};
    });
}

// Copies a sprite into the atlas at (x0, y0) with its edge pixels repeated into the gutter.
void Blit(const SpritePixels& sprite, SpritePixels& atlas, int x0, int y0) {
    const int g = SpriteFactory::kGutter;
    for (int row = -g; row < sprite.height + g; ++row) {
        const int sr = std::clamp(row, 0, sprite.height - 1);
        for (int col = -g; col < sprite.width + g; ++col) {
            const int sc = std::clamp(col, 0, sprite.width - 1);
            const uint8_t* from = &sprite.rgba[static_cast<size_t>((sr * sprite.width + sc) * 4)];
            uint8_t* to = &atlas.rgba[static_cast<size_t>(((y0 + row) * atlas.width + x0 + col) * 4)];
            std::copy(from, from + 4, to);
        }
    }
}

}  // namespace

std::string_view SpriteFactory::Alias(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {{"icon_coin", "coin"},
                                                                                 {"icon_diamond", "diamond"},
                                                                                 {"BtnState0", "icon/video"},
                                                                                 {"BtnState1", "icon/video"}};
    for (const auto& [from, to] : kAliases)
        if (name == from) return to;
    return name;
}

bool SpriteFactory::HasOwnTexture(std::string_view name) {
    // The shop's pictures are drawn when the shop first shows them, so they cost the start nothing.
    for (std::string_view prefix : {"Flag/", "MapRectangleIcon/", "MapCircleIcon/", "SkinIcon/", "item/"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

const UiRect* SpriteAtlas::Find(std::string_view name) const {
    const auto it = cells.find(name);
    return it == cells.end() ? nullptr : &it->second;
}

const std::vector<std::string>& SpriteFactory::AtlasNames() {
    static const std::vector<std::string> names{
        kWhite,           "ui/rounded",     "ui/button",  "ui/pill",     "ui/circle",     "ui/panel",
        "ui/roundButton", "ui/placeholder", "ui/wheel",   "coin",        "diamond",       "key",
        "icon/settings",  "icon/shop",      "icon/sign",  "icon/quests", "icon/activity", "icon/video",
        "icon/play",      "icon/photo",     "icon/close", "icon/back",   "icon/stamina",  "ui/tile"};
    return names;
}

SpriteAtlas SpriteFactory::BuildAtlas() {
    return BuildAtlas(AtlasNames());
}

SpriteAtlas SpriteFactory::BuildItemAtlas() {
    SpriteAtlasDraft draft = StartItemAtlas();
    PaintCells(draft, draft.names.size());
    return std::move(draft.atlas);
}

SpriteAtlas SpriteFactory::BuildAtlas(const std::vector<std::string>& names) {
    SpriteAtlasDraft draft = StartAtlas(names);
    PaintCells(draft, draft.names.size());
    return std::move(draft.atlas);
}

namespace {
constexpr int kAtlasColumns = 8;
constexpr int kCellStride = SpriteFactory::kSize + 2 * SpriteFactory::kGutter;
}  // namespace

SpriteAtlasDraft SpriteFactory::StartItemAtlas() {
    const auto& pictures = SpriteIcons::ItemPictures();
    return StartAtlas(std::vector<std::string>(pictures.begin(), pictures.end()));
}

SpriteAtlasDraft SpriteFactory::StartAtlas(std::vector<std::string> names) {
    SpriteAtlasDraft draft;
    const int rows = static_cast<int>((names.size() + kAtlasColumns - 1) / kAtlasColumns);
    SpritePixels& pixels = draft.atlas.pixels;
    pixels.width = kAtlasColumns * kCellStride;
    pixels.height = rows * kCellStride;
    pixels.rgba.assign(static_cast<size_t>(pixels.width * pixels.height * 4), 0);
    draft.names = std::move(names);
    return draft;
}

void SpriteFactory::PaintCells(SpriteAtlasDraft& draft, size_t count) {
    SpritePixels& pixels = draft.atlas.pixels;
    const float iw = 1.0f / static_cast<float>(std::max(1, pixels.width));
    const float ih = 1.0f / static_cast<float>(std::max(1, pixels.height));
    for (; count > 0 && !draft.done(); --count, ++draft.painted) {
        const size_t i = draft.painted;
        const int x0 = static_cast<int>(i % kAtlasColumns) * kCellStride + kGutter;
        const int y0 = static_cast<int>(i / kAtlasColumns) * kCellStride + kGutter;
        const std::string& name = draft.names[i];
        Blit(Make(name), pixels, x0, y0);
        draft.atlas.cells[name] = {static_cast<float>(x0) * iw, static_cast<float>(y0) * ih,
                                   static_cast<float>(kSize) * iw, static_cast<float>(kSize) * ih};
    }
}

SpritePixels SpriteFactory::Make(std::string_view name) {
    if (name == "coin") return Paint(Coin);
    if (name == "diamond") return Paint(Diamond);
    if (name == "key") return Paint(Key);
    if (name == "ui/rounded") return Paint([](float x, float y) { return RoundedWhite(x, y, 24.0f); });
    if (name == "ui/pill") return Paint([](float x, float y) { return RoundedWhite(x, y, 32.0f); });
    if (name == "ui/circle") {
        return Paint([](float x, float y) {
            return Rgba{255, 255, 255, Grey(Coverage((std::hypot(x, y) - 1.0f) * kSize * 0.5f))};
        });
    }
    if (name == "ui/button") return Paint(ButtonFace);
    if (name == "ui/panel") return Paint(Panel);
    if (name == "ui/roundButton") return Paint(RoundButton);
    if (name == "ui/tile") return Paint(Tile);
    if (SpriteIcons::Has(name)) return PaintIcon(name);
    if (name == "ui/placeholder") return Paint(PicturePlaceholder);
    if (name.rfind("MapRectangleIcon/", 0) == 0 || name.rfind("MapCircleIcon/", 0) == 0) {
        const bool round = name.rfind("MapCircleIcon/", 0) == 0;
        const size_t h = std::hash<std::string_view>{}(name.substr(name.find('/') + 1));
        return Paint([h, round](float x, float y) { return StageBadge(h, round, x, y); });
    }
    if (name.rfind("SkinIcon/", 0) == 0) {
        const size_t h = std::hash<std::string_view>{}(name);
        return Paint([h](float x, float y) { return SkinBadge(h, x, y); });
    }
    if (name.rfind("Flag/", 0) == 0) {
        const std::string code(name.substr(5));
        return Paint([code](float, float y) { return FlagBand(code, y); });
    }
    return Paint([](float, float) { return Rgba{255, 255, 255, 255}; });
}

}  // namespace fr
