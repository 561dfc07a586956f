/*
 * Keeps a tree of nodes in which each parent owns its children and world transforms are worked out
 * on demand. Setters store local values and call MarkDirty, which flags the node and its subtree;
 * the next read goes through UpdateWorld, which brings the ancestors up to date first. The inverse
 * matrix and the world rotation have flags of their own and wait until asked for. World setters
 * convert to local values through the parent. Code that writes local fields directly must see to
 * it that the node is dirty.
 */
#include "engine/scene/Node.hpp"

#include <algorithm>
#include <cmath>

namespace fr {
namespace {

// Leaves `a` undivided when `b` is practically zero, so a parent flattened on one axis does not
// put infinity into a child's scale: (2, 4) gives 0.5, (2, 0) gives 2.
float SafeDivide(float a, float b) {
    return std::fabs(b) > 1e-12f ? a / b : a;
}

}  // namespace

Node::Node(std::string name_) : name(std::move(name_)) {}

Node::~Node() = default;

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return true;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

Node* Node::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)].get();
}

int Node::siblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == &ancestor) return true;
    return false;
}

// Takes the pointer by reference and moves from it only on success, so after a refusal the caller
// still owns the child. IsChildOf also counts the node itself, so neither a node nor one of its
// ancestors can be put beneath it.
Node* Node::AddChild(std::unique_ptr<Node>&& child, bool keepWorld) {
    if (!child || IsChildOf(*child)) return nullptr;
    return Adopt(std::move(child), keepWorld);
}

Node* Node::Adopt(std::unique_ptr<Node> child, bool keepWorld) {
    Node* raw = child.get();
    // A free node's world transform is its local one.
    const Vec3 worldPos = keepWorld ? raw->position() : Vec3::zero;
    const Quat worldRot = keepWorld ? raw->rotation() : Quat::Identity();
    const Vec3 worldScale = keepWorld ? raw->lossyScale() : Vec3::one;
    raw->parent_ = this;
    children_.push_back(std::move(child));
    raw->worldDirty_ = false;  // force the walk below even if it was dirty already
    raw->MarkDirty();
    if (keepWorld) {
        // With a world scale of 6 under a parent scale of 2, the child's local scale becomes 3 on
        // that axis.
        const Vec3 parentScale = lossyScale();
        raw->SetLocalScale({SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                            SafeDivide(worldScale.z, parentScale.z)});
        raw->SetPositionAndRotation(worldPos, worldRot);
    }
    return raw;
}

std::unique_ptr<Node> Node::DetachChild(Node* child, bool keepWorld) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Read before the link to the parent is cut, since afterwards the same calls would give local
    // values.
    const Vec3 worldPos = child->position();
    const Quat worldRot = child->rotation();
    const Vec3 worldScale = child->lossyScale();
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    owned->worldDirty_ = false;
    owned->MarkDirty();
    if (keepWorld) {
        // Direct writes are enough here: MarkDirty has just run and nothing has read the node
        // since. Without a parent, local and world values are the same.
        owned->localPosition_ = worldPos;
        owned->localRotation_ = worldRot;
        owned->localScale_ = worldScale;
    }
    return owned;
}

std::unique_ptr<Node> Node::DetachFromParent(bool keepWorld) {
    return parent_ ? parent_->DetachChild(this, keepWorld) : nullptr;
}

// A node without a parent is refused because no owning pointer can be taken from a parent's list.
// `self` keeps this node alive between the two parents.
bool Node::SetParent(Node* newParent, bool keepWorld) {
    if (!parent_ || !newParent || newParent->IsChildOf(*this)) return false;
    if (newParent == parent_) return true;
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    std::unique_ptr<Node> self = parent_->DetachChild(this, false);
    newParent->Adopt(std::move(self), false);
    if (keepWorld) {
        const Vec3 parentScale = newParent->lossyScale();
        SetLocalScale({SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                       SafeDivide(worldScale.z, parentScale.z)});
        SetPositionAndRotation(worldPos, worldRot);
    }
    return true;
}

bool Node::DestroyChild(Node* child) {
    return DetachChild(child, false) != nullptr;
}

void Node::DestroyChildren() {
    children_.clear();
}

// Each segment is matched against direct children only, and the first of several equal names wins.
// An empty path, a doubled slash or a trailing slash gives null.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (current) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        if (segment.empty()) return nullptr;
        const Node* next = nullptr;
        for (const auto& c : current->children_)
            if (c->name == segment) {
                next = c.get();
                break;
            }
        if (slash == std::string_view::npos) return const_cast<Node*>(next);
        current = next;
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

