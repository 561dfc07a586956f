/*
 * Draws small grey icons by formula: a name picks a function from kIcons that maps a point to
 * signed distances, and Shade turns those into brightness and coverage for one sample. Distances
 * are negative inside a part, so std::min joins parts, std::max intersects them, and a negated
 * distance cuts its part away. The plain icons fill a Shape directly, while the shop pictures
 * start from an empty Shape and add parts through Paint, where a later part hides earlier ones, so
 * call order matters. Coordinates span about -1 to 1, y up.
 */
#include "app/gfx/SpriteIcons.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace fr {
namespace {

constexpr float kPi = 3.14159265f;
// Has to stay far above real distances: std::min then drops it as soon as a part is added, and
// cover() in Shade turns it into zero coverage.
constexpr float kNone = 1e3f;      // the distance to a detail an icon does not have
constexpr float kMidGrey = 0.66f;  // the second tone: a darker shade of the tint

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
    // Folds the point into one quadrant and measures from the box shrunk by r; subtracting r at
    // the end grows it back with round corners, so the outer size stays (hx, hy) while r is no
    // larger than either. With r = 0, hx = 0.5, hy = 0.2, the offset (0.8, 0.6) gives q = (0.3,
    // 0.4) and distance 0.5, while the centre gives -0.2.
    const float qx = std::fabs(p.x - c.x) - hx + r, qy = std::fabs(p.y - c.y) - hy + r;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A stroke from a to b, `r` thick each side (round ends).
float Segment(P p, P a, P b, float r) {
    const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    // h is how far along the stroke the nearest point lies, clamped so that points beyond an end
    // measure to that end, which makes it round. For a = (0, 0), b = (1, 0), the point (2, 0)
    // gives h = 1 and distance 1 - r. The ends must differ, because their squared distance is the
    // divisor.
    const float h = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
    return Length(px - bx * h, py - by * h) - r;
}

// Distance to a closed polygon, negative inside (even-odd rule).
template <size_t N>
float Polygon(P p, const std::array<P, N>& v) {
    // d holds the squared distance to the nearest edge so far, so a single square root at the end
    // is enough.
    float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    float s = 1.0f;
    // j trails i by one and starts at the last vertex, so the closing edge is included and callers
    // don't repeat the first vertex. Two equal neighbouring vertices would make the divisor below
    // zero.
    for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = p.x - v[i].x, wy = p.y - v[i].y;
        const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        // Flips the sign for each edge that a ray from p towards +x crosses, once for rising edges
        // and once for falling ones, so either winding works. The >= and < pair makes a vertex
        // exactly at p's height count for one side only, which keeps the parity right.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// An icon's face (negative inside), its dark details drawn on the face, and its mid-grey parts
// (chrome, rims, the darker shade of a two-tone picture), which the dark details cover.
struct Shape {
    float face = kNone;
    float dark = kNone;
    float mid = kNone;
};

// One tooth is described and repeated eight times by folding the angle to the nearest multiple of
// 45 degrees: 50 degrees becomes 5, so the point is tested against the tooth on the +x axis. The
// tooth starts at 0.5, inside the 0.56 body, which leaves no seam. mid keeps its default, as in
// the other plain icons.
Shape Gear(P p) {
    const float angle = std::atan2(p.y, p.x);
    const float sector = 2 * kPi / 8;
    const float a = angle - sector * std::round(angle / sector);
    const float r = Length(p.x, p.y);
    const P local{r * std::cos(a), r * std::sin(a)};
    const float body = std::min(Circle(p, {0, 0}, 0.56f), Box(local, {0.66f, 0}, 0.16f, 0.13f, 0.04f));
    // Subtracts the centre hole, so it is see-through and gets its own rim in Shade instead of
    // being a dark detail.
    return {std::max(body, -Circle(p, {0, 0}, 0.22f)), kNone};
}

Shape Bag(P p) {
    const float body = Box(p, {0, -0.22f}, 0.66f, 0.56f, 0.12f);
    // The absolute value turns the filled circle into a band 0.085 to each side of its outline.
    const float handle = std::fabs(Circle(p, {0, 0.34f}, 0.3f)) - 0.085f;
    // Keeps the handle's part above y = 0.3. The body's top edge is at 0.34, so the cut end stays
    // hidden within the body.
    const float handleTop = std::max(handle, 0.3f - p.y);
    const float clasp = std::min(Circle(p, {-0.3f, 0.12f}, 0.07f), Circle(p, {0.3f, 0.12f}, 0.07f));
    return {std::min(body, handleTop), clasp};
}

Shape Calendar(P p) {
    const float body = Box(p, {0, -0.1f}, 0.72f, 0.66f, 0.12f);
    const float rings = std::min(Segment(p, {-0.36f, 0.5f}, {-0.36f, 0.82f}, 0.08f),
                                 Segment(p, {0.36f, 0.5f}, {0.36f, 0.82f}, 0.08f));
    // The band is a plain rectangle as wide as the page; intersecting it with the body keeps it
    // inside the page outline.
    const float band = std::max(Box(p, {0, 0.36f}, 0.72f, 0.07f), body);
    // Both strokes share the point (-0.08, -0.52), and their round ends make the corner of the
    // tick smooth.
    const float tick = std::min(Segment(p, {-0.32f, -0.3f}, {-0.08f, -0.52f}, 0.08f),
                                Segment(p, {-0.08f, -0.52f}, {0.36f, 0.02f}, 0.08f));
    return {std::min(body, rings), std::min(band, tick)};
}

Shape Checklist(P p) {
    const float sheet = Box(p, {0, -0.04f}, 0.6f, 0.8f, 0.1f);
    const float clip = Box(p, {0, 0.8f}, 0.26f, 0.12f, 0.05f);
    float dark = kNone;
    // Rows sit at y = 0.36, -0.04 and -0.44, each a small box with a line to its right.
    for (int i = 0; i < 3; ++i) {
        const float y = 0.36f - 0.4f * static_cast<float>(i);
        dark = std::min(dark, Box(p, {-0.3f, y}, 0.09f, 0.09f, 0.02f));
        dark = std::min(dark, Segment(p, {-0.06f, y}, {0.38f, y}, 0.055f));
    }
    return {std::min(sheet, clip), dark};
}

Shape Star(P p) {
    // Vertices go round in steps of 36 degrees from the top, alternating the outer radius 0.92
    // with the inner 0.4. The star is moved down by 0.06, so the top tip is at 0.86.
    std::array<P, 10> v{};
    for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 == 0 ? 0.92f : 0.4f;
        v[static_cast<size_t>(i)] = {r * std::cos(a), r * std::sin(a) - 0.06f};
    }
    // Subtracting a constant from a distance grows the outline by that much and rounds its points;
    // here the top tip ends at 0.90. The other polygons in this code are softened the same way.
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
    // The lens is a dark ring from radius 0.22 to 0.38, so the face shows through its middle.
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
    // The shaft begins inside the head's rounded corner, so the three strokes merge into one
    // outline.
    return {std::min(arrow, Segment(p, {-0.4f, 0}, {0.55f, 0}, 0.15f)), kNone};
}

Shape Bolt(P p) {
    const std::array<P, 6> v{P{0.18f, 0.92f},  P{-0.5f, -0.08f}, P{-0.04f, -0.08f},
                             P{-0.2f, -0.92f}, P{0.5f, 0.12f},   P{0.04f, 0.12f}};
    return {Polygon(p, v) - 0.02f, kNone};
}

// A tyre with a rim and five spokes: the logo's wheel.
Shape Wheel(P p) {
    // The angle is folded to the nearest of five spokes 72 degrees apart, the first along +x: 100
    // degrees becomes 28. r * sin(a) is then the distance across that spoke, and 0.07 its half
    // width.
    const float r = Length(p.x, p.y);
    const float angle = std::atan2(p.y, p.x);
    const float sector = 2 * kPi / 5;
    const float a = angle - sector * std::round(angle / sector);
    const float spoke = std::fabs(r * std::sin(a)) - 0.07f;
    // The open ring between hub and rim, less the spokes.
    const float gap = std::max(std::max(r - 0.62f, 0.2f - r), -spoke);
    // The gaps are cut from the disc, so the background shows between the spokes. The dark tyre
    // covers radius 0.70 to 0.94, and what lies inside it stays in the face tone.
    return {std::max(r - 0.94f, -gap), std::fabs(r - 0.82f) - 0.12f};
}

// ---- shop pictures: the item's kind drawn in three tones, tinted by the item's colour ----

enum class Tone { light, mid, dark };

float Ring(P p, P c, float r, float half) {
    return std::fabs(Circle(p, c, r)) - half;
}

// Adds a part over what is drawn so far (painter's order): it joins the face and takes its tone
// wherever it covers the parts below.
void Paint(Shape& s, float d, Tone tone) {
    s.face = std::min(s.face, d);
    if (tone != Tone::mid) s.mid = std::max(s.mid, -d);
    if (tone != Tone::dark) s.dark = std::max(s.dark, -d);
    if (tone == Tone::mid) s.mid = std::min(s.mid, d);
    if (tone == Tone::dark) s.dark = std::min(s.dark, d);
}

// Moves the picture by (dx, dy) by moving the sample the other way. With dy = 0.12 a wheel axle at
// y = -0.36 appears at -0.24. Parts drawn from the returned point move together.
P Shift(P p, float dx, float dy) {
    return {p.x - dx, p.y - dy};
}

enum class Rim { spokes, knobby, disc };

// A tyre, its rim and hub; knobby tyres have tread blocks round the outside, disc wheels a lit ring.
void WheelPart(Shape& s, P p, P c, float r, Rim rim) {
    float tyre = Circle(p, c, r);
    if (rim == Rim::knobby) {
        // Fourteen blocks by the same angle folding as the gear, but about c. Each is centred on
        // the tyre's edge and sticks out 0.045 beyond r, so a knobby wheel needs that much more
        // clearance.
        const float sector = 2 * kPi / 14;
        const float angle = std::atan2(p.y - c.y, p.x - c.x);
        const float a = angle - sector * std::round(angle / sector);
        const float d = Length(p.x - c.x, p.y - c.y);
        tyre = std::min(tyre, Box({d * std::cos(a), d * std::sin(a)}, {r, 0}, 0.045f, 0.04f, 0.01f));
    }
    Paint(s, tyre, Tone::dark);
    Paint(s, Circle(p, c, r * 0.64f), rim == Rim::disc ? Tone::light : Tone::mid);
    if (rim == Rim::disc) {
        Paint(s, Ring(p, c, r * 0.42f, 0.025f), Tone::mid);
    } else {
        float spokes = kNone;
        // Three lines through the centre make six spokes, turned by 0.3 radians so that none lies
        // level. They reach 0.6 r, and their half width carries them into the tyre at the wheel
        // sizes used here.
        for (int i = 0; i < 3; ++i) {
            const float a = static_cast<float>(i) * kPi / 3 + 0.3f;
            const P d{std::cos(a) * r * 0.6f, std::sin(a) * r * 0.6f};
            spokes = std::min(spokes, Segment(p, {c.x - d.x, c.y - d.y}, {c.x + d.x, c.y + d.y}, 0.022f));
        }
        Paint(s, spokes, Tone::dark);
    }
    Paint(s, Circle(p, c, r * 0.2f), Tone::dark);
}

// The upper part of a ring over a wheel: a mudguard.
float Fender(P p, P c, float r, float from) {
    // Keeps the ring where y is at least c.y + from. Around a wheel of radius 0.32, a ring of 0.39
    // starts at 0.355, which leaves a gap of 0.035 to the tyre.
    return std::max(Ring(p, c, r, 0.035f), c.y + from - p.y);
}

constexpr P kRear{-0.56f, -0.36f}, kFront{0.58f, -0.36f};

// Painted from back to front: exhaust and wheels, then frame and engine, then the bodywork that
// covers their joints, and small details last. Moving a light panel after the seat or the tank
// stripe would hide the overlapping part of it.
Shape BikeStandard(P p) {
    p = Shift(p, 0, 0.12f);
    Shape s;
    constexpr float r = 0.32f;
    Paint(s, Segment(p, {-0.1f, -0.38f}, {-0.74f, -0.3f}, 0.055f), Tone::mid);  // exhaust
    WheelPart(s, p, kRear, r, Rim::spokes);
    WheelPart(s, p, kFront, r, Rim::spokes);
    Paint(s, Segment(p, kRear, {-0.08f, -0.25f}, 0.045f), Tone::mid);   // swingarm
    Paint(s, Segment(p, kFront, {0.4f, 0.22f}, 0.05f), Tone::mid);      // fork
    Paint(s, Box(p, {0.02f, -0.26f}, 0.18f, 0.14f, 0.05f), Tone::mid);  // engine
    // Fins at y = -0.18, -0.26 and -0.34 stay within the engine block, which spans -0.40 to -0.12,
    // and have to follow it to be seen.
    for (int i = 0; i < 3; ++i) {
        const float y = -0.18f - 0.08f * static_cast<float>(i);
        Paint(s, Segment(p, {-0.09f, y}, {0.13f, y}, 0.016f), Tone::dark);  // cooling fins
    }
    Paint(s, Segment(p, {0.33f, 0.12f}, {0.12f, -0.28f}, 0.04f), Tone::dark);  // down tube
    const std::array<P, 4> panel{P{-0.76f, 0.14f}, P{-0.18f, 0.06f}, P{-0.14f, -0.12f}, P{-0.5f, -0.08f}};
    Paint(s, Polygon(p, panel) - 0.03f, Tone::light);
    // The extra limit ends the rear mudguard 0.2 ahead of the axle, at x = -0.36, so it doesn't
    // run on towards the engine.
    Paint(s, std::max(Fender(p, kRear, r + 0.07f, 0.02f), p.x - kRear.x - 0.2f), Tone::light);
    Paint(s, Box(p, {-0.38f, 0.14f}, 0.27f, 0.06f, 0.05f), Tone::dark);         // seat
    Paint(s, Segment(p, {-0.02f, 0.13f}, {0.26f, 0.17f}, 0.14f), Tone::light);  // tank
    Paint(s, Segment(p, {0.0f, 0.16f}, {0.24f, 0.2f}, 0.032f), Tone::mid);      // tank stripe
    Paint(s, Circle(p, {0.47f, 0.2f}, 0.09f), Tone::light);                     // headlight
    Paint(s, Segment(p, {0.4f, 0.24f}, {0.3f, 0.37f}, 0.04f), Tone::dark);      // bars
    Paint(s, Fender(p, kFront, r + 0.06f, 0.06f), Tone::light);
    return s;
}

Shape BikeDirt(P p) {
    p = Shift(p, 0, 0.06f);
    Shape s;
    constexpr float r = 0.33f;
    // Has its own axles rather than kRear and kFront, with the front one slightly further forward.
    const P rear{-0.56f, -0.36f}, front{0.6f, -0.36f};
    Paint(s, Segment(p, {-0.05f, -0.08f}, {-0.72f, 0.1f}, 0.05f), Tone::mid);  // high exhaust
    WheelPart(s, p, rear, r, Rim::knobby);
    WheelPart(s, p, front, r, Rim::knobby);
    Paint(s, Segment(p, rear, {-0.05f, -0.2f}, 0.045f), Tone::mid);
    Paint(s, Segment(p, front, {0.38f, 0.36f}, 0.05f), Tone::mid);  // long fork
    Paint(s, Box(p, {0.0f, -0.25f}, 0.15f, 0.13f, 0.04f), Tone::mid);
    Paint(s, Segment(p, {0.3f, 0.22f}, {0.05f, -0.3f}, 0.04f), Tone::dark);
    const std::array<P, 4> tail{P{-0.9f, 0.24f}, P{-0.2f, 0.16f}, P{-0.2f, 0.02f}, P{-0.58f, 0.08f}};
    Paint(s, Polygon(p, tail) - 0.025f, Tone::light);
    Paint(s, Segment(p, {-0.55f, 0.23f}, {0.0f, 0.21f}, 0.055f), Tone::dark);  // long flat seat
    const std::array<P, 4> shroud{P{0.0f, 0.27f}, P{0.34f, 0.3f}, P{0.26f, 0.0f}, P{0.02f, 0.04f}};
    Paint(s, Polygon(p, shroud) - 0.04f, Tone::light);
    // Follows the shroud, whose light tone would otherwise cover it.
    Paint(s, Segment(p, {0.06f, 0.16f}, {0.24f, 0.18f}, 0.03f), Tone::mid);   // number
    Paint(s, Box(p, {0.45f, 0.3f}, 0.07f, 0.1f, 0.03f), Tone::light);         // front plate
    Paint(s, Segment(p, {0.38f, 0.42f}, {0.25f, 0.47f}, 0.04f), Tone::dark);  // bars
    // A stroke instead of a Fender arc. Above the axle its lower edge is near y = 0.04, while the
    // tread blocks reach 0.015, so the two stay apart.
    Paint(s, Segment(p, {0.44f, 0.1f}, {0.84f, 0.05f}, 0.04f), Tone::light);  // high front fender
    return s;
}

Shape BikeSport(P p) {
    p = Shift(p, 0, 0.1f);
    Shape s;
    constexpr float r = 0.31f;
    const P rear{-0.56f, -0.38f}, front{0.58f, -0.38f};
    Paint(s, Segment(p, {-0.2f, -0.12f}, {-0.6f, -0.02f}, 0.055f), Tone::mid);  // under-tail exhaust
    WheelPart(s, p, rear, r, Rim::spokes);
    WheelPart(s, p, front, r, Rim::spokes);
    Paint(s, Segment(p, rear, {-0.08f, -0.26f}, 0.05f), Tone::mid);
    Paint(s, Segment(p, front, {0.38f, 0.1f}, 0.05f), Tone::mid);
    const std::array<P, 10> fairing{P{-0.8f, 0.14f},  P{-0.5f, 0.08f},  P{-0.18f, 0.02f}, P{0.02f, 0.1f},
                                    P{0.3f, 0.28f},   P{0.62f, 0.08f},  P{0.64f, -0.06f}, P{0.4f, -0.3f},
                                    P{0.02f, -0.36f}, P{-0.22f, -0.18f}};
    // One outline covers the top of the fork and parts of the wheels. The screen, stripe, seat and
    // headlight come afterwards, because this light panel would wipe them out where they overlap.
    Paint(s, Polygon(p, fairing) - 0.03f, Tone::light);
    const std::array<P, 3> screen{P{0.24f, 0.3f}, P{0.44f, 0.4f}, P{0.56f, 0.14f}};
    Paint(s, Polygon(p, screen) - 0.02f, Tone::mid);
    Paint(s, Segment(p, {-0.12f, -0.12f}, {0.48f, -0.06f}, 0.03f), Tone::mid);  // race stripe
    Paint(s, Box(p, {-0.33f, 0.1f}, 0.18f, 0.04f, 0.03f), Tone::dark);          // seat
    Paint(s, Circle(p, {0.55f, 0.0f}, 0.05f), Tone::dark);                      // headlight
    Paint(s, Fender(p, front, r + 0.05f, 0.1f), Tone::light);
    return s;
}

Shape BikeChopper(P p) {
    // The long wheelbase is moved left to keep it in the picture: the front tyre's edge goes from
    // 1.02 to 0.96.
    p = Shift(p, -0.06f, 0.1f);
    Shape s;
    // The axles differ in height because the wheels differ in size. Rear -0.34 - 0.34 and front
    // -0.40 - 0.28 both give -0.68, so the tyres stand on one ground line; change a radius and its
    // axle has to move too.
    const P rear{-0.56f, -0.34f}, front{0.74f, -0.4f};
    Paint(s, Segment(p, {-0.05f, -0.3f}, {-0.86f, -0.22f}, 0.05f), Tone::mid);  // long pipe
    WheelPart(s, p, rear, 0.34f, Rim::spokes);
    WheelPart(s, p, front, 0.28f, Rim::spokes);
    Paint(s, Segment(p, rear, {-0.08f, -0.24f}, 0.045f), Tone::mid);
    Paint(s, Segment(p, front, {0.3f, 0.22f}, 0.04f), Tone::mid);  // raked fork
    Paint(s, Box(p, {-0.02f, -0.22f}, 0.17f, 0.14f, 0.05f), Tone::mid);
    for (int i = 0; i < 3; ++i) {
        const float y = -0.14f - 0.08f * static_cast<float>(i);
        Paint(s, Segment(p, {-0.12f, y}, {0.08f, y}, 0.016f), Tone::dark);
    }
    Paint(s, Segment(p, {-0.62f, 0.0f}, {-0.68f, 0.36f}, 0.035f), Tone::mid);  // sissy bar
    Paint(s, std::max(Fender(p, rear, 0.41f, 0.0f), p.x - rear.x - 0.2f), Tone::light);
    Paint(s, Segment(p, {-0.46f, 0.04f}, {-0.14f, 0.0f}, 0.065f), Tone::dark);  // low seat
    Paint(s, Segment(p, {-0.02f, 0.06f}, {0.24f, 0.12f}, 0.11f), Tone::light);  // teardrop tank
    Paint(s, Circle(p, {0.4f, 0.12f}, 0.08f), Tone::light);
    // The bars are two strokes meeting at (0.26, 0.52): a tall riser, then a grip bent back
    // towards the rider.
    Paint(s, Segment(p, {0.3f, 0.22f}, {0.26f, 0.52f}, 0.035f), Tone::dark);  // ape hangers
    Paint(s, Segment(p, {0.26f, 0.52f}, {0.12f, 0.52f}, 0.035f), Tone::dark);
    return s;
}

Shape BikeScooter(P p) {
    p = Shift(p, 0, 0.14f);
    Shape s;
    constexpr float r = 0.23f;
    const P rear{-0.52f, -0.46f}, front{0.56f, -0.46f};
    WheelPart(s, p, rear, r, Rim::spokes);
    WheelPart(s, p, front, r, Rim::spokes);
    Paint(s, Segment(p, front, {0.42f, 0.32f}, 0.045f), Tone::mid);               // steering column
    Paint(s, Box(p, {-0.42f, -0.4f}, 0.14f, 0.07f, 0.03f), Tone::mid);            // engine
    // A thick stroke serves as the cowl. It reaches down to y = -0.36 and the tyre up to -0.23, so
    // painting it after the wheel hides the tyre's top.
    Paint(s, Segment(p, {-0.62f, -0.16f}, {-0.28f, -0.16f}, 0.2f), Tone::light);  // rear cowl
    Paint(s, Box(p, {0.04f, -0.34f}, 0.3f, 0.06f, 0.03f), Tone::light);           // floorboard
    const std::array<P, 4> shield{P{0.2f, -0.38f}, P{0.36f, -0.38f}, P{0.48f, 0.22f}, P{0.34f, 0.26f}};
    // Comes after the steering column, which it covers except where the column shows above or
    // beside it.
    Paint(s, Polygon(p, shield) - 0.03f, Tone::light);
    Paint(s, Segment(p, {-0.66f, 0.08f}, {-0.26f, 0.08f}, 0.07f), Tone::dark);  // seat
    Paint(s, Box(p, {0.4f, 0.36f}, 0.13f, 0.06f, 0.04f), Tone::light);          // headset
    Paint(s, Circle(p, {0.46f, 0.36f}, 0.04f), Tone::mid);                      // lamp
    Paint(s, Fender(p, front, r + 0.06f, 0.02f), Tone::light);
    return s;
}

Shape BikeFuture(P p) {
    p = Shift(p, 0, 0.1f);
    Shape s;
    constexpr float r = 0.3f;
    // Disc rims take the light branch in WheelPart, with a mid ring in place of spokes.
    WheelPart(s, p, kRear, r, Rim::disc);
    WheelPart(s, p, kFront, r, Rim::disc);
    const std::array<P, 7> body{P{-0.88f, 0.02f}, P{-0.3f, 0.12f},  P{0.2f, 0.28f},  P{0.64f, 0.02f},
                                P{0.5f, -0.18f},  P{-0.1f, -0.28f}, P{-0.5f, -0.16f}};
    // The glow line, canopy and seat lie on this body and have to be painted after it.
    Paint(s, Polygon(p, body) - 0.03f, Tone::light);
    Paint(s, Segment(p, {-0.62f, -0.05f}, {0.46f, -0.02f}, 0.028f), Tone::dark);  // glow line
    const std::array<P, 3> canopy{P{0.04f, 0.22f}, P{0.3f, 0.32f}, P{0.44f, 0.12f}};
    Paint(s, Polygon(p, canopy) - 0.02f, Tone::mid);
    Paint(s, Box(p, {-0.32f, 0.14f}, 0.18f, 0.04f, 0.03f), Tone::dark);
    Paint(s, Segment(p, {-0.86f, 0.02f}, {-0.96f, 0.0f}, 0.04f), Tone::mid);  // thruster
    return s;
}

// A rider's helmeted head and shoulders, facing right; the extras tell riders apart.
enum class Extra { none, pony, pigtails, cowboy, ninja, robot, fin, crown, mohawk, wings, open };

constexpr P kHead{0.0f, 0.06f};
constexpr float kHeadR = 0.52f;

// Runs before the helmet is painted, so the inner ends of hair, ribbons and wing disappear behind
// it. Extras without a part at the back fall through to the default and leave the shape as it was.
void HeadExtraBehind(Shape& s, P p, Extra e) {
    switch (e) {
        case Extra::pony:
            Paint(s, Segment(p, {-0.42f, 0.1f}, {-0.76f, -0.3f}, 0.1f), Tone::dark);
            break;
        case Extra::pigtails:
            Paint(s, Segment(p, {-0.44f, 0.2f}, {-0.8f, 0.18f}, 0.1f), Tone::dark);
            Paint(s, Segment(p, {-0.4f, -0.12f}, {-0.76f, -0.3f}, 0.1f), Tone::dark);
            break;
        case Extra::ninja:
            Paint(s, Segment(p, {-0.44f, 0.34f}, {-0.86f, 0.18f}, 0.05f), Tone::dark);
            Paint(s, Segment(p, {-0.44f, 0.34f}, {-0.82f, 0.46f}, 0.045f), Tone::dark);
            break;
        case Extra::wings: {
            const std::array<P, 5> wing{P{-0.2f, 0.26f}, P{-0.9f, 0.62f}, P{-0.72f, 0.36f}, P{-0.9f, 0.24f},
                                        P{-0.56f, 0.02f}};
            Paint(s, Polygon(p, wing) - 0.02f, Tone::mid);
            break;
        }
        default:
            break;
    }
}

// Runs last in RiderHead, so its parts lie over the helmet and visor. The ninja has a share in
// both functions: the band here and the loose ends behind the head.
void HeadExtraFront(Shape& s, P p, Extra e) {
    // Slightly smaller than the painted helmet, so a band clipped to it leaves a thin light edge.
    const float helmet = Circle(p, kHead, kHeadR - 0.02f);
    switch (e) {
        case Extra::cowboy:
            Paint(s, Box(p, {-0.02f, 0.42f}, 0.8f, 0.05f, 0.05f), Tone::mid);   // brim
            Paint(s, Box(p, {-0.02f, 0.64f}, 0.36f, 0.22f, 0.12f), Tone::mid);  // crown
            Paint(s, Box(p, {-0.02f, 0.5f}, 0.36f, 0.04f), Tone::dark);         // band
            break;
        case Extra::ninja:
            Paint(s, std::max(helmet, Box(p, {0, 0.34f}, 0.7f, 0.07f)), Tone::dark);
            break;
        case Extra::robot:
            Paint(s, Segment(p, {0.1f, 0.54f}, {0.26f, 0.84f}, 0.035f), Tone::mid);
            Paint(s, Circle(p, {0.27f, 0.86f}, 0.08f), Tone::light);
            Paint(s, Circle(p, {-0.14f, 0.04f}, 0.11f), Tone::mid);  // ear bolt
            Paint(s, Circle(p, {-0.14f, 0.04f}, 0.04f), Tone::dark);
            break;
        case Extra::fin: {
            const std::array<P, 3> fin{P{-0.42f, 0.42f}, P{0.14f, 0.6f}, P{-0.5f, 0.82f}};
            Paint(s, Polygon(p, fin) - 0.03f, Tone::mid);
            break;
        }
        case Extra::crown:
            // Spikes centred at x = -0.3, 0 and 0.3, each 0.26 wide at the base before rounding.
            for (int i = 0; i < 3; ++i) {
                const float x = -0.3f + 0.3f * static_cast<float>(i);
                const std::array<P, 3> spike{P{x - 0.13f, 0.46f}, P{x + 0.13f, 0.46f}, P{x, 0.86f}};
                Paint(s, Polygon(p, spike) - 0.02f, Tone::light);
            }
            break;
        case Extra::mohawk:
            // Four discs at angles 2.0, 1.72, 1.44 and 1.16 radians, running from back to front
            // over the top. Neighbours are about 0.16 apart and 0.2 wide, so they merge into one
            // ridge, and they reach inside the helmet's edge, which leaves no gap.
            for (int i = 0; i < 4; ++i) {
                const float a = 2.0f - 0.28f * static_cast<float>(i);
                const P at{kHead.x + std::cos(a) * 0.58f, kHead.y + std::sin(a) * 0.58f};
                Paint(s, Circle(p, at, 0.1f), Tone::mid);
            }
            break;
        default:
            break;
    }
}

Shape RiderHead(P p, Extra e) {
    // The extras receive this moved point as well, so they stay attached to the head.
    p = Shift(p, 0.05f, 0.08f);
    Shape s;
    HeadExtraBehind(s, p, e);
    Paint(s, Box(p, {0.0f, -0.8f}, 0.66f, 0.3f, 0.26f), Tone::mid);  // shoulders in the suit
    Paint(s, Box(p, {0.02f, -0.48f}, 0.18f, 0.1f), Tone::dark);      // neck
    Paint(s, Circle(p, kHead, kHeadR), Tone::light);                 // helmet
    // Limits the chin bar to 0.07 inside the helmet's edge, so a light border remains around it.
    const float inside = Circle(p, kHead, kHeadR - 0.07f);
    // A racing stripe over the dome and a chin bar below the visor.
    const float dome = std::max(Ring(p, kHead, 0.34f, 0.055f), std::max(kHead.y + 0.1f - p.y, p.x - 0.1f));
    Paint(s, dome, Tone::mid);
    Paint(s, std::max(inside, Box(p, {0.32f, -0.3f}, 0.3f, 0.1f, 0.06f)), Tone::mid);
    // The box runs out to x = 0.74, well past the helmet, and the circle trims it, so the visor's
    // front edge follows the helmet's curve.
    const float visor =
        std::max(Circle(p, kHead, kHeadR - 0.02f), Box(p, {0.34f, 0.06f}, 0.4f, 0.21f, 0.12f));
    if (e == Extra::open) {
        Paint(s, visor, Tone::mid);                                                // the face
        Paint(s, Circle(p, {0.34f, 0.14f}, 0.045f), Tone::dark);                   // eye
        Paint(s, Segment(p, {0.22f, -0.02f}, {0.4f, -0.02f}, 0.05f), Tone::dark);  // beard line
    } else {
        Paint(s, visor, Tone::dark);
        Paint(s, Segment(p, {0.1f, 0.17f}, {0.24f, 0.2f}, 0.024f), Tone::light);  // glint
    }
    HeadExtraFront(s, p, e);
    return s;
}

// A trail: a tapering swoosh towards a tyre on the right, with a mark of its kind.
enum class Mark { tracks, fire, frost, bolt, rainbow, star, gold };

// The curve is the top of a large ring of radius 1.7 whose centre lies 1.7 below y0, so it passes
// through (-0.1, y0). Half its thickness grows from 0.03 at x = -0.9 to 0.03 + width at x = 0.5:
// with width 0.24, x = -0.2 gives t = 0.5 and 0.15. As the thickness changes with x, the result is
// only an approximate distance away from the edge.
float Swoosh(P p, float y0, float width) {
    const float t = std::clamp((p.x + 0.9f) / 1.4f, 0.0f, 1.0f);
    const float band = Ring(p, {-0.1f, y0 - 1.7f}, 1.7f, 0.03f + width * t);
    return std::max(band, std::max(-0.9f - p.x, p.x - 0.5f));
}

// Four long points, with a notch between each pair at 0.22 r along both axes; a larger factor
// makes the sparkle fatter.
float Sparkle(P p, P c, float r) {
    const std::array<P, 8> v{P{c.x, c.y + r}, P{c.x + r * 0.22f, c.y + r * 0.22f},
                             P{c.x + r, c.y}, P{c.x + r * 0.22f, c.y - r * 0.22f},
                             P{c.x, c.y - r}, P{c.x - r * 0.22f, c.y - r * 0.22f},
                             P{c.x - r, c.y}, P{c.x - r * 0.22f, c.y + r * 0.22f}};
    return Polygon(p, v);
}

// Built like Star, but placed at c, without rounding, and with an inner radius of 0.45 r.
float StarAt(P p, P c, float r) {
    std::array<P, 10> v{};
    for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float k = i % 2 == 0 ? r : r * 0.45f;
        v[static_cast<size_t>(i)] = {c.x + k * std::cos(a), c.y + k * std::sin(a)};
    }
    return Polygon(p, v);
}

