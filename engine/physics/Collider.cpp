#include "engine/physics/Collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Matrix4x4.hpp"
#include "engine/scene/Node.hpp"

namespace fr {

Collider::Collider(Node& node, uint64_t id, ShapeKind shape, Vec3 center, Vec3 size, bool isTrigger,
                   int layer) noexcept
    : node_(&node),
      id_(id),
      shape_(shape),
      center_(center),
      size_(size),
      isTrigger_(isTrigger),
      layer_(layer) {}

const std::string& Collider::tag() const {
    return node_->tag;
}

bool Collider::IsActive() const {
    return enabled_ && !removed_ && node_->activeInHierarchy();
}

const ConvexShape& Collider::WorldShape() const {
    const uint64_t version = node_->worldVersion();
    if (!shapeValid_ || version != shapeVersion_) {
        const Matrix4x4& m = node_->LocalToWorld();
        shapeVersion_ = version;
        shapeCache_ = ConvexShape::Make(shape_, center_, size_, [&m](Vec3 p) { return m.MultiplyPoint(p); });
        shapeValid_ = true;
    }
    return shapeCache_;
}

Aabb Collider::LooseBounds() const {
    if (shapeValid_ && shapeVersion_ == node_->worldVersion()) return shapeCache_.bounds();
    const Matrix4x4& m = node_->LocalToWorld();
    // The same local corners the solid is built from; both kinds lie within this box.
    const Vec3 lo = center_ - size_ * 0.5f;
    const Vec3 hi = center_ + size_ * 0.5f;
    const float l[3] = {lo.x, lo.y, lo.z};
    const float h[3] = {hi.x, hi.y, hi.z};
    float outLo[3];
    float outHi[3];
    for (int row = 0; row < 3; ++row) {
        // Interval sum over the box: each term's smaller and larger end, then a margin far above
        // the rounding of the solid's own vertex products (a few parts in 10^7 of the terms).
        float a = m(row, 3);
        float b = a;
        float magnitude = std::fabs(a);
        for (int col = 0; col < 3; ++col) {
            const float p = m(row, col) * l[col];
            const float q = m(row, col) * h[col];
            a += std::min(p, q);
            b += std::max(p, q);
            magnitude += std::max(std::fabs(p), std::fabs(q));
        }
        const float margin = magnitude * 1e-5f + 1e-30f;
        outLo[row] = a - margin;
        outHi[row] = b + margin;
    }
    const Aabb box{{outLo[0], outLo[1], outLo[2]}, {outHi[0], outHi[1], outHi[2]}};
    // A broken matrix (inf, NaN) gets the exact answer, however odd: the loose box must never be
    // smaller than what the solid reports.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(outLo[i]) || !std::isfinite(outHi[i])) return WorldShape().bounds();
    }
    return box;
}

}  // namespace fr
