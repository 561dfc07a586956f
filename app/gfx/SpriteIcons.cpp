#include "app/gfx/SpriteIcons.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace fr {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kNone = 1e3f;  // the distance to a detail an icon does not have

struct P {
    float x, y;
};

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

float Circle(P p, P c, float r) {
    return Length(p.x - c.x, p.y - c.y) - r;
}

// A box of half-size (hx, hy) about c, corners rounded by r.
float Box(P p, P c, float hx, float hy, float r = 0) {
    const float qx = std::fabs(p.x - c.x) - hx + r, qy = std::fabs(p.y - c.y) - hy + r;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A stroke from a to b, `r` thick each side (round ends).
float Segment(P p, P a, P b, float r) {
    const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    const float h = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
    return Length(px - bx * h, py - by * h) - r;
}

// Distance to a closed polygon, negative inside (even-odd rule).
template <size_t N>
float Polygon(P p, const std::array<P, N>& v) {
    float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    float s = 1.0f;
    for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = p.x - v[i].x, wy = p.y - v[i].y;
        const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// An icon's face (negative inside) and its dark details drawn on the face.
struct Shape {
    float face = kNone;
    float dark = kNone;
};

Shape Gear(P p) {
    const float angle = std::atan2(p.y, p.x);
    const float sector = 2 * kPi / 8;
    const float a = angle - sector * std::round(angle / sector);
    const float r = Length(p.x, p.y);
    const P local{r * std::cos(a), r * std::sin(a)};
    const float body = std::min(Circle(p, {0, 0}, 0.56f), Box(local, {0.66f, 0}, 0.16f, 0.13f, 0.04f));
    return {std::max(body, -Circle(p, {0, 0}, 0.22f)), kNone};
}

Shape Bag(P p) {
    const float body = Box(p, {0, -0.22f}, 0.66f, 0.56f, 0.12f);
    const float handle = std::fabs(Circle(p, {0, 0.34f}, 0.3f)) - 0.085f;
    const float handleTop = std::max(handle, 0.3f - p.y);
    const float clasp = std::min(Circle(p, {-0.3f, 0.12f}, 0.07f), Circle(p, {0.3f, 0.12f}, 0.07f));
    return {std::min(body, handleTop), clasp};
}

Shape Calendar(P p) {
    const float body = Box(p, {0, -0.1f}, 0.72f, 0.66f, 0.12f);
    const float rings = std::min(Segment(p, {-0.36f, 0.5f}, {-0.36f, 0.82f}, 0.08f),
                                 Segment(p, {0.36f, 0.5f}, {0.36f, 0.82f}, 0.08f));
    const float band = std::max(Box(p, {0, 0.36f}, 0.72f, 0.07f), body);
    const float tick = std::min(Segment(p, {-0.32f, -0.3f}, {-0.08f, -0.52f}, 0.08f),
                                Segment(p, {-0.08f, -0.52f}, {0.36f, 0.02f}, 0.08f));
    return {std::min(body, rings), std::min(band, tick)};
}

Shape Checklist(P p) {
    const float sheet = Box(p, {0, -0.04f}, 0.6f, 0.8f, 0.1f);
    const float clip = Box(p, {0, 0.8f}, 0.26f, 0.12f, 0.05f);
    float dark = kNone;
    for (int i = 0; i < 3; ++i) {
        const float y = 0.36f - 0.4f * static_cast<float>(i);
        dark = std::min(dark, Box(p, {-0.3f, y}, 0.09f, 0.09f, 0.02f));
        dark = std::min(dark, Segment(p, {-0.06f, y}, {0.38f, y}, 0.055f));
    }
    return {std::min(sheet, clip), dark};
}

Shape Star(P p) {
    std::array<P, 10> v{};
    for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 == 0 ? 0.92f : 0.4f;
        v[static_cast<size_t>(i)] = {r * std::cos(a), r * std::sin(a) - 0.06f};
    }
    return {Polygon(p, v) - 0.04f, kNone};
}

Shape Video(P p) {
    const float screen = Box(p, {0, 0}, 0.82f, 0.6f, 0.16f);
    const std::array<P, 3> play{P{-0.2f, 0.3f}, P{-0.2f, -0.3f}, P{0.32f, 0}};
    return {screen, Polygon(p, play) - 0.03f};
}

Shape Play(P p) {
    const std::array<P, 3> play{P{-0.45f, 0.62f}, P{-0.45f, -0.62f}, P{0.62f, 0}};
    return {Polygon(p, play) - 0.08f, kNone};
}

Shape Camera(P p) {
    const float body =
        std::min(Box(p, {0, -0.12f}, 0.82f, 0.52f, 0.14f), Box(p, {-0.1f, 0.44f}, 0.28f, 0.14f, 0.06f));
    const float lens = std::fabs(Circle(p, {0.02f, -0.12f}, 0.3f)) - 0.08f;
    const float flash = Circle(p, {0.54f, 0.2f}, 0.07f);
    return {body, std::min(lens, flash)};
}

Shape Cross(P p) {
    return {std::min(Segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.16f),
                     Segment(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.16f)),
            kNone};
}