float BoltAt(P p, P c, float k) {
    const std::array<P, 6> v{P{c.x + 0.1f * k, c.y + 0.5f * k},   P{c.x - 0.28f * k, c.y - 0.04f * k},
                             P{c.x - 0.02f * k, c.y - 0.04f * k}, P{c.x - 0.12f * k, c.y - 0.5f * k},
                             P{c.x + 0.28f * k, c.y + 0.06f * k}, P{c.x + 0.02f * k, c.y + 0.06f * k}};
    return Polygon(p, v) - 0.01f;
}

// Three strokes through c make six arms, the first one upright. Their half width is fixed, so a
// small r gives a stubby flake.
float Flake(P p, P c, float r) {
    float d = kNone;
    for (int i = 0; i < 3; ++i) {
        const float a = static_cast<float>(i) * kPi / 3 + kPi / 2;
        const P e{std::cos(a) * r, std::sin(a) * r};
        d = std::min(d, Segment(p, {c.x - e.x, c.y - e.y}, {c.x + e.x, c.y + e.y}, 0.04f));
    }
    return d;
}

// The kind's mark at `c`, about `k` across; `fire` is drawn by its owner.
void MarkAt(Shape& s, P p, Mark m, P c, float k) {
    switch (m) {
        case Mark::frost:
            Paint(s, Flake(p, c, 0.3f * k), Tone::light);
            break;
        case Mark::bolt:
            Paint(s, BoltAt(p, c, k), Tone::light);
            break;
        case Mark::star:
            Paint(s, StarAt(p, c, 0.32f * k), Tone::light);
            break;
        case Mark::rainbow:  // a little arch of bands
            // Arches of radius 0.34, 0.25 and 0.16 times k in light, mid, light. They are 0.09
            // apart and 0.10 thick, so each slightly overlaps the one before and no gap opens. The
            // limit on y cuts them flat at the feet.
            for (int i = 0; i < 3; ++i) {
                const float r = (0.34f - 0.09f * static_cast<float>(i)) * k;
                Paint(s, std::max(Ring(p, {c.x, c.y - 0.12f * k}, r, 0.05f * k), c.y - 0.12f * k - p.y),
                      i % 2 == 0 ? Tone::light : Tone::mid);
            }
            break;
        case Mark::gold:
            Paint(s, Sparkle(p, c, 0.3f * k), Tone::light);
            Paint(s, Sparkle(p, {c.x + 0.3f * k, c.y - 0.3f * k}, 0.14f * k), Tone::light);
            break;
        default:
            break;
    }
}

