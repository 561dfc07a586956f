#include "app/gfx/PrimitiveMesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/math/Vec3.hpp"

namespace fr {
namespace {

constexpr float kPi = 3.14159265f;

// How finely the round shapes are cut. Even the full meshes stay coarse: llvmpipe on two cores
// draws every rider's parts each frame, and the smooth normals hide the facets at the chase
// camera's distance. The far ones, a few pixels across, take half the segments round their axis:
// their facets are smaller than a pixel there, and a software rasteriser pays for every triangle.
struct Segments {
    int round;    // round a cylinder, a disc and a sphere
    int rings;    // a sphere's, pole to pole
    int smooth;   // round cones, tapered cylinders and tori
    int capsule;  // round capsules, which are many and small (limbs, pipes)
    int capRings;
    int torusTube;
};
constexpr Segments kFullSegments{12, 6, 12, 8, 2, 4};
constexpr Segments kCoarseSegments{6, 4, 6, 5, 1, 3};

void Vertex(std::vector<MeshVertex>& out, Vec3 p, Vec3 n) {
    out.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
}

// One triangle, turned so that it faces along `outward`.
void Triangle(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
    if (Vec3::Dot(Vec3::Cross(b - a, c - a), outward) < 0) std::swap(b, c);
    Vertex(out, a, outward);
    Vertex(out, b, outward);
    Vertex(out, c, outward);
}

void Quad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
    Triangle(out, a, b, c, outward);
    Triangle(out, a, c, d, outward);
}

void Box(std::vector<MeshVertex>& out) {
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n, u, v;
            if (axis == 0) n = {s, 0, 0}, u = {0, 1, 0}, v = {0, 0, 1};
            if (axis == 1) n = {0, s, 0}, u = {1, 0, 0}, v = {0, 0, 1};
            if (axis == 2) n = {0, 0, s}, u = {1, 0, 0}, v = {0, 1, 0};
            const Vec3 c = n * h;
            Quad(out, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
        }
    }
}

void Wedge(std::vector<MeshVertex>& out) {
    const float h = 0.5f;
    const Vec3 fl{-h, -h, -h}, fr{h, -h, -h}, bl{-h, -h, h}, br{h, -h, h}, tl{-h, h, h}, tr{h, h, h};
    Quad(out, fl, fr, br, bl, {0, -1, 0});                   // bottom
    Quad(out, bl, br, tr, tl, {0, 0, 1});                    // high back
    Quad(out, fl, fr, tr, tl, Vec3{0, 1, -1}.Normalized());  // slope
    Triangle(out, fl, bl, tl, {-1, 0, 0});                   // sides
    Triangle(out, fr, br, tr, {1, 0, 0});
}

Vec3 Ring(int i, float y, int segments) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    return {0.5f * std::cos(a), y, 0.5f * std::sin(a)};
}

void Cylinder(std::vector<MeshVertex>& out, int segments) {
    for (int i = 0; i < segments; ++i) {
        const Vec3 a0 = Ring(i, -0.5f, segments), a1 = Ring(i + 1, -0.5f, segments);
        const Vec3 b0 = Ring(i, 0.5f, segments), b1 = Ring(i + 1, 0.5f, segments);
        // Smooth sides: each vertex carries its own radial normal.
        const Vec3 n0{a0.x * 2, 0, a0.z * 2}, n1{a1.x * 2, 0, a1.z * 2};
        const Vec3 mid = (n0 + n1).Normalized();
        const size_t first = out.size();
        Quad(out, a0, a1, b1, b0, mid);
        for (size_t k = first; k < out.size(); ++k) {
            const Vec3 n =
                std::abs(out[k].position[0] - a0.x) + std::abs(out[k].position[2] - a0.z) < 1e-5f ? n0 : n1;
            out[k].normal[0] = n.x, out[k].normal[1] = n.y, out[k].normal[2] = n.z;
        }
        Triangle(out, {0, 0.5f, 0}, b0, b1, {0, 1, 0});
        Triangle(out, {0, -0.5f, 0}, a0, a1, {0, -1, 0});
    }
}

