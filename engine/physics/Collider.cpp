#include "engine/physics/Collider.hpp"

#include "engine/math/Matrix4x4.hpp"
#include "engine/scene/Node.hpp"

namespace fr {

Collider::Collider(Node& node, uint64_t id, ShapeKind shape, Vec3 center, Vec3 size, bool isTrigger,
                   int layer)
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

}  // namespace fr