Shape Trail(P p, Mark m) {
    Shape s;
    if (m == Mark::fire) {
        // Tongues at x = -0.62, -0.28 and 0.06 grow from 0.28 to 0.48 high towards the tyre. They
        // go first, so the swoosh covers their bases.
        for (int i = 0; i < 3; ++i) {
            const float x = -0.62f + 0.34f * static_cast<float>(i);
            const float h = 0.28f + 0.1f * static_cast<float>(i);
            const std::array<P, 3> tongue{P{x - 0.08f, -0.02f}, P{x + 0.2f, 0.02f}, P{x - 0.12f, h}};
            Paint(s, Polygon(p, tongue) - 0.03f, Tone::mid);
        }
    }
    if (m == Mark::tracks) {
        Paint(s, Swoosh(p, 0.12f, 0.05f), Tone::light);
        Paint(s, Swoosh(p, -0.16f, 0.05f), Tone::light);
    } else {
        Paint(s, Swoosh(p, 0.0f, 0.24f), Tone::light);
        if (m == Mark::rainbow) {  // bands across the swoosh: light, mid, light, mid
            const float t = std::clamp((p.x + 0.9f) / 1.4f, 0.0f, 1.0f);
            // Repeats Swoosh's half thickness for width 0.24, so both have to change together. Two
            // mid bands are centred at half of w above and below the curve, each 0.17 w to either
            // side, and clipping them to the swoosh keeps its ends straight.
            const float w = 0.03f + 0.24f * t;
            for (const float k : {-0.5f, 0.5f})
                Paint(s, std::max(Swoosh(p, 0.0f, 0.24f), Ring(p, {-0.1f, -1.7f}, 1.7f + k * w, 0.17f * w)),
                      Tone::mid);
        }
    }
    // The wheel follows the swoosh so that the tyre covers its wide end.
    WheelPart(s, p, {0.56f, -0.2f}, 0.34f, Rim::spokes);
    MarkAt(s, p, m, {-0.56f, 0.5f}, 1.0f);
    return s;
}

