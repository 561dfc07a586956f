// The unit meshes: every solid is closed (each edge shared by exactly two triangles running it in
// opposite directions), faces and vertex normals turn outward, and the mesh fills the unit box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "app/gfx/PrimitiveMesh.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {
namespace {

Vec3 At(const MeshVertex& v) {
    return {v.position[0], v.position[1], v.position[2]};
}
Vec3 NormalOf(const MeshVertex& v) {
    return {v.normal[0], v.normal[1], v.normal[2]};
}

using Key = std::tuple<long, long, long>;
Key Quantised(Vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// A point inside the solid next to the face, so "outward" means away from it.
Vec3 InsideNear(PrimitiveShape shape, Vec3 p) {
    if (shape == PrimitiveShape::Torus) {
        const Vec3 flat{p.x, 0, p.z};
        return flat.Normalized() * 0.3f;  // the tube's core circle
    }
    return Vec3::zero;
}

const PrimitiveShape kSolids[] = {
    PrimitiveShape::Box,   PrimitiveShape::Wedge,          PrimitiveShape::Cylinder, PrimitiveShape::Sphere,
    PrimitiveShape::Disc,  PrimitiveShape::RoundedBox,     PrimitiveShape::Capsule,  PrimitiveShape::Cone,
    PrimitiveShape::Torus, PrimitiveShape::TaperedCylinder};

TEST(PrimitiveMesh, EverySolidIsClosedWithConsistentWindingAtBothDetails) {
    for (const MeshDetail detail : {MeshDetail::full, MeshDetail::coarse})
        for (PrimitiveShape shape : kSolids) {
            const auto mesh = PrimitiveMesh::Build(shape, detail);
            ASSERT_FALSE(mesh.empty()) << ToString(shape);
            ASSERT_EQ(mesh.size() % 3, 0u) << ToString(shape);
            std::map<std::pair<Key, Key>, int> directed;
            for (size_t i = 0; i < mesh.size(); i += 3)
                for (size_t k = 0; k < 3; ++k)
                    ++directed[{Quantised(At(mesh[i + k])), Quantised(At(mesh[i + (k + 1) % 3]))}];
            for (const auto& [edge, count] : directed) {
                // Used once this way and once the other way: no holes, no flipped neighbours.
                EXPECT_EQ(count, 1) << ToString(shape);
                const auto back = directed.find({edge.second, edge.first});
                EXPECT_TRUE(back != directed.end() && back->second == 1) << ToString(shape);
            }
        }
}

// The far solids' meshes: the round shapes at most half the triangles, the others as they are.
TEST(PrimitiveMesh, CoarseRoundShapesAreCheaperAndTheOthersKeepOneMesh) {
    for (int s = 0; s < PrimitiveMesh::kShapeCount; ++s) {
        const auto shape = static_cast<PrimitiveShape>(s);
        const size_t full = PrimitiveMesh::Build(shape).size();
        const size_t coarse = PrimitiveMesh::Build(shape, MeshDetail::coarse).size();
        if (PrimitiveMesh::HasCoarse(shape))
            EXPECT_LE(coarse * 2, full) << ToString(shape);
        else
            EXPECT_EQ(coarse, full) << ToString(shape);
    }
}

TEST(PrimitiveMesh, RichShapesFaceOutwardWithMatchingSmoothNormals) {
    for (PrimitiveShape shape : {PrimitiveShape::RoundedBox, PrimitiveShape::Capsule, PrimitiveShape::Cone,
                                 PrimitiveShape::Torus, PrimitiveShape::TaperedCylinder}) {
        const auto mesh = PrimitiveMesh::Build(shape);
        // Modest meshes: llvmpipe draws every rider's parts each frame.
        EXPECT_LE(mesh.size(), 800u) << ToString(shape);
        int failures = 0;
        for (size_t i = 0; i < mesh.size() && failures < 5; i += 3) {
            const Vec3 a = At(mesh[i]), b = At(mesh[i + 1]), c = At(mesh[i + 2]);
            const Vec3 face = Vec3::Cross(b - a, c - a);
            const Vec3 centroid = (a + b + c) / 3.0f;
            if (Vec3::Dot(face, centroid - InsideNear(shape, centroid)) <= 0) {
                ++failures;
                ADD_FAILURE() << ToString(shape) << " triangle " << i / 3 << " faces inward";
            }
            for (size_t k = 0; k < 3; ++k) {
                const Vec3 n = NormalOf(mesh[i + k]);
                EXPECT_NEAR(n.Length(), 1.0f, 1e-3f) << ToString(shape);
                // A smooth normal leans from its face but never turns against it.
                if (Vec3::Dot(n, face) <= 0) {
                    ++failures;
                    ADD_FAILURE() << ToString(shape) << " vertex normal against triangle " << i / 3;
                }
            }
        }
    }
}

TEST(PrimitiveMesh, TheShadowDiscIsFlatRoundAndFacesUp) {
    for (int segments : {3, 12, 16}) {
        const auto mesh = PrimitiveMesh::BuildShadowDisc(segments);
        ASSERT_FALSE(mesh.empty());
        ASSERT_EQ(mesh.size() % 3, 0u);
        float rim = 0.0f, centre = 1.0f;
        for (size_t i = 0; i < mesh.size(); i += 3) {
            const Vec3 a = At(mesh[i]), b = At(mesh[i + 1]), c = At(mesh[i + 2]);
            // Wound like the solids' top faces, so culling keeps it seen from above.
            EXPECT_GT(Vec3::Cross(b - a, c - a).y, 0.0f) << segments << " triangle " << i / 3;
            for (const Vec3& p : {a, b, c}) {
                EXPECT_FLOAT_EQ(p.y, 0.0f);
                const float r = std::sqrt(p.x * p.x + p.z * p.z);
                rim = std::max(rim, r);
                centre = std::min(centre, r);
            }
        }
        // From the middle, where it is darkest, out to the rim, where the fade reaches nothing.
        EXPECT_NEAR(centre, 0.0f, 1e-6f);
        EXPECT_NEAR(rim, 0.5f, 1e-5f);
    }
}

TEST(PrimitiveMesh, EverySolidFillsTheUnitBox) {
    for (PrimitiveShape shape : kSolids) {
        const auto mesh = PrimitiveMesh::Build(shape);
        Vec3 lo{1, 1, 1}, hi{-1, -1, -1};
        for (const MeshVertex& v : mesh) {
            const Vec3 p = At(v);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        for (float extent : {lo.x, lo.y, lo.z}) EXPECT_NEAR(extent, -0.5f, 1e-4f) << ToString(shape);
        for (float extent : {hi.x, hi.y, hi.z}) EXPECT_NEAR(extent, 0.5f, 1e-4f) << ToString(shape);
    }
}

TEST(PrimitiveShape, EveryShapeHasANameThatReadsBack) {
    for (int s = 0; s < kPrimitiveShapeCount; ++s) {
        const auto shape = static_cast<PrimitiveShape>(s);
        EXPECT_EQ(ParsePrimitiveShape(ToString(shape)), shape) << s;
    }
    for (const char* name : {"roundedBox", "capsule", "cone", "torus", "taperedCylinder"})
        EXPECT_TRUE(ParsePrimitiveShape(name).has_value()) << name;
    EXPECT_FALSE(ParsePrimitiveShape("Torus").has_value());  // names are exact
    EXPECT_FALSE(ParsePrimitiveShape("").has_value());
}

}  // namespace
}  // namespace fr

namespace fr {
namespace {

// Merging shared corners keeps every triangle exactly as built and shares the smooth ones.
TEST(IndexedMesh, RebuildsEveryTriangleFromFewerVertices) {
    for (int s = 0; s < PrimitiveMesh::kShapeCount; ++s) {
        const auto shape = static_cast<PrimitiveShape>(s);
        const std::vector<MeshVertex> triangles = PrimitiveMesh::Build(shape);
        const IndexedMesh indexed = IndexedMesh::From(triangles);
        ASSERT_EQ(indexed.indices.size(), triangles.size()) << ToString(shape);
        for (size_t i = 0; i < triangles.size(); ++i) {
            const MeshVertex& v = indexed.vertices.at(indexed.indices[i]);
            EXPECT_EQ(At(v), At(triangles[i])) << ToString(shape) << " corner " << i;
            EXPECT_EQ(NormalOf(v), NormalOf(triangles[i])) << ToString(shape) << " corner " << i;
        }
        EXPECT_LT(indexed.vertices.size(), triangles.size()) << ToString(shape);
    }
    // A smooth sphere shares each vertex among several triangles.
    const auto sphere = PrimitiveMesh::Build(PrimitiveShape::Sphere);
    EXPECT_LT(IndexedMesh::From(sphere).vertices.size() * 3, sphere.size());
}

}  // namespace
}  // namespace fr
