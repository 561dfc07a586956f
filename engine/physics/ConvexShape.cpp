/*
 * Turns the transformed corners of a box or wedge into face planes, edge directions and bounds,
 * then answers ray casts and overlap tests from them. Finish derives these from the vertices,
 * their count and the kind, so those must be set before it runs. Raycast clips against the planes,
 * while the overlap tests feed candidate axes from AnyAxis to Project and compare the resulting
 * intervals. A degenerate solid is never hit or overlapped.
 */
#include "engine/physics/ConvexShape.hpp"

#include <algorithm>
#include <cmath>

namespace fr {

namespace {
constexpr float kTinyLength = 1e-12f;
}

// Finish picks vertices by index, so this order is fixed: 0 and 7 are opposite box corners, and 0,
// 4 and 5 anchor the wedge's faces. A wedge leaves the last two entries zero.
std::array<Vec3, 8> ConvexShape::LocalCorners(ShapeKind kind, Vec3 center, Vec3 size) {
    const Vec3 lo = center - size * 0.5f;
    const Vec3 hi = center + size * 0.5f;
    std::array<Vec3, 8> c{};
    if (kind == ShapeKind::Box) {
        // Bit 0 picks the high x, bit 1 the high y, bit 2 the high z.
        for (int i = 0; i < 8; ++i) {
            c[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        }
        return c;
    }
    // Wedge: four bottom corners, then the two corners of the high back edge.
    c[0] = {lo.x, lo.y, lo.z};
    c[1] = {hi.x, lo.y, lo.z};
    c[2] = {lo.x, lo.y, hi.z};
    c[3] = {hi.x, lo.y, hi.z};
    c[4] = {lo.x, hi.y, hi.z};
    c[5] = {hi.x, hi.y, hi.z};
    return c;
}

// A mirroring transform flips the sign of a cross product, so the normal is turned to agree with
// outward instead of relying on operand order.
void ConvexShape::AddFace(Vec3 rawNormal, int onFace, Vec3 outward) {
    Vec3 n = rawNormal.Normalized();
    if (Vec3::Dot(n, outward) < 0) n = -n;
    planes_[planeCount_++] = {n, Vec3::Dot(n, vertices_[onFace])};
}

void ConvexShape::Finish(const Vec3 (&axes)[3], Vec3 aboveSlope) {
    const Vec3& ax = axes[0];
    const Vec3& ay = axes[1];
    const Vec3& az = axes[2];
    // Cross products of the transformed axes stay perpendicular to the faces even under shear or
    // uneven scale; the axes themselves may not.
    const Vec3 nx = Vec3::Cross(ay, az);
    const Vec3 ny = Vec3::Cross(az, ax);
    const Vec3 nz = Vec3::Cross(ax, ay);
    degenerate_ =
        nx.SqrLength() < kTinyLength || ny.SqrLength() < kTinyLength || nz.SqrLength() < kTinyLength;

    bounds_ = {vertices_[0], vertices_[0]};
    Vec3 sum;
    for (int i = 0; i < vertexCount_; ++i) {
        bounds_ = bounds_.Union({vertices_[i], vertices_[i]});
        sum += vertices_[i];
    }
    centroid_ = sum / static_cast<float>(vertexCount_);

    planeCount_ = 0;
    edges_[0] = ax;
    edges_[1] = ay;
    edges_[2] = az;
    edgeCount_ = 3;
    if (kind_ == ShapeKind::Box) {
        // Vertex 0 lies on the three low faces and vertex 7 on the three high ones. Adding
        // opposite faces in pairs lets planes 0, 2 and 4 supply the three distinct directions.
        AddFace(nx, 0, -ax);
        AddFace(nx, 7, ax);
        AddFace(ny, 0, -ay);
        AddFace(ny, 7, ay);
        AddFace(nz, 0, -az);
        AddFace(nz, 7, az);
        faceAxes_ = {planes_[0].normal, planes_[2].normal, planes_[4].normal};
        faceAxisCount_ = 3;
        fillsBounds_ = CornersOfBounds();
        return;
    }
    fillsBounds_ = false;
    AddFace(nx, 0, -ax);  // left
    AddFace(nx, 5, ax);   // right
    AddFace(ny, 0, -ay);  // bottom
    AddFace(nz, 5, az);   // back
    const Vec3 slopeEdge = vertices_[4] - vertices_[0];
    AddFace(Vec3::Cross(ax, slopeEdge), 0, aboveSlope - vertices_[0]);
    edges_[3] = slopeEdge;
    edgeCount_ = 4;
    // Left and right share a direction; bottom, back and slope are one face each.
    faceAxes_ = {planes_[0].normal, planes_[2].normal, planes_[3].normal, planes_[4].normal};
    faceAxisCount_ = 4;
    if (slopeEdge.SqrLength() < kTinyLength) degenerate_ = true;
}

// Narrows the interval [enter, exit] plane by plane: faces the ray heads into raise enter, the
// others lower exit. With faces at x = -1 and x = 1, a ray from x = -3 along +x gets enter 2 and
// exit 4, so it hits at 2. These are distances only if dir has unit length.
std::optional<ShapeRayHit> ConvexShape::Raycast(Vec3 origin, Vec3 dir, float maxDistance) const {
    if (degenerate_) return std::nullopt;
    float enter = 0.0f;
    float exit = maxDistance;
    int enterPlane = -1;
    for (int i = 0; i < planeCount_; ++i) {
        const Plane& p = planes_[i];
        const float denom = Vec3::Dot(p.normal, dir);
        const float dist = Vec3::Dot(p.normal, origin) - p.d;  // > 0: outside this face
        if (std::fabs(denom) < 1e-9f) {
            if (dist > 0) return std::nullopt;  // parallel and outside
            continue;
        }
        const float t = -dist / denom;
        if (denom < 0) {
            // The second case accepts a start exactly on a face, where t is 0 and does not exceed
            // enter.
            if (t > enter || (enterPlane < 0 && dist >= 0 && t >= enter)) {
                enter = t;
                enterPlane = i;
            }
        } else {
            exit = std::min(exit, t);
        }
        if (enter > exit) return std::nullopt;
    }
    if (enterPlane < 0) return std::nullopt;  // started inside
    return ShapeRayHit{enter, planes_[enterPlane].normal};
}

bool ConvexShape::CornersOfBounds() const {
    unsigned seen = 0;
    for (int i = 0; i < vertexCount_; ++i) {
        const Vec3 v = vertices_[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
        const bool hx = v.x == bounds_.max.x, hy = v.y == bounds_.max.y, hz = v.z == bounds_.max.z;
        if ((!hx && v.x != bounds_.min.x) || (!hy && v.y != bounds_.min.y) || (!hz && v.z != bounds_.min.z))
            return false;
        // A box flat in x has every vertex at max.x, so only odd bits are set and seen ends as
        // 0xaa.
        seen |= 1u << ((hx ? 1 : 0) | (hy ? 2 : 0) | (hz ? 4 : 0));
    }
    return seen == 0xffu;  // all eight corners, so no side is flat
}

void ConvexShape::Project(Vec3 axis, float& lo, float& hi) const {
    if (fillsBounds_) {
        // Rounding keeps each product and sum in order, so the dot product of the corner that is
        // lowest (highest) along every coordinate is exactly the lowest (highest) of all eight.
        const Vec3& a = bounds_.min;
        const Vec3& b = bounds_.max;
        lo = Vec3::Dot(axis, {axis.x >= 0 ? a.x : b.x, axis.y >= 0 ? a.y : b.y, axis.z >= 0 ? a.z : b.z});
        hi = Vec3::Dot(axis, {axis.x >= 0 ? b.x : a.x, axis.y >= 0 ? b.y : a.y, axis.z >= 0 ? b.z : a.z});
        return;
    }
    lo = hi = Vec3::Dot(axis, vertices_[0]);
    for (int i = 1; i < vertexCount_; ++i) {
        const float v = Vec3::Dot(axis, vertices_[i]);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

// Two boxes give 3 + 3 + 9 = 15 candidates, two wedges 4 + 4 + 16 = 24. Convex polyhedra that are
// apart are separated along at least one of them.
template <typename Test>
bool ConvexShape::AnyAxis(const ConvexShape& other, Test&& test) const {
    for (int i = 0; i < faceAxisCount_; ++i) {
        if (test(faceAxes_[i])) return true;
    }
    for (int i = 0; i < other.faceAxisCount_; ++i) {
        if (test(other.faceAxes_[i])) return true;
    }
    for (int i = 0; i < edgeCount_; ++i) {
        for (int j = 0; j < other.edgeCount_; ++j) {
            if (test(Vec3::Cross(edges_[i], other.edges_[j]).Normalized())) return true;
        }
    }
    return false;
}

bool ConvexShape::Overlaps(const ConvexShape& other, Vec3 offset) const {
    return OverlapsAny(other, &offset, 1);
}

bool ConvexShape::OverlapsAny(const ConvexShape& other, const Vec3* offsets, int count) const {
    if (degenerate_ || other.degenerate_) return false;
    // Samples still in the running: their moved bounds meet, and no axis has separated them yet.
    std::array<Vec3, kMaxOffsets> alive{};
    int aliveCount = 0;
    for (int s = 0; s < std::min(count, kMaxOffsets); ++s) {
        if (bounds_.Translated(offsets[s]).Overlaps(other.bounds_)) alive[aliveCount++] = offsets[s];
    }
    if (aliveCount == 0) return false;
    const bool separated = AnyAxis(other, [&](Vec3 axis) {
        // Parallel edges yield no usable axis. On a zero axis both intervals are [0, 0], which the
        // touching rule below would take for separation.
        if (axis.SqrLength() < kTinyLength) return false;
        float aLo, aHi, bLo, bHi;
        Project(axis, aLo, aHi);
        other.Project(axis, bLo, bHi);
        int kept = 0;
        for (int s = 0; s < aliveCount; ++s) {
            // Moving a solid only shifts its interval, so one projection serves all samples. With
            // this solid at [0, 2] and the other at [3, 5], a shift of 1 merely touches and is
            // dropped, while 1.5 is kept. Survivors are packed in place, and kept never passes s,
            // so no unread sample is overwritten.
            const float shift = Vec3::Dot(axis, alive[s]);
            if (!(aHi + shift <= bLo || bHi <= aLo + shift)) alive[kept++] = alive[s];
        }
        aliveCount = kept;
        return aliveCount == 0;
    });
    return !separated;
}

}  // namespace fr
