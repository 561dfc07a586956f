#include "engine/physics/ConvexShape.hpp"

#include <algorithm>
#include <cmath>

namespace fr {

namespace {
constexpr float kTinyLength = 1e-12f;
}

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

void ConvexShape::AddFace(Vec3 rawNormal, int onFace, Vec3 outward) {
    Vec3 n = rawNormal.Normalized();
    if (Vec3::Dot(n, outward) < 0) n = -n;
    planes_[planeCount_++] = {n, Vec3::Dot(n, vertices_[onFace])};
}

void ConvexShape::Finish(const Vec3 (&axes)[3], Vec3 aboveSlope) {
    const Vec3& ax = axes[0];
    const Vec3& ay = axes[1];
    const Vec3& az = axes[2];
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
        AddFace(nx, 0, -ax);
        AddFace(nx, 7, ax);
        AddFace(ny, 0, -ay);
        AddFace(ny, 7, ay);
        AddFace(nz, 0, -az);
        AddFace(nz, 7, az);
        return;
    }
    AddFace(nx, 0, -ax);  // left
    AddFace(nx, 5, ax);   // right
    AddFace(ny, 0, -ay);  // bottom
    AddFace(nz, 5, az);   // back
    const Vec3 slopeEdge = vertices_[4] - vertices_[0];
    AddFace(Vec3::Cross(ax, slopeEdge), 0, aboveSlope - vertices_[0]);
    edges_[3] = slopeEdge;
    edgeCount_ = 4;
    if (slopeEdge.SqrLength() < kTinyLength) degenerate_ = true;
}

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

void ConvexShape::Project(Vec3 axis, float& lo, float& hi) const {
    lo = hi = Vec3::Dot(axis, vertices_[0]);
    for (int i = 1; i < vertexCount_; ++i) {
        const float v = Vec3::Dot(axis, vertices_[i]);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

bool ConvexShape::Overlaps(const ConvexShape& other, Vec3 offset) const {
    if (degenerate_ || other.degenerate_) return false;
    if (!bounds_.Translated(offset).Overlaps(other.bounds_)) return false;
    auto separates = [&](Vec3 axis) {
        if (axis.SqrLength() < kTinyLength) return false;
        float aLo, aHi, bLo, bHi;
        Project(axis, aLo, aHi);
        other.Project(axis, bLo, bHi);
        const float shift = Vec3::Dot(axis, offset);
        return aHi + shift <= bLo || bHi <= aLo + shift;
    };
    for (int i = 0; i < planeCount_; ++i) {
        if (separates(planes_[i].normal)) return false;
    }
    for (int i = 0; i < other.planeCount_; ++i) {
        if (separates(other.planes_[i].normal)) return false;
    }
    for (int i = 0; i < edgeCount_; ++i) {
        for (int j = 0; j < other.edgeCount_; ++j) {
            if (separates(Vec3::Cross(edges_[i], other.edges_[j]).Normalized())) return false;
        }
    }
    return true;
}

}  // namespace fr