Shape Back(P p) {
    const float arrow = std::min(Segment(p, {-0.45f, 0}, {0.1f, 0.55f}, 0.15f),
                                 Segment(p, {-0.45f, 0}, {0.1f, -0.55f}, 0.15f));
    return {std::min(arrow, Segment(p, {-0.4f, 0}, {0.55f, 0}, 0.15f)), kNone};
}

Shape Bolt(P p) {
    const std::array<P, 6> v{P{0.18f, 0.92f},  P{-0.5f, -0.08f}, P{-0.04f, -0.08f},
                             P{-0.2f, -0.92f}, P{0.5f, 0.12f},   P{0.04f, 0.12f}};
    return {Polygon(p, v) - 0.02f, kNone};
}

// A tyre with a rim and five spokes: the logo's wheel.
Shape Wheel(P p) {
    const float r = Length(p.x, p.y);
    const float angle = std::atan2(p.y, p.x);
    const float sector = 2 * kPi / 5;
    const float a = angle - sector * std::round(angle / sector);
    const float spoke = std::fabs(r * std::sin(a)) - 0.07f;
    // The open ring between hub and rim, less the spokes.
    const float gap = std::max(std::max(r - 0.62f, 0.2f - r), -spoke);
    return {std::max(r - 0.94f, -gap), std::fabs(r - 0.82f) - 0.12f};
}

using ShapeFn = Shape (*)(P);

struct Entry {
    std::string_view name;
    ShapeFn shape;
};

constexpr std::array<Entry, 12> kIcons{{{"icon/settings", Gear},
                                        {"icon/shop", Bag},
                                        {"icon/sign", Calendar},
                                        {"icon/quests", Checklist},
                                        {"icon/activity", Star},
                                        {"icon/video", Video},
                                        {"icon/play", Play},
                                        {"icon/photo", Camera},
                                        {"icon/close", Cross},
                                        {"icon/back", Back},
                                        {"icon/stamina", Bolt},
                                        {"ui/wheel", Wheel}}};

ShapeFn Find(std::string_view name) {
    for (const Entry& e : kIcons)
        if (e.name == name) return e.shape;
    return nullptr;
}

}  // namespace

bool SpriteIcons::Has(std::string_view name) {
    return Find(name) != nullptr;
}

IconPixel SpriteIcons::Shade(std::string_view name, float x, float y, int pixels) {
    const ShapeFn shape = Find(name);
    if (!shape) return {};
    const float pixel = 2.0f / static_cast<float>(std::max(pixels, 1));  // one pixel in -1..1 units
    const float rim = 3.0f * pixel;
    // Shrunk a little so the dark rim fits inside the sprite.
    const float scale = 1.0f / (1.0f - 2.0f * rim);
    const Shape s = shape({x * scale, y * scale});
    const float face = s.face / scale, dark = s.dark / scale;
    auto cover = [pixel](float d) { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); };
    const float inFace = cover(face);
    const float light = 0.9f + 0.1f * y;  // lit from above
    // Face, darkened inside its details, ringed by the rim.
    const float faceGrey = light + (0.16f - light) * cover(dark);
    return {0.14f + (faceGrey - 0.14f) * inFace, cover(face - rim)};
}

}  // namespace fr
