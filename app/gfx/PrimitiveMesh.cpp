#include "app/gfx/PrimitiveMesh.hpp"

#include <cmath>

#include "engine/math/Vec3.hpp"

namespace fr {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kRoundSegments = 20;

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

Vec3 Ring(int i, float y) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kRoundSegments;
    return {0.5f * std::cos(a), y, 0.5f * std::sin(a)};
}

void Cylinder(std::vector<MeshVertex>& out) {
    for (int i = 0; i < kRoundSegments; ++i) {
        const Vec3 a0 = Ring(i, -0.5f), a1 = Ring(i + 1, -0.5f), b0 = Ring(i, 0.5f), b1 = Ring(i + 1, 0.5f);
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

Vec3 SpherePoint(int ring, int segment, int rings) {
    const float theta = kPi * static_cast<float>(ring) / rings;
    const float phi = 2.0f * kPi * static_cast<float>(segment) / kRoundSegments;
    return {0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta),
            0.5f * std::sin(theta) * std::sin(phi)};
}

void Sphere(std::vector<MeshVertex>& out) {
    const int rings = 10;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < kRoundSegments; ++s) {
            const Vec3 a = SpherePoint(r, s, rings), b = SpherePoint(r, s + 1, rings);
            const Vec3 c = SpherePoint(r + 1, s + 1, rings), d = SpherePoint(r + 1, s, rings);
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

}  // namespace

std::vector<MeshVertex> PrimitiveMesh::Build(PrimitiveShape shape) {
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
            Cylinder(out);
            break;
        case PrimitiveShape::Sphere:
            Sphere(out);
            break;
        case PrimitiveShape::Quad:
            FlatQuad(out);
            break;
    }
    return out;
}

}  // namespace fr