// A turbo: the exhaust's flame, the inner flame lit.
Shape Turbo(P p, Mark m) {
    Shape s;
    p = Shift(p, -0.1f, -0.04f);
    // Captures p by reference after the shift. k scales the flame's width and tips, while the base
    // of the polygon stays at y = -0.3 and the round bottom rises more slowly than it shrinks: its
    // lowest point is -0.78 for k = 1 and about -0.52 for 0.56. Smaller flames therefore nest
    // inside larger ones, and must be painted after them.
    auto flame = [&](float k) {
        const float body = Circle(p, {0, -0.28f * k - 0.2f * (1 - k)}, 0.5f * k);
        const std::array<P, 7> tips{P{-0.5f * k, -0.3f}, P{-0.42f * k, 0.3f * k}, P{-0.18f * k, 0.12f * k},
                                    P{0.0f, 0.86f * k},  P{0.2f * k, 0.24f * k},  P{0.44f * k, 0.42f * k},
                                    P{0.5f * k, -0.3f}};
        return std::min(body, Polygon(p, tips) - 0.02f);
    };
    Paint(s, flame(1.0f), Tone::mid);
    Paint(s, flame(0.56f), Tone::light);
    if (m == Mark::rainbow) Paint(s, flame(0.3f), Tone::mid);
    MarkAt(s, p, m, {0.58f, 0.54f}, 0.9f);
    return s;
}

