#include "game/world/SceneryGenerator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Quat.hpp"
#include "engine/random/Random.hpp"

namespace fr {

namespace {

// One chunk under construction: its pieces and the side they are laid on.
class ChunkBuilder {
  public:
    ChunkBuilder(BackdropChunk& chunk, Random& rng, float z0) : chunk_(chunk), rng_(rng), z0_(z0) {}

    float Z(float from = 0.0f, float to = SceneryGenerator::kChunkLength) {
        return z0_ + rng_.Range(from, to);
    }
    float R(float a, float b) { return rng_.Range(a, b); }
    bool Chance(float p) { return rng_.Value() < p; }

    // A piece whose centre is `x` to one side (sign `side`) of the road; `halfWidth` is how far it
    // reaches sideways, so nothing crosses into the road.
    void Add(PrimitiveShape shape, float side, float x, float y, float z, Vec3 size, float yaw, Color color,
             bool emissive = false) {
        if (chunk_.pieces.size() >= static_cast<size_t>(SceneryGenerator::kMaxPiecesPerChunk)) return;
        const float reach = 0.5f * std::sqrt(size.x * size.x + size.z * size.z);
        const float clear = SceneryGenerator::kRoadClear + reach;
        const float along = std::max(std::abs(x), clear);
        BackdropPiece piece;
        piece.shape = shape;
        piece.model = Matrix4x4::TRS({side * along, y, z}, Quat::FromEuler(0.0f, yaw, 0.0f), size);
        piece.color = color;
        piece.emissive = emissive;
        chunk_.pieces.push_back(piece);
    }

