#pragma once
// A collider's solid in world space: a box or a ramp wedge after the node's full transform
// (parent rotation and scale included). Both are small convex polyhedra, so one code path does
// ray casts (clipping against the face planes) and overlap tests (separating axes).
//
// Wedge, in the collider's local frame, spanning center ± size/2: the bottom face (y = min) is
// full, the back face (z = max) is full height, and the top slopes from the front-low edge
// (z = min, y = min) up to the back-high edge (z = max, y = max). A rider going along +z meets
// the low edge first and is carried up the slope.
#include <array>
#include <optional>

#include "engine/math/Vec3.hpp"
#include "engine/physics/Aabb.hpp"

namespace fr {

enum class ShapeKind { Box, Wedge };

struct ShapeRayHit {
    float distance = 0;  // along the normalised direction
    Vec3 normal;         // outward face normal at the hit, unit length
};

class ConvexShape {
  public:
    // Builds the solid from its local box (center, size) and a local-to-world point transform.
    // Builds the solid from its local box (center, size) and a local-to-world point transform
    // (any affine map: the node's TransformPoint).
    template <typename ToWorld>
    static ConvexShape Make(ShapeKind kind, Vec3 center, Vec3 size, ToWorld&& toWorld) {
        ConvexShape s;
        s.kind_ = kind;
        const auto local = LocalCorners(kind, center, size);
        s.vertexCount_ = kind == ShapeKind::Box ? 8 : 6;
        for (int i = 0; i < s.vertexCount_; ++i) s.vertices_[i] = toWorld(local[i]);
        const Vec3 origin = toWorld(center);
        const Vec3 axes[3] = {toWorld(center + Vec3::right) - origin, toWorld(center + Vec3::up) - origin,
                              toWorld(center + Vec3::forward) - origin};
        // A point above the slope: outside the wedge, it tells which way the slope faces.
        const Vec3 aboveSlope = toWorld(center + Vec3{-size.x, size.y, -size.z} * 0.5f);
        s.Finish(axes, aboveSlope);
        return s;
    }

    ShapeKind kind() const { return kind_; }
    const Aabb& bounds() const { return bounds_; }
    Vec3 centroid() const { return centroid_; }

    // First entry of the ray into the solid within maxDistance. A ray that starts inside does not
    // hit this solid (the engine convention riders rely on when casting from inside a volume).
    std::optional<ShapeRayHit> Raycast(Vec3 origin, Vec3 unitDirection, float maxDistance) const;

    // True when the two solids share volume; `offset` moves this solid before the test (used to
    // sample a fast rider's path between two steps). Touching does not count.
    bool Overlaps(const ConvexShape& other, Vec3 offset = Vec3::zero) const;
    // Overlaps(other, offsets[s]) for any s < count (at most kMaxOffsets): the samples along a
    // rider's path in one go, projecting each solid once per axis instead of once per sample.
    static constexpr int kMaxOffsets = 16;
    bool OverlapsAny(const ConvexShape& other, const Vec3* offsets, int count) const;

  private:
    struct Plane {
        Vec3 normal;  // outward, unit
        float d = 0;  // plane: dot(normal, p) == d
    };

    static std::array<Vec3, 8> LocalCorners(ShapeKind kind, Vec3 center, Vec3 size);
    void Finish(const Vec3 (&axes)[3], Vec3 aboveSlope);
    // Adds the face plane through vertex `onFace` with normal ±rawNormal, pointing along `outward`.
    void AddFace(Vec3 rawNormal, int onFace, Vec3 outward);
    void Project(Vec3 axis, float& lo, float& hi) const;
    bool CornersOfBounds() const;
    // Calls test(axis) for every separating-axis candidate until one returns true; true if so.
    template <typename Test>
    bool AnyAxis(const ConvexShape& other, Test&& test) const;

    ShapeKind kind_ = ShapeKind::Box;
    std::array<Vec3, 8> vertices_{};
    int vertexCount_ = 0;
    std::array<Plane, 6> planes_{};
    int planeCount_ = 0;
    // The face normals up to sign (a box's opposite faces share one): testing an axis and its
    // negation separates the same shapes, so the overlap test needs each direction once.
    std::array<Vec3, 4> faceAxes_{};
    int faceAxisCount_ = 0;
    // The vertices are exactly the corners of the bounds (a box nobody turned): such a solid's
    // extreme vertex along any axis is known without looking at all eight.
    bool fillsBounds_ = false;
    // Distinct edge directions (3 for a box, 4 for a wedge) for the cross-product axes.
    std::array<Vec3, 4> edges_{};
    int edgeCount_ = 0;
    Aabb bounds_;
    Vec3 centroid_;
    // A node scaled to zero (a hidden rainbow road) has no volume: nothing hits it.
    bool degenerate_ = false;
};

}  // namespace fr