Shape ActionWave(P p) {
    Shape s;
    p = Shift(p, 0.02f, -0.04f);
    Paint(s, Box(p, {0.0f, -0.22f}, 0.32f, 0.34f, 0.18f), Tone::light);  // palm
    for (int i = 0; i < 4; ++i) {
        const float x = -0.24f + 0.16f * static_cast<float>(i);
        // The two middle fingers are 0.1 longer. The next line also leans the tips from -0.04 to
        // 0.08 sideways, so the fingers spread.
        const float top = 0.42f + (i == 1 || i == 2 ? 0.1f : 0.0f);
        Paint(s, Segment(p, {x, 0.0f}, {x + 0.04f * static_cast<float>(i - 1), top}, 0.075f), Tone::light);
    }
    Paint(s, Segment(p, {-0.3f, -0.3f}, {-0.58f, 0.0f}, 0.08f), Tone::light);  // thumb
    for (int i = 0; i < 2; ++i) {                                              // the wave
        const float r = 0.62f + 0.16f * static_cast<float>(i);
        // Keeps the arcs only where x is at least 0.3 and y at least 0, up and to the right of the
        // palm.
        Paint(s, std::max(Ring(p, {0.0f, -0.1f}, r, 0.035f), std::max(-p.x + 0.3f, -p.y)), Tone::mid);
    }
    return s;
}