  private:
    BackdropChunk& chunk_;
    Random& rng_;
    float z0_;
};

Color Shade(Color c, float k) {
    return Color{c.r * k, c.g * k, c.b * k, c.a};
}

// The land from the verge's edge outwards on both sides, one slab per side.
void Ground(ChunkBuilder& b, const SceneryColors& c, float z0, bool seaOnLeft) {
    const float mid = z0 + 0.5f * SceneryGenerator::kChunkLength;
    const Vec3 slab{180.0f, 0.4f, SceneryGenerator::kChunkLength};
    b.Add(PrimitiveShape::Box, 1.0f, 16.5f + 90.0f, -0.45f, mid, slab, 0.0f, c.ground);
    b.Add(PrimitiveShape::Box, -1.0f, 16.5f + 90.0f, seaOnLeft ? -0.9f : -0.45f, mid, slab, 0.0f,
          seaOnLeft ? c.mid : c.ground);
}

void Desert(ChunkBuilder& b, const SceneryColors& c, int index) {
    for (const float side : {-1.0f, 1.0f}) {
        // A mesa on the skyline: a wide flat-topped block with a smaller step on it.
        if (b.Chance(0.6f)) {
            const float w = b.R(30, 60), h = b.R(12, 28), x = b.R(60, 110), z = b.Z();
            b.Add(PrimitiveShape::Box, side, x, h * 0.5f - 1.0f, z, {w, h, b.R(20, 40)}, b.R(-20, 20), c.far);
            b.Add(PrimitiveShape::Box, side, x, h + 2.0f, z, {w * 0.5f, 6.0f, 15.0f}, b.R(-20, 20), c.far);
        }
        // A low dune.
        if (b.Chance(0.5f)) {
            const float h = b.R(5, 9);
            b.Add(PrimitiveShape::Cone, side, b.R(30, 55), h * 0.5f - 0.5f, b.Z(),
                  {b.R(25, 40), h, b.R(20, 35)}, b.R(0, 30), c.mid);
        }
        // A cactus with one arm, or a low bush.
        const float x = b.R(9, 15), z = b.Z(), h = b.R(2.0f, 3.5f);
        if (b.Chance(0.5f)) {
            b.Add(PrimitiveShape::Cylinder, side, x, h * 0.5f, z, {0.6f, h, 0.6f}, 0.0f, c.near);
            b.Add(PrimitiveShape::Cylinder, side, x + 0.6f, h * 0.6f, z, {0.4f, 1.2f, 0.4f}, 0.0f, c.near);
        } else {
            b.Add(PrimitiveShape::Box, side, x, 0.3f, z, {1.4f, 0.9f, 1.2f}, b.R(0, 90), Shade(c.near, 1.1f));
        }
    }
    // Every third chunk a roadside sign on one side.
    if (index % 3 == 0) {
        const float side = index % 2 == 0 ? 1.0f : -1.0f, z = b.Z(10, 40);
        b.Add(PrimitiveShape::Box, side, 11.0f, 2.0f, z, {0.3f, 4.0f, 0.3f}, 0.0f, Shade(c.near, 0.6f));
        b.Add(PrimitiveShape::Box, side, 11.0f, 4.2f, z, {3.5f, 1.8f, 0.25f}, side * 20.0f, c.accent);
    }
}

void Canyon(ChunkBuilder& b, const SceneryColors& c) {
    for (const float side : {-1.0f, 1.0f}) {
        // The canyon walls: tall slabs close to the road, one per chunk, of varying height.
        const float h = b.R(25, 50);
        b.Add(PrimitiveShape::Box, side, b.R(42, 52), h * 0.5f - 2.0f, b.Z(20, 30), {20.0f, h, 56.0f},
              b.R(-6, 6), c.mid);
        // A mesa further out, above the wall.
        if (b.Chance(0.4f)) {
            const float mh = b.R(50, 75);
            b.Add(PrimitiveShape::Box, side, b.R(70, 110), mh * 0.5f, b.Z(), {b.R(25, 40), mh, b.R(25, 40)},
                  b.R(0, 45), c.far);
        }
        // Boulders on the verge.
        if (b.Chance(0.7f)) {
            const float s = b.R(1.0f, 2.5f);
            b.Add(PrimitiveShape::Box, side, b.R(9, 15), s * 0.3f, b.Z(), {s * 1.4f, s, s * 1.2f}, b.R(0, 90),
                  c.near);
        }
        if (b.Chance(0.3f))
            b.Add(PrimitiveShape::Box, side, b.R(18, 30), 1.5f, b.Z(), {b.R(3, 6), 3.0f, b.R(3, 6)},
                  b.R(0, 90), Shade(c.mid, 0.85f));
    }
}

void City(ChunkBuilder& b, const SceneryColors& c, int index) {
    for (const float side : {-1.0f, 1.0f}) {
        // Two blocks a chunk: a nearer one and a tower behind it, each with lit window bands.
        for (int k = 0; k < 2; ++k) {
            const float h = k == 0 ? b.R(14, 30) : b.R(35, 80);
            const float w = b.R(12, 18), x = k == 0 ? b.R(30, 38) : b.R(50, 80);
            const float z = b.Z(8, 42);
            const Color body = k == 0 ? c.mid : c.far;
            b.Add(PrimitiveShape::Box, side, x, h * 0.5f, z, {w, h, w}, 0.0f, body);
            // Window bands on the faces that look at the road and at the camera.
            const int bands = std::min(4, static_cast<int>(h / 9.0f));
            for (int i = 0; i < bands; ++i) {
                if (b.Chance(0.25f)) continue;
                const float y = 4.0f + static_cast<float>(i) * (h - 6.0f) / std::max(1, bands);
                b.Add(PrimitiveShape::Box, side, x, y, z, {w + 0.1f, 1.6f, w + 0.1f}, 0.0f, c.glow, true);
            }
            if (k == 1 && b.Chance(0.4f))  // a neon sign on the roof
                b.Add(PrimitiveShape::Box, side, x, h + 1.5f, z, {w * 0.7f, 2.0f, 0.4f}, 0.0f, c.accent,
                      true);
        }
    }
    // Street lamps, alternating sides.
    const float side = index % 2 == 0 ? 1.0f : -1.0f, z = b.Z(0, 10);
    b.Add(PrimitiveShape::Cylinder, side, 9.0f, 3.0f, z, {0.25f, 6.0f, 0.25f}, 0.0f, c.near);
    b.Add(PrimitiveShape::Box, side, 9.0f, 6.1f, z, {1.4f, 0.3f, 0.6f}, 0.0f, c.glow, true);
}

void Candy(ChunkBuilder& b, const SceneryColors& c) {
    const Color candies[] = {c.accent, c.near, c.glow, c.far};
    for (const float side : {-1.0f, 1.0f}) {
        // Round candy hills on the horizon, a nearer mint one.
        if (b.Chance(0.7f)) {
            const float s = b.R(40, 70);
            b.Add(PrimitiveShape::Sphere, side, b.R(60, 100), -s * 0.15f, b.Z(), {s, s * 0.6f, s}, 0.0f,
                  c.far);
        }
        if (b.Chance(0.5f)) {
            const float s = b.R(20, 32);
            b.Add(PrimitiveShape::Sphere, side, b.R(35, 55), -2.0f, b.Z(), {s, s * 0.5f, s}, 0.0f, c.mid);
        }
        // A lollipop: stick and swirl disc facing the road.
        if (b.Chance(0.6f)) {
            const float x = b.R(11, 20), z = b.Z(), h = b.R(4, 7);
            b.Add(PrimitiveShape::Cylinder, side, x, h * 0.5f, z, {0.3f, h, 0.3f}, 0.0f, Color::white);
            const Color top = candies[static_cast<int>(b.R(0.0f, 3.99f))];
            b.Add(PrimitiveShape::Cylinder, side, x, h + 1.2f, z, {3.0f, 0.5f, 3.0f}, 0.0f, top);
        }
        // Round sweets on the verge.
        if (b.Chance(0.6f)) {
            const Color drop = candies[static_cast<int>(b.R(0.0f, 3.99f))];
            b.Add(PrimitiveShape::Cylinder, side, b.R(9, 14), 0.4f, b.Z(), {1.5f, 0.8f, 1.5f}, 0.0f, drop);
        }
    }
}

void Palm(ChunkBuilder& b, const SceneryColors& c, float side, float x, float z) {
    const float h = b.R(5.0f, 8.0f);
    b.Add(PrimitiveShape::Cylinder, side, x, h * 0.5f, z, {0.45f, h, 0.45f}, 0.0f, c.near);
    for (int i = 0; i < 3; ++i)
        b.Add(PrimitiveShape::Box, side, x, h + 0.1f, z, {4.5f, 0.2f, 0.9f},
              static_cast<float>(i) * 60.0f + 15.0f, c.accent);
}

void Coast(ChunkBuilder& b, const SceneryColors& c) {
    // The sea on the left reaches the horizon; headlands rise on the right.
    if (b.Chance(0.6f)) {
        const float s = b.R(40, 70);
        b.Add(PrimitiveShape::Cone, 1.0f, b.R(55, 95), s * 0.2f - 1.0f, b.Z(), {s, s * 0.4f, s * 0.8f},
              b.R(0, 30), c.far);
    }
    if (b.Chance(0.25f))  // a far island on the sea
        b.Add(PrimitiveShape::Cone, -1.0f, b.R(60, 110), 3.0f, b.Z(), {b.R(25, 45), 9.0f, 18.0f}, 0.0f,
              c.far);
    for (const float side : {-1.0f, 1.0f})
        if (b.Chance(0.75f)) Palm(b, c, side, b.R(9.5f, 14.0f), b.Z());
}

void Sky(ChunkBuilder& b, const SceneryColors& c) {
    // Clouds below and beside a road in the sky.
    for (const float side : {-1.0f, 1.0f})
        if (b.Chance(0.6f)) {
            const float s = b.R(8, 18);
            b.Add(PrimitiveShape::Sphere, side, b.R(20, 60), b.R(-30, -5), b.Z(), {s * 2.0f, s * 0.6f, s},
                  0.0f, c.far);
        }
}

void Verge(ChunkBuilder& b, SceneryStyle style) {
    // A white post on each side at the chunk's start: the rhythm that shows the speed.
    if (style == SceneryStyle::sky || style == SceneryStyle::city) return;
    const float z = b.Z(0, 1);
    for (const float side : {-1.0f, 1.0f})
        b.Add(PrimitiveShape::Box, side, 8.2f, 0.6f, z, {0.25f, 1.2f, 0.25f}, 0.0f,
              Color::FromBytes(240, 240, 235));
}

uint64_t Mix(uint64_t seed, uint64_t index) {
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

Backdrop SceneryGenerator::Build(const StagePalette& palette, float trackLength, uint64_t seed) {
    Backdrop backdrop;
    const float from = -kLeadIn, to = std::max(0.0f, trackLength) + kRunOut;
    const int count = static_cast<int>(std::ceil((to - from) / kChunkLength));
    backdrop.chunks.reserve(static_cast<size_t>(count));
    const SceneryColors& c = palette.scenery;
    for (int i = 0; i < count; ++i) {
        const float z0 = from + kChunkLength * static_cast<float>(i);
        BackdropChunk& chunk = backdrop.chunks.emplace_back();
        // Each chunk draws from its own stream: the same chunk looks the same whatever the length.
        Random rng(Mix(seed, static_cast<uint64_t>(i)));
        ChunkBuilder b(chunk, rng, z0);
        if (palette.style != SceneryStyle::sky) Ground(b, c, z0, palette.style == SceneryStyle::coast);
        Verge(b, palette.style);
        switch (palette.style) {
            case SceneryStyle::desert:
                Desert(b, c, i);
                break;
            case SceneryStyle::canyon:
                Canyon(b, c);
                break;
            case SceneryStyle::city:
                City(b, c, i);
                break;
            case SceneryStyle::candy:
                Candy(b, c);
                break;
            case SceneryStyle::coast:
                Coast(b, c);
                break;
            case SceneryStyle::sky:
                Sky(b, c);
                break;
        }
        // The sphere around the chunk: its middle, wide enough for the furthest silhouettes.
        chunk.center = {0.0f, 20.0f, z0 + 0.5f * kChunkLength};
        float radius = 0.0f;
        for (const BackdropPiece& p : chunk.pieces) {
            const Vec3 at = p.model.GetPosition();
            const Vec3 x{p.model(0, 0), p.model(1, 0), p.model(2, 0)};
            const Vec3 y{p.model(0, 1), p.model(1, 1), p.model(2, 1)};
            const Vec3 z{p.model(0, 2), p.model(1, 2), p.model(2, 2)};
            const float reach = 0.5f * std::sqrt(x.SqrLength() + y.SqrLength() + z.SqrLength());
            radius = std::max(radius, Vec3::Distance(at, chunk.center) + reach);
        }
        chunk.radius = radius;
    }
    return backdrop;
}

}  // namespace fr