Node* Node::FindDeep(std::string_view wanted) {
    return const_cast<Node*>(static_cast<const Node*>(this)->FindDeep(wanted));
}

// Depth first, starting with this node, so a match deep in the first child comes before a match in
// the second child itself.
const Node* Node::FindDeep(std::string_view wanted) const {
    if (name == wanted) return this;
    for (const auto& c : children_)
        if (const Node* found = c->FindDeep(wanted)) return found;
    return nullptr;
}

void Node::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Node::SetLocalRotation(const Quat& q) {
    localRotation_ = q.Normalized();
    MarkDirty();
}

void Node::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

void Node::SetLocalPositionAndRotation(Vec3 p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = q.Normalized();
    MarkDirty();
}

void Node::SetPosition(Vec3 worldPosition) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition);
}

Quat Node::rotation() const {
    UpdateWorld();
    if (rotationDirty_) {
        // The parent's rotation is current: had it turned since this node's matrix was built, this
        // node would have been marked dirty and rebuilt by UpdateWorld just now.
        worldRotation_ = parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

// World rotation is the parent's times the local one, so the parent's inverse goes on the left to
// get the local part back.
void Node::SetRotation(const Quat& worldRotation) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * worldRotation : worldRotation);
}

void Node::SetPositionAndRotation(Vec3 worldPosition, const Quat& worldRotation) {
    if (!parent_) return SetLocalPositionAndRotation(worldPosition, worldRotation);
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(worldPosition),
                                parent_->rotation().Inverse() * worldRotation);
}

// Multiplies the local scales up the chain without regard to rotation, and walks to the root on
// every call, as nothing is cached.
Vec3 Node::lossyScale() const {
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Node::Rotate(Vec3 eulerDegrees) {
    SetLocalRotation(localRotation_ * Quat::FromEuler(eulerDegrees));
}

void Node::LookAt(Vec3 worldTarget, Vec3 worldUp) {
    const Vec3 dir = worldTarget - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (dir.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

const Matrix4x4& Node::LocalToWorld() const {
    UpdateWorld();
    return localToWorld_;
}

const Matrix4x4& Node::WorldToLocal() const {
    UpdateWorld();
    if (inverseDirty_) {
        worldToLocal_ = localToWorld_.InverseAffine();
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

// Stopping at a dirty node relies on its whole subtree being dirty already. That holds because
// UpdateWorld cleans a node's ancestors along with it, so a clean node never sits below a dirty
// one.
void Node::MarkDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    inverseDirty_ = true;
    // A clean node was read since it last moved: whoever keeps its place must read it again.
    if (moveWatched_) ++watchedMoves_;
    for (const auto& c : children_) c->MarkDirty();
}

void Node::UpdateWorld() const {
    if (!worldDirty_) return;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
    // Most nodes are read for where they are, not how they are turned: the world rotation (a
    // product and a square root) waits until someone asks for it.
    rotationDirty_ = true;
    // Counts rebuilds, not setter calls: three moves followed by one read add 1.
    ++worldVersion_;
    worldDirty_ = false;
    inverseDirty_ = true;
}

// Copies the subtree and leaves the copy without a parent. Move watching and the version count are
// not carried over. A new field that belongs to a node's content must be added here, or prefab
// copies will lose it.
std::unique_ptr<Node> Node::Clone() const {
    auto copy = std::make_unique<Node>(name);
    copy->visuals = visuals;
    copy->collider = collider;
    copy->layer = layer;
    copy->tag = tag;
    copy->roadItemType = roadItemType;
    copy->extra = extra;
    copy->activeSelf_ = activeSelf_;
    copy->localPosition_ = localPosition_;
    copy->localRotation_ = localRotation_;
    copy->localScale_ = localScale_;
    copy->children_.reserve(children_.size());
    for (const auto& c : children_) {
        std::unique_ptr<Node> child = c->Clone();
        child->parent_ = copy.get();
        copy->children_.push_back(std::move(child));
    }
    return copy;
}

// Puts active flags and local transforms back from a template of the same shape, comparing names
// and child counts as it goes. It stops at the first mismatch, so after false the nodes visited
// earlier already have the template's pose.
bool Node::RestorePose(const Node& templ) {
    if (children_.size() != templ.children_.size() || name != templ.name) return false;
    activeSelf_ = templ.activeSelf_;
    SetLocalPositionAndRotation(templ.localPosition_, templ.localRotation_);
    SetLocalScale(templ.localScale_);
    for (size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->RestorePose(*templ.children_[i])) return false;
    return true;
}

}  // namespace fr