Shape ActionFist(P p) {
    Shape s;
    Paint(s, Box(p, {0.04f, -0.62f}, 0.2f, 0.3f, 0.06f), Tone::mid);    // wrist
    Paint(s, Box(p, {0.02f, -0.06f}, 0.4f, 0.3f, 0.14f), Tone::light);  // fist
    for (int i = 0; i < 4; ++i)                                         // knuckles
        Paint(s, Circle(p, {-0.28f + 0.2f * static_cast<float>(i), 0.2f}, 0.12f), Tone::light);
    for (int i = 0; i < 3; ++i) {
        const float x = -0.16f + 0.2f * static_cast<float>(i);
        Paint(s, Segment(p, {x + 0.02f, 0.3f}, {x + 0.02f, 0.04f}, 0.018f), Tone::dark);  // finger gaps
    }
    Paint(s, Segment(p, {-0.3f, -0.12f}, {0.18f, -0.12f}, 0.075f), Tone::mid);  // thumb
    // The last two angles are close to pi minus the first two, so the lines mirror left and right.
    for (const float a : {0.35f, 0.75f, 2.4f, 2.8f}) {                          // motion lines either side
        const P from{std::cos(a) * 0.66f, std::sin(a) * 0.66f}, to{std::cos(a) * 0.9f, std::sin(a) * 0.9f};
        Paint(s, Segment(p, from, to, 0.045f), Tone::mid);
    }
    return s;
}

