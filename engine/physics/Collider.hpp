#pragma once
// One collider registered with the PhysicsWorld: a box or wedge on a scene node, with the
// node's layer and tag. The world creates, owns and destroys colliders; a Collider& stays valid
// until it is removed (removal during a physics step is deferred to the step's end).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/physics/ContactHandlers.hpp"
#include "engine/physics/ConvexShape.hpp"

namespace fr {

class Node;
class Body;

class Collider {
  public:
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    Node& node() const { return *node_; }
    uint64_t id() const { return id_; }  // registration order; stable for the collider's life

    ShapeKind shape() const { return shape_; }
    Vec3 center() const { return center_; }
    Vec3 size() const { return size_; }

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) { isTrigger_ = trigger; }

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // The node's tag ("end_collider", "bike_collider", "Player", ...).
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const { return this->tag() == tag; }

    // A disabled collider, or one whose node is inactive in the hierarchy, has no contacts and
    // is not hit by rays.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsActive() const;

    bool isReceiver() const { return handlers_ != nullptr; }
    // The body that moves this collider: the nearest node at or above it carrying one.
    Body* attachedBody() const { return body_; }

    // The solid in world space, rebuilt only when the node's transform changed.
    const ConvexShape& WorldShape() const;
    const Aabb& bounds() const { return WorldShape().bounds(); }
    // Bounds that hold the world shape's, read off the node's matrix without building the solid:
    // the exact bounds when the solid is current, else the turned box's own bounds a hair larger
    // (for a wedge, its whole box's). The contact pass sorts out colliders that cannot touch with
    // it, so a moving rider's solid is rebuilt only when something is near.
    Aabb LooseBounds() const;

  private:
    friend class PhysicsWorld;
    friend class ZBucketIndex;

    // Cannot throw: the world rebuilds a removed collider in place with it.
    Collider(Node& node, uint64_t id, ShapeKind shape, Vec3 center, Vec3 size, bool isTrigger,
             int layer) noexcept;

    // Where the track index keeps this collider.
    struct IndexSlot {
        bool indexed = false;
        bool wide = false;
        int first = 0;
        int last = 0;
        float zMin = 0;
        float zMax = 0;
        mutable uint32_t visitStamp = 0;
    };

    Node* node_;
    uint64_t id_;
    ShapeKind shape_;
    Vec3 center_;
    Vec3 size_;
    bool isTrigger_;
    int layer_;
    bool enabled_ = true;
    bool fromPrefab_ = false;  // created from the node's own ColliderDesc
    bool removed_ = false;
    bool dynamic_ = false;  // moves every step: kept out of the track index
    size_t slot_ = 0;       // position in the world's collider list
    Body* body_ = nullptr;
    std::shared_ptr<ContactHandlers> handlers_;
    IndexSlot index_;
    // Sweep: where the receiver was at the previous step.
    Vec3 previousPosition_;
    bool hasPrevious_ = false;

    // Loose bounds read at the start of the contact pass numbered passBoundsOf_ (moving colliders).
    Aabb passBounds_;
    uint64_t passBoundsOf_ = 0;

    mutable uint64_t shapeVersion_ = 0;  // the node's world version the cached shape was built at
    mutable ConvexShape shapeCache_;
    mutable bool shapeValid_ = false;
};

}  // namespace fr