Vec3 SpherePoint(int ring, int segment, int rings, int segments) {
    const float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float phi = 2.0f * kPi * static_cast<float>(segment) / static_cast<float>(segments);
    return {0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta),
            0.5f * std::sin(theta) * std::sin(phi)};
}

void Sphere(std::vector<MeshVertex>& out, int rings, int segments) {
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = SpherePoint(r, s, rings, segments), b = SpherePoint(r, s + 1, rings, segments);
            const Vec3 c = SpherePoint(r + 1, s + 1, rings, segments),
                       d = SpherePoint(r + 1, s, rings, segments);
            const Vec3 outward = (a + b + c + d).Normalized();
            const size_t first = out.size();
            if (r > 0) Triangle(out, a, b, c, outward);
            if (r < rings - 1) Triangle(out, a, c, d, outward);
            for (size_t k = first; k < out.size(); ++k) {
                const Vec3 n = Vec3{out[k].position[0], out[k].position[1], out[k].position[2]}.Normalized();
                out[k].normal[0] = n.x, out[k].normal[1] = n.y, out[k].normal[2] = n.z;
            }
        }
    }
}

void FlatQuad(std::vector<MeshVertex>& out) {
    const float h = 0.5f;
    const Vec3 a{-h, 0, -h}, b{h, 0, -h}, c{h, 0, h}, d{-h, 0, h};
    Quad(out, a, b, c, d, {0, 1, 0});
    Quad(out, a, b, c, d, {0, -1, 0});
}

// ---------------------------------------------------------------- smooth shapes
// The round shapes below carry one normal per vertex (smooth shading). A triangle is turned so
// that it faces the way its vertex normals point; a triangle squeezed to nothing (at a pole, or
// where a profile repeats a point to make a hard edge) is left out.

struct SmoothPoint {
    Vec3 p, n;
};

void SmoothTriangle(std::vector<MeshVertex>& out, SmoothPoint a, SmoothPoint b, SmoothPoint c) {
    const Vec3 face = Vec3::Cross(b.p - a.p, c.p - a.p);
    if (face.SqrLength() < 1e-12f) return;
    if (Vec3::Dot(face, a.n + b.n + c.n) < 0) std::swap(b, c);
    for (const SmoothPoint& v : {a, b, c}) Vertex(out, v.p, v.n);
}

void SmoothQuad(std::vector<MeshVertex>& out, SmoothPoint a, SmoothPoint b, SmoothPoint c, SmoothPoint d) {
    SmoothTriangle(out, a, b, c);
    SmoothTriangle(out, a, c, d);
}

// One point of a profile turned about the y axis: its distance from the axis, height, and the
// normal in the (out, up) plane.
struct ProfilePoint {
    float radius, y, normalOut, normalUp;
};

SmoothPoint Revolved(const ProfilePoint& q, int segment, int segments) {
    // The last segment reuses the first angle exactly, so the seam closes without a crack.
    const float a = 2.0f * kPi * static_cast<float>(segment % segments) / static_cast<float>(segments);
    const float c = std::cos(a), s = std::sin(a);
    const Vec3 n = Vec3{q.normalOut * c, q.normalUp, q.normalOut * s}.Normalized();
    return {{q.radius * c, q.y, q.radius * s}, n};
}

// A surface of revolution: each pair of neighbouring profile points becomes a ring of quads.
void Revolve(std::vector<MeshVertex>& out, const std::vector<ProfilePoint>& profile, int segments) {
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        for (int i = 0; i < segments; ++i) {
            SmoothQuad(out, Revolved(profile[k], i, segments), Revolved(profile[k], i + 1, segments),
                       Revolved(profile[k + 1], i + 1, segments), Revolved(profile[k + 1], i, segments));
        }
    }
}

constexpr float kTaperedTopDiameter = 0.6f;
constexpr float kTorusTube = 0.2f;         // radial thickness of the tube, of the outer diameter
constexpr float kRoundedBoxRadius = 0.2f;  // bevel, of the unit box's side