Shape ActionFlip(P p) {
    Shape s;
    // Three quarters of a ring, open at the top right, with an arrow head at its end.
    const float arc = std::max(Ring(p, {0, 0}, 0.58f, 0.11f), -std::max(-p.x, -p.y));
    Paint(s, arc, Tone::light);
    // The base of the head is centred on the ring's upper end at (0, 0.58) and its tip points into
    // the gap.
    const std::array<P, 3> head{P{0.3f, 0.58f}, P{0.0f, 0.92f}, P{0.0f, 0.24f}};
    Paint(s, Polygon(p, head) - 0.02f, Tone::light);
    Paint(s, Circle(p, {0, 0}, 0.2f), Tone::mid);
    return s;
}

Shape ActionDance(P p) {
    Shape s;
    Paint(s, Segment(p, {-0.22f, -0.42f}, {-0.22f, 0.5f}, 0.06f), Tone::light);
    Paint(s, Segment(p, {0.46f, -0.3f}, {0.46f, 0.62f}, 0.06f), Tone::light);
    const std::array<P, 4> beam{P{-0.28f, 0.36f}, P{0.52f, 0.5f}, P{0.52f, 0.76f}, P{-0.28f, 0.62f}};
    // Not rounded, unlike most polygons here, so the beam keeps its square corners at the stems.
    Paint(s, Polygon(p, beam), Tone::light);
    Paint(s, Circle(p, {-0.38f, -0.46f}, 0.2f), Tone::light);
    Paint(s, Circle(p, {0.3f, -0.34f}, 0.2f), Tone::light);
    Paint(s, Segment(p, {-0.2f, 0.3f}, {0.44f, 0.42f}, 0.03f), Tone::mid);
    return s;
}

Shape ActionMoon(P p) {
    Shape s;
    // The bite is taken out before Paint is called, so the star added below can sit in the
    // cut-away area.
    Paint(s, std::max(Circle(p, {-0.08f, 0.0f}, 0.66f), -Circle(p, {0.22f, 0.18f}, 0.52f)), Tone::light);
    Paint(s, Circle(p, {-0.38f, -0.2f}, 0.08f), Tone::mid);  // craters
    Paint(s, Circle(p, {-0.2f, -0.44f}, 0.06f), Tone::mid);
    Paint(s, StarAt(p, {0.56f, 0.52f}, 0.24f), Tone::light);
    Paint(s, Sparkle(p, {0.6f, -0.2f}, 0.16f), Tone::light);
    return s;
}

Shape ActionTrophy(P p) {
    Shape s;
    Paint(s, Ring(p, {-0.42f, 0.36f}, 0.2f, 0.055f), Tone::mid);  // handles
    Paint(s, Ring(p, {0.42f, 0.36f}, 0.2f, 0.055f), Tone::mid);
    // Cuts the circle flat at y = 0.62, leaving a bowl down to -0.04. The stem reaches up to -0.02
    // and so overlaps it. The handles are painted earlier, which hides their inner halves behind
    // the bowl.
    const float cup = std::max(Circle(p, {0, 0.42f}, 0.46f), p.y - 0.62f);
    Paint(s, cup, Tone::light);
    Paint(s, Box(p, {0, -0.22f}, 0.08f, 0.2f), Tone::mid);           // stem
    Paint(s, Box(p, {0, -0.56f}, 0.36f, 0.1f, 0.04f), Tone::light);  // base
    Paint(s, Box(p, {0, -0.44f}, 0.24f, 0.04f), Tone::mid);
    Paint(s, StarAt(p, {0, 0.3f}, 0.18f), Tone::mid);
    return s;
}

