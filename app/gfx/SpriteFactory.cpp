#include "app/gfx/SpriteFactory.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace fr {
namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// Fills every pixel from a shader-like function of the pixel centre in -1..1 (y up).
SpritePixels Paint(const std::function<Rgba(float x, float y)>& shade) {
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

}  // namespace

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
    if (name == "ui/placeholder") return Paint(PicturePlaceholder);
    if (name.rfind("Flag/", 0) == 0) {
        const std::string code(name.substr(5));
        return Paint([code](float, float y) { return FlagBand(code, y); });
    }
    return Paint([](float, float) { return Rgba{255, 255, 255, 255}; });
}

}  // namespace fr