// A capsule's ends are half-ellipses a quarter of its height each, so one twice as tall as it is
// wide has round ends and a longer one pointed ends, as limbs and pipes want.
void Capsule(std::vector<MeshVertex>& out, const Segments& cut) {
    std::vector<ProfilePoint> profile;
    const float capHeight = 0.25f;
    for (int end : {-1, 1}) {
        for (int r = 0; r <= cut.capRings; ++r) {
            // From the pole to the equator for the bottom cap, the other way for the top.
            const int step = end < 0 ? r : cut.capRings - r;
            const float theta = 0.5f * kPi * static_cast<float>(step) / static_cast<float>(cut.capRings);
            const float c = std::cos(theta), s = std::sin(theta);
            profile.push_back({0.5f * s, static_cast<float>(end) * (capHeight + capHeight * c), s / 0.5f,
                               end * c / capHeight});
        }
    }
    Revolve(out, profile, cut.capsule);
}

// Apex up, a flat base one unit across at the bottom.
void Cone(std::vector<MeshVertex>& out, int segments) {
    // The side's normal leans up by the slope: rise 1 over run 0.5.
    const float up = 0.5f, outward = 1.0f;
    Revolve(out,
            {{0, -0.5f, 0, -1}, {0.5f, -0.5f, 0, -1}, {0.5f, -0.5f, outward, up}, {0, 0.5f, outward, up}},
            segments);
}

// A cylinder whose top is narrower than its base (forks, megaphone pipes, thighs, fenders).
void TaperedCylinder(std::vector<MeshVertex>& out, int segments) {
    const float top = 0.5f * kTaperedTopDiameter;
    const float up = 0.5f - top;  // rise 1 over run (0.5 - top)
    Revolve(out,
            {{0, -0.5f, 0, -1},
             {0.5f, -0.5f, 0, -1},
             {0.5f, -0.5f, 1, up},
             {top, 0.5f, 1, up},
             {top, 0.5f, 0, 1},
             {0, 0.5f, 0, 1}},
            segments);
}

// A ring about the y axis, one unit across; the tube is a fifth of that thick and as tall as the
// unit, so the y size sets a tyre's width.
void Torus(std::vector<MeshVertex>& out, const Segments& cut) {
    const float center = 0.5f - kTorusTube, tube = kTorusTube, half = 0.5f;
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= cut.torusTube; ++k) {
        const float phi =
            2.0f * kPi * static_cast<float>(k % cut.torusTube) / static_cast<float>(cut.torusTube);
        const float c = std::cos(phi), s = std::sin(phi);
        profile.push_back({center + tube * c, half * s, c / tube, s / half});
    }
    Revolve(out, profile, cut.smooth);
}

// A box with bevelled edges and corners: each face shrinks by the rounding radius, a strip joins
// neighbouring faces and a triangle closes each corner. The strips carry the two faces' normals,
// so shading bends round the edge as if it were rounded, for a third of a gridded mesh's vertices.
void RoundedBox(std::vector<MeshVertex>& out) {
    const float a = 0.5f - kRoundedBoxRadius, h = 0.5f;
    auto axisPoint = [](int axis, float along, float u, float v) {
        // `along` on the axis, u and v on the other two in order.
        float c[3];
        c[axis] = along;
        c[(axis + 1) % 3] = u;
        c[(axis + 2) % 3] = v;
        return Vec3{c[0], c[1], c[2]};
    };
    auto normal = [](int axis, float sign) {
        float c[3] = {0, 0, 0};
        c[axis] = sign;
        return Vec3{c[0], c[1], c[2]};
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (float s : {-1.0f, 1.0f}) {
            const Vec3 n = normal(axis, s);
            SmoothQuad(out, {axisPoint(axis, s * h, -a, -a), n}, {axisPoint(axis, s * h, a, -a), n},
                       {axisPoint(axis, s * h, a, a), n}, {axisPoint(axis, s * h, -a, a), n});
        }
    }
    // Edges: the strip between face (i, si) and face (j, sj), running along the third axis.
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float si : {-1.0f, 1.0f}) {
            for (float sj : {-1.0f, 1.0f}) {
                auto at = [&](float ci, float cj, float ck) {
                    float c[3];
                    c[i] = ci, c[j] = cj, c[k] = ck;
                    return Vec3{c[0], c[1], c[2]};
                };
                const Vec3 ni = normal(i, si), nj = normal(j, sj);
                SmoothQuad(out, {at(si * h, sj * a, -a), ni}, {at(si * h, sj * a, a), ni},
                           {at(si * a, sj * h, a), nj}, {at(si * a, sj * h, -a), nj});
            }
        }
    }
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                SmoothTriangle(out, {{sx * h, sy * a, sz * a}, {sx, 0, 0}},
                               {{sx * a, sy * h, sz * a}, {0, sy, 0}},
                               {{sx * a, sy * a, sz * h}, {0, 0, sz}});
}

}  // namespace