using ShapeFn = Shape (*)(P);

// shape is a plain function pointer, so the lambdas in the table can't capture anything; each
// passes its variant as a constant.
struct Entry {
    std::string_view name;
    ShapeFn shape;
};

// The count has to match the rows: an extra row doesn't compile, and a missing one leaves an entry
// with a null shape. Names starting with "item/" are also listed by ItemPictures. The plain turbo
// flame passes Mark::tracks because MarkAt draws nothing for it.
constexpr std::array<Entry, 48> kIcons{
    {{"icon/settings", Gear},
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
     {"ui/wheel", Wheel},
     {"item/bike/standard", BikeStandard},
     {"item/bike/dirt", BikeDirt},
     {"item/bike/sport", BikeSport},
     {"item/bike/chopper", BikeChopper},
     {"item/bike/scooter", BikeScooter},
     {"item/bike/future", BikeFuture},
     {"item/rider/plain", [](P p) { return RiderHead(p, Extra::none); }},
     {"item/rider/pony", [](P p) { return RiderHead(p, Extra::pony); }},
     {"item/rider/pigtails", [](P p) { return RiderHead(p, Extra::pigtails); }},
     {"item/rider/cowboy", [](P p) { return RiderHead(p, Extra::cowboy); }},
     {"item/rider/ninja", [](P p) { return RiderHead(p, Extra::ninja); }},
     {"item/rider/robot", [](P p) { return RiderHead(p, Extra::robot); }},
     {"item/rider/fin", [](P p) { return RiderHead(p, Extra::fin); }},
     {"item/rider/crown", [](P p) { return RiderHead(p, Extra::crown); }},
     {"item/rider/mohawk", [](P p) { return RiderHead(p, Extra::mohawk); }},
     {"item/rider/wings", [](P p) { return RiderHead(p, Extra::wings); }},
     {"item/rider/open", [](P p) { return RiderHead(p, Extra::open); }},
     {"item/trail/tracks", [](P p) { return Trail(p, Mark::tracks); }},
     {"item/trail/fire", [](P p) { return Trail(p, Mark::fire); }},
     {"item/trail/frost", [](P p) { return Trail(p, Mark::frost); }},
     {"item/trail/bolt", [](P p) { return Trail(p, Mark::bolt); }},
     {"item/trail/rainbow", [](P p) { return Trail(p, Mark::rainbow); }},
     {"item/trail/star", [](P p) { return Trail(p, Mark::star); }},
     {"item/trail/gold", [](P p) { return Trail(p, Mark::gold); }},
     {"item/turbo/flame", [](P p) { return Turbo(p, Mark::tracks); }},
     {"item/turbo/frost", [](P p) { return Turbo(p, Mark::frost); }},
     {"item/turbo/bolt", [](P p) { return Turbo(p, Mark::bolt); }},
     {"item/turbo/rainbow", [](P p) { return Turbo(p, Mark::rainbow); }},
     {"item/turbo/star", [](P p) { return Turbo(p, Mark::star); }},
     {"item/turbo/gold", [](P p) { return Turbo(p, Mark::gold); }},
     {"item/action/wave", ActionWave},
     {"item/action/fist", ActionFist},
     {"item/action/flip", ActionFlip},
     {"item/action/dance", ActionDance},
     {"item/action/moon", ActionMoon},
     {"item/action/trophy", ActionTrophy}}};

// A linear search for the exact name; an unknown name gives nullptr, which both Has and Shade
// check.
ShapeFn Find(std::string_view name) {
    for (const Entry& e : kIcons)
        if (e.name == name) return e.shape;
    return nullptr;
}

}  // namespace

const std::vector<std::string_view>& SpriteIcons::ItemPictures() {
    // Built once on the first call, in table order, and kept until the program ends, so the
    // returned reference stays valid. The views refer to string literals and need no storage of
    // their own.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Entry& e : kIcons)
            if (e.name.starts_with("item/")) out.push_back(e.name);
        return out;
    }();
    return names;
}

bool SpriteIcons::Has(std::string_view name) {
    return Find(name) != nullptr;
}

IconPixel SpriteIcons::Shade(std::string_view name, float x, float y, int pixels) {
    const ShapeFn shape = Find(name);
    // An unknown name gives a value-initialised pixel rather than an error; Has tells the two
    // cases apart.
    if (!shape) return {};
    const float pixel = 2.0f / static_cast<float>(std::max(pixels, 1));  // one pixel in -1..1 units
    const float rim = 3.0f * pixel;
    // Shrunk a little so the dark rim fits inside the sprite.
    const float scale = 1.0f / (1.0f - 2.0f * rim);
    // The sample is scaled up, which makes the picture smaller. At 64 pixels, pixel is 0.03125,
    // rim 0.09375 and scale about 1.23, so a part's edge at 1 lands at 0.8125 and its rim ends
    // near 0.906.
    const Shape s = shape({x * scale, y * scale});
    // The shape measured in its own enlarged units; dividing brings the distances back to sprite
    // units, so that pixel and rim mean the same at different sizes.
    const float face = s.face / scale, dark = s.dark / scale, mid = s.mid / scale;
    // Softens an edge over one pixel: a distance of half a pixel inside gives 1, the edge itself
    // 0.5, and half a pixel outside 0.
    auto cover = [pixel](float d) { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); };
    const float inFace = cover(face);
    // Runs from 1.0 at y = 1 down to 0.8 at y = -1, using the unscaled y so the shading follows
    // the sprite.
    const float light = 0.9f + 0.1f * y;  // lit from above
    // Face, greyed in its mid parts, darkened inside its details, ringed by the rim.
    const float lit = light + (kMidGrey * light - light) * cover(mid);
    // Applied after the mid tone, so a dark detail wins where the two meet at a soft edge.
    const float faceGrey = lit + (0.16f - lit) * cover(dark);
    // Brightness fades to the rim's 0.14 outside the face, while coverage uses the face grown by
    // three pixels, so the strip between the two outlines is the dark rim.
    return {0.14f + (faceGrey - 0.14f) * inFace, cover(face - rim)};
}

}  // namespace fr
