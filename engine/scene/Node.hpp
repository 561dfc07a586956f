#pragma once
// A scene node: a named transform in a tree, plus the prefab data (visuals, collider, layer, tag,
// road-item type) the renderer and physics read from it.
//
// Ownership: a node owns its children (std::unique_ptr). Whoever holds the root owns the tree.
//
// Transforms: local position / rotation / scale are stored; the local-to-world matrix and the
// world rotation are cached and recomputed on demand. Changing a node's local transform or its
// parent marks it and all its descendants dirty (the walk stops at nodes that are already dirty,
// because a dirty node always has dirty descendants), so moving a node is O(subtree) at worst and
// reading a clean world transform is O(1).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/scene/Primitive.hpp"

namespace fr {

class Node {
  public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- prefab data ----
    std::string name;
    std::vector<Primitive> visuals;
    std::optional<ColliderDesc> collider;
    std::string layer;
    std::string tag;
    int roadItemType = 0;
    nlohmann::json extra;  // anything else a prefab carries

    // ---- active state ----
    void SetActive(bool active) { activeSelf_ = active; }
    bool activeSelf() const { return activeSelf_; }
    // Active and every ancestor active too.
    bool activeInHierarchy() const;

    // ---- hierarchy ----
    Node* parent() const { return parent_; }
    // The top of the tree this node is in (itself when it has no parent).
    Node* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    // nullptr when i is out of range.
    Node* GetChild(int i) const;
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // Position among its parent's children (0 for a root).
    int siblingIndex() const;
    // True when this node is ancestor or lies below it.
    bool IsChildOf(const Node& ancestor) const;

    // Takes ownership of child and appends it. keepWorld keeps the child where it is in the world
    // instead of keeping its local transform. Returns the child, or nullptr (and leaves child with the
    // caller) when child is empty or adding it would put a node inside itself.
    Node* AddChild(std::unique_ptr<Node>&& child, bool keepWorld = false);
    // Removes a direct child and hands it back; nullptr when child is not one. By default the
    // detached node stays where it was in the world (its local transform becomes the world one).
    std::unique_ptr<Node> DetachChild(Node* child, bool keepWorld = true);
    std::unique_ptr<Node> DetachFromParent(bool keepWorld = true);
    // Moves this node (with its subtree) under newParent. Only nodes that already have a parent can
    // move: the old parent's ownership is handed over. Returns false (and changes nothing) for a
    // root, a null parent, or a parent inside this node's own subtree.
    bool SetParent(Node* newParent, bool keepWorld = true);
    // Destroys a direct child and its subtree; false when child is not one.
    bool DestroyChild(Node* child);
    void DestroyChildren();

    // Direct-child path lookup, "CharacterCollider/player_motorbike 1"; finds inactive nodes too.
    Node* Find(std::string_view path) const;
    // Depth-first search by exact name over this node and everything below it, inactive included;
    // the node itself is returned first if it matches.
    Node* FindDeep(std::string_view name);
    const Node* FindDeep(std::string_view name) const;

    // ---- local transform ----
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::FromEuler(degrees)); }
    void SetLocalPositionAndRotation(Vec3 p, const Quat& q);

    // ---- world transform ----
    Vec3 position() const { return LocalToWorld().GetPosition(); }
    void SetPosition(Vec3 worldPosition);
    Quat rotation() const;
    void SetRotation(const Quat& worldRotation);
    Vec3 eulerAngles() const { return rotation().ToEuler(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::FromEuler(degrees)); }
    void SetPositionAndRotation(Vec3 worldPosition, const Quat& worldRotation);
    // Product of the scales up the tree (exact while no rotated parent is scaled unevenly).
    Vec3 lossyScale() const;

    // Turns about the node's own axes: rotation = rotation * FromEuler(eulerDegrees).
    void Rotate(Vec3 eulerDegrees);
    // Points forward at a world position.
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up);

    Vec3 forward() const { return rotation() * Vec3::forward; }
    Vec3 up() const { return rotation() * Vec3::up; }
    Vec3 right() const { return rotation() * Vec3::right; }

    // Local point -> world point (position, rotation and scale of this node and its ancestors).
    Vec3 TransformPoint(Vec3 localPoint) const { return LocalToWorld().MultiplyPoint(localPoint); }
    Vec3 InverseTransformPoint(Vec3 worldPoint) const { return WorldToLocal().MultiplyPoint(worldPoint); }
    // Directions: rotation only, length kept.
    Vec3 TransformDirection(Vec3 localDirection) const { return rotation() * localDirection; }
    Vec3 InverseTransformDirection(Vec3 worldDirection) const {
        return rotation().Inverse() * worldDirection;
    }
    // Vectors: rotation and scale, no translation.
    Vec3 TransformVector(Vec3 localVector) const { return LocalToWorld().MultiplyVector(localVector); }

    const Matrix4x4& LocalToWorld() const;
    const Matrix4x4& WorldToLocal() const;
    // Bumped every time the world transform is recomputed (after this node or an ancestor moved):
    // whoever derives data from LocalToWorld() can tell whether it is still current by keeping
    // the version it saw, instead of comparing whole matrices.
    uint64_t worldVersion() const {
        UpdateWorld();
        return worldVersion_;
    }

    // Marks this node as one whose place somebody keeps a copy of (a list of items sorted along
    // the track): from now on, whenever it or a node above it moves, watchedMoves() goes up, so
    // the keeper knows to read its copies again. A copy of the node is not watched.
    void WatchMoves() { moveWatched_ = true; }
    // How many times a watched node has moved (all watched nodes together, since start-up).
    static uint64_t watchedMoves() { return watchedMoves_; }

    // Deep copy of this node and its subtree (without a parent): used by pools and prefabs.
    std::unique_ptr<Node> Clone() const;
    // Puts this subtree's switches and local transforms back to those of `templ` (the template it
    // was copied from), node by node: a pooled copy is made ready again without a fresh copy.
    // False, part way through, when the two trees differ in shape or names; the caller then
    // makes a fresh copy instead.
    bool RestorePose(const Node& templ);

  private:
    void MarkDirty();
    void UpdateWorld() const;
    // Moves child from its current owner (or from the caller) into this node's children.
    Node* Adopt(std::unique_ptr<Node> child, bool keepWorld);

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    bool activeSelf_ = true;

    Vec3 localPosition_ = Vec3::zero;
    Quat localRotation_ = Quat::Identity();
    Vec3 localScale_ = Vec3::one;

    mutable Matrix4x4 localToWorld_;
    mutable Matrix4x4 worldToLocal_;
    mutable Quat worldRotation_;
    mutable uint64_t worldVersion_ = 0;
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable bool rotationDirty_ = true;  // worldRotation_ is built on demand after UpdateWorld
    bool moveWatched_ = false;
    static inline uint64_t watchedMoves_ = 0;
};

}  // namespace fr