std::vector<MeshVertex> PrimitiveMesh::BuildShadowDisc(int segments) {
    segments = std::max(segments, 3);
    std::vector<MeshVertex> out;
    // Rings at these fractions of the radius; the renderer fades a blob's alpha by the radius of
    // each vertex, so the rings set how smooth the fade looks.
    const float rings[] = {0.0f, 0.35f, 0.7f, 1.0f};
    const float kTwoPi = 6.28318530718f;
    auto at = [&](int ring, int k) {
        const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(segments);
        const float r = 0.5f * rings[ring];
        return Vec3{r * std::cos(a), 0.0f, r * std::sin(a)};
    };
    for (int ring = 1; ring < 4; ++ring) {
        for (int k = 0; k < segments; ++k) {
            const Vec3 a = at(ring - 1, k), b = at(ring - 1, k + 1), c = at(ring, k + 1), d = at(ring, k);
            if (ring == 1) {
                Triangle(out, a, c, d, {0, 1, 0});
            } else {
                Quad(out, a, b, c, d, {0, 1, 0});
            }
        }
    }
    return out;
}

bool PrimitiveMesh::HasCoarse(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Cylinder:
        case PrimitiveShape::Disc:
        case PrimitiveShape::Sphere:
        case PrimitiveShape::Capsule:
        case PrimitiveShape::Cone:
        case PrimitiveShape::Torus:
        case PrimitiveShape::TaperedCylinder:
            return true;
        default:
            return false;
    }
}

std::vector<MeshVertex> PrimitiveMesh::Build(PrimitiveShape shape, MeshDetail detail) {
    const Segments& cut = detail == MeshDetail::coarse ? kCoarseSegments : kFullSegments;
    std::vector<MeshVertex> out;
    switch (shape) {
        case PrimitiveShape::Box:
            Box(out);
            break;
        case PrimitiveShape::Wedge:
            Wedge(out);
            break;
        case PrimitiveShape::Cylinder:
        case PrimitiveShape::Disc:
            Cylinder(out, cut.round);
            break;
        case PrimitiveShape::Sphere:
            Sphere(out, cut.rings, cut.round);
            break;
        case PrimitiveShape::Quad:
            FlatQuad(out);
            break;
        case PrimitiveShape::RoundedBox:
            RoundedBox(out);
            break;
        case PrimitiveShape::Capsule:
            Capsule(out, cut);
            break;
        case PrimitiveShape::Cone:
            Cone(out, cut.smooth);
            break;
        case PrimitiveShape::Torus:
            Torus(out, cut);
            break;
        case PrimitiveShape::TaperedCylinder:
            TaperedCylinder(out, cut.smooth);
            break;
    }
    return out;
}

}  // namespace fr

namespace fr {

static_assert(sizeof(MeshVertex) == 6 * sizeof(std::uint32_t), "a vertex is six floats");

IndexedMesh IndexedMesh::From(const std::vector<MeshVertex>& triangles) {
    IndexedMesh out;
    out.indices.reserve(triangles.size());
    // Corners match only when every bit matches: a seam with two normals stays two vertices.
    auto key = [](const MeshVertex& v) {
        std::array<std::uint32_t, 6> k{};
        std::memcpy(k.data(), &v, sizeof v);
        return k;
    };
    std::map<std::array<std::uint32_t, 6>, std::uint16_t> seen;
    for (const MeshVertex& v : triangles) {
        const auto [at, added] = seen.try_emplace(key(v), static_cast<std::uint16_t>(out.vertices.size()));
        if (added) out.vertices.push_back(v);
        out.indices.push_back(at->second);
    }
    return out;
}

}  // namespace fr
