#include "engine/physics/PhysicsWorld.hpp"

#include <optional>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/scene/Node.hpp"

namespace fr {

namespace {

std::string PathOf(const Node& node) {
    std::string path = node.name;
    for (const Node* p = node.parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <typename T>
void EraseValue(std::vector<T*>& list, const T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

// Children first-to-last, depth first, the root included. Recursive on purpose: prefab trees are a
// few levels deep, and a frame that moves scenery must not allocate a work stack.
template <typename Visit>
void WalkTree(Node& root, Visit& visit) {
    visit(root);
    for (int i = 0; i < root.childCount(); ++i) WalkTree(*root.GetChild(i), visit);
}
template <typename Visit>
void WalkTree(Node& root, Visit&& visit) {
    WalkTree(root, visit);
}

// Does the segment origin + dir * [0, length] pass through the box? Cheap rejection before the
// exact shape test.
bool SegmentHitsBox(Vec3 origin, Vec3 dir, float length, const Aabb& box) {
    float t0 = 0.0f;
    float t1 = length;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i];
        float b = (hi[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Log& log, PhysicsSettings settings)
    : log_(log),
      settings_(settings),
      layers_(log),
      groundMask_(PhysicsLayers::Bit(PhysicsLayers::GroundLayer)),
      index_(settings.bucketSize) {
    // Room for a busy frame of a full field up front, so that a race's first crowded moment does not
    // grow the lists mid-frame.
    constexpr size_t kContactRoom = 256;
    contacts_.reserve(kContactRoom);
    currentScratch_.reserve(kContactRoom);
    exitScratch_.reserve(kContactRoom);
    enterScratch_.reserve(kContactRoom);
    movingScratch_.reserve(kContactRoom);
    movingBoxes_.reserve(kContactRoom);
}

PhysicsWorld::~PhysicsWorld() = default;

// ---------------------------------------------------------------- colliders

Collider& PhysicsWorld::Add(Node& node, const ColliderDesc& desc) {
    Vec3 center = desc.center;
    Vec3 size = desc.size;
    if (!Finite(center) || !Finite(size)) {
        log_.Error("physics: collider of '" + PathOf(node) +
                   "' has a non-finite center or size; using center (0, 0, 0) and size (1, 1, 1)");
        center = Vec3::zero;
        size = Vec3::one;
    }
    if (size.x < 0 || size.y < 0 || size.z < 0) {
        log_.Warning("physics: collider of '" + PathOf(node) + "' has a negative size; using its magnitude");
        size = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    }
    const ShapeKind kind = desc.shape == ColliderShape::Wedge ? ShapeKind::Wedge : ShapeKind::Box;
    // The node's path only names it in the warning about an unknown layer: building it for every
    // collider cost several allocations per track piece laid.
    const std::optional<int> known = layers_.Find(node.layer);
    const int layer = known ? *known : layers_.Resolve(node.layer, PathOf(node));
    std::unique_ptr<Collider> owned = NewCollider(node, kind, center, size, desc.isTrigger, layer);
    Collider& c = *owned;
    c.slot_ = colliders_.size();
    colliders_.push_back(std::move(owned));
    spareLists_(byNode_, &node).push_back(&c);
    ResolveBody(c);
    UpdateMotion(c);
    return c;
}

int PhysicsWorld::AddFromNode(Node& root) {
    int added = 0;
    WalkTree(root, [&](Node& n) {
        if (!n.collider) return;
        if (const auto* existing = CollidersOf(n)) {
            for (const Collider* c : *existing) {
                if (c->fromPrefab_) return;
            }
        }
        Add(n, *n.collider).fromPrefab_ = true;
        ++added;
    });
    return added;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.removed_) return;
    c.removed_ = true;
    if (c.dynamic_) {
        EraseValue(dynamic_, &c);
        c.dynamic_ = false;
    } else {
        index_.Erase(c);
    }
    if (c.handlers_) EraseValue(receivers_, &c);
    if (auto it = byNode_.find(c.node_); it != byNode_.end()) {
        EraseValue(it->second, &c);
        if (it->second.empty()) spareLists_.Erase(byNode_, it);
    }
    if (c.body_) EraseValue(c.body_->colliders_, &c);
    c.body_ = nullptr;
    // A removed collider ends its contacts silently: its node may be about to disappear.
    std::erase_if(contacts_, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
    DestroyCollider(c);
}

void PhysicsWorld::DestroyCollider(Collider& c) {
    const size_t slot = c.slot_;
    std::unique_ptr<Collider> owned = std::move(colliders_[slot]);
    if (slot + 1 != colliders_.size()) {
        colliders_[slot] = std::move(colliders_.back());
        colliders_[slot]->slot_ = slot;
    }
    colliders_.pop_back();
    // Inside a step, callbacks and the events still queued may hold this collider.
    if (stepping_) {
        deadColliders_.push_back(std::move(owned));
    } else {
        KeepForReuse(std::move(owned));
    }
}

std::unique_ptr<Collider> PhysicsWorld::NewCollider(Node& node, ShapeKind kind, Vec3 center, Vec3 size,
                                                    bool isTrigger, int layer) {
    const uint64_t id = nextId_++;
    if (spareColliders_.empty()) {
        return std::unique_ptr<Collider>(new Collider(node, id, kind, center, size, isTrigger, layer));
    }
    std::unique_ptr<Collider> owned = std::move(spareColliders_.back());
    spareColliders_.pop_back();
    // Built again in its old storage: a reused collider starts exactly as a new one would, with
    // nothing (index slot, body, flags, cached shape) left over from its last life.
    Collider* storage = owned.get();
    storage->~Collider();
    ::new (static_cast<void*>(storage)) Collider(node, id, kind, center, size, isTrigger, layer);
    return owned;
}

void PhysicsWorld::KeepForReuse(std::unique_ptr<Collider> owned) {
    // The handlers may hold on to whatever the receiver's owner captured: let go of them now.
    owned->handlers_.reset();
    spareColliders_.push_back(std::move(owned));
}

void PhysicsWorld::Remove(Node& node) {
    auto it = byNode_.find(&node);
    if (it == byNode_.end()) return;
    // In registration order, without a copy of the list: every removal takes its collider off the
    // front (the last one takes the entry too), so the list is looked up afresh each time.
    for (size_t left = it->second.size(); left > 0; --left) {
        it = byNode_.find(&node);
        if (it == byNode_.end() || it->second.empty()) return;
        Remove(*it->second.front());
    }
}

void PhysicsWorld::RemoveTree(Node& root) {
    WalkTree(root, [&](Node& n) {
        Remove(n);
        RemoveBody(n);
    });
}

Collider* PhysicsWorld::Find(const Node& node) const {
    const auto* list = CollidersOf(node);
    return list && !list->empty() ? list->front() : nullptr;
}

const std::vector<Collider*>* PhysicsWorld::CollidersOf(const Node& node) const {
    auto it = byNode_.find(&node);
    return it == byNode_.end() ? nullptr : &it->second;
}

void PhysicsWorld::MarkMoved(Node& node) {
    WalkTree(node, [&](Node& n) {
        if (const auto* list = CollidersOf(n)) {
            for (Collider* c : *list) {
                c->hasPrevious_ = false;  // placed, not driven: no sweep from the old spot
                if (!c->dynamic_) Index(*c);
            }
        }
        if (Body* b = FindBody(n)) b->hasLastPosition_ = false;
    });
}

void PhysicsWorld::ReindexAll() {
    for (auto& c : colliders_) {
        if (!c->dynamic_) Index(*c);
    }
}

void PhysicsWorld::Index(Collider& c) {
    const Aabb& b = c.bounds();
    if (!ZBucketIndex::IndexedAs(c, b.min.z, b.max.z)) index_.Insert(c, b.min.z, b.max.z);
}

void PhysicsWorld::UpdateMotion(Collider& c) {
    const bool moves = c.handlers_ || (c.body_ && (c.body_->kinematic_ || !c.body_->sleeping_));
    if (moves && !c.dynamic_) {
        index_.Erase(c);
        c.dynamic_ = true;
        dynamic_.push_back(&c);
    } else if (!moves) {
        if (c.dynamic_) {
            EraseValue(dynamic_, &c);
            c.dynamic_ = false;
        }
        Index(c);
    }
}

template <typename Visit>
void PhysicsWorld::VisitNear(float zMin, float zMax, LayerMask layers, Visit&& visit) const {
    index_.Query(zMin, zMax, [&](Collider& c) {
        if (layers & PhysicsLayers::Bit(c.layer_)) visit(c);
    });
    // Moving colliders are few (the riders and what they push); their shapes are re-read here
    // because they may have moved since the last step. The layer test comes first: it is cheaper.
    for (Collider* c : dynamic_) {
        if (!(layers & PhysicsLayers::Bit(c->layer_))) continue;
        const Aabb& b = c->bounds();
        if (b.max.z >= zMin && b.min.z <= zMax) visit(*c);
    }
}

// ---------------------------------------------------------------- receivers

void PhysicsWorld::SetReceiver(Collider& c, ContactHandlers handlers) {
    if (c.removed_) {
        log_.Error("physics: cannot make a removed collider of '" + PathOf(*c.node_) + "' a receiver");
        return;
    }
    const bool wasReceiver = c.handlers_ != nullptr;
    c.handlers_ = std::make_shared<ContactHandlers>(std::move(handlers));
    if (!wasReceiver) {
        auto at = std::lower_bound(receivers_.begin(), receivers_.end(), &c,
                                   [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
        receivers_.insert(at, &c);
        c.hasPrevious_ = false;
    }
    UpdateMotion(c);
}

void PhysicsWorld::ClearReceiver(Collider& c) {
    if (!c.handlers_) return;
    c.handlers_.reset();
    EraseValue(receivers_, &c);
    // Contacts nobody listens to any more are forgotten.
    std::erase_if(contacts_, [](const Pair& p) { return !p.a->handlers_ && !p.b->handlers_; });
    UpdateMotion(c);
}

// ---------------------------------------------------------------- bodies

Body& PhysicsWorld::AddBody(Node& node) {
    if (Body* existing = FindBody(node)) return *existing;
    std::unique_ptr<Body> owned(new Body(*this, node));
    Body& body = *owned;
    body.sleeping_ = true;
    bodies_.emplace(&node, std::move(owned));
    WalkTree(node, [&](Node& n) {
        if (const auto* list = CollidersOf(n)) {
            for (Collider* c : *list) {
                ResolveBody(*c);
                UpdateMotion(*c);
            }
        }
    });
    return body;
}

Body* PhysicsWorld::FindBody(const Node& node) const {
    auto it = bodies_.find(&node);
    return it == bodies_.end() ? nullptr : it->second.get();
}

void PhysicsWorld::RemoveBody(Node& node) {
    auto it = bodies_.find(&node);
    if (it == bodies_.end()) return;
    std::unique_ptr<Body> owned = std::move(it->second);
    bodies_.erase(it);
    Body& body = *owned;
    body.removed_ = true;
    EraseValue(moving_, &body);
    const std::vector<Collider*> carried = body.colliders_;
    body.colliders_.clear();
    for (Collider* c : carried) {
        c->body_ = nullptr;
        ResolveBody(*c);  // an ancestor's body may carry it now
        UpdateMotion(*c);
    }
    if (stepping_) deadBodies_.push_back(std::move(owned));
}

void PhysicsWorld::ResolveBody(Collider& c) {
    Body* found = nullptr;
    for (const Node* n = c.node_; n && !found; n = n->parent()) found = FindBody(*n);
    if (found == c.body_) return;
    if (c.body_) EraseValue(c.body_->colliders_, &c);
    c.body_ = found;
    if (found) found->colliders_.push_back(&c);
}

void PhysicsWorld::BodyStateChanged(Body& body) {
    if (body.removed_) return;
    RefreshMoving(body);
    for (Collider* c : body.colliders_) UpdateMotion(*c);
}

void PhysicsWorld::RefreshMoving(Body& body) {
    const bool moving = body.kinematic_ || !body.sleeping_;
    const bool listed = std::find(moving_.begin(), moving_.end(), &body) != moving_.end();
    if (moving && !listed) moving_.push_back(&body);
    if (!moving && listed) EraseValue(moving_, &body);
}

// ---------------------------------------------------------------- step

void PhysicsWorld::Step(float dt) {
    if (stepping_) {
        log_.Error("physics: Step called from inside a contact callback; ignored");
        return;
    }
    if (!std::isfinite(dt) || dt < 0) {
        log_.Error("physics: step length " + std::to_string(dt) + " is not a time; stepping by 0");
        dt = 0;
    }
    stepping_ = true;
    IntegrateBodies(dt);
    AuditIndex();

    // The step's lists are members reused from step to step: a running race allocates nothing here.
    std::vector<Pair>& current = currentScratch_;
    FindContacts(current);
    std::vector<Event>& exits = exitScratch_;
    std::vector<Event>& enters = enterScratch_;
    exits.clear();
    enters.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < contacts_.size() || j < current.size()) {
        if (j == current.size() || (i < contacts_.size() && contacts_[i] < current[j])) {
            exits.push_back({contacts_[i++], false});
        } else if (i == contacts_.size() || current[j] < contacts_[i]) {
            enters.push_back({current[j++], true});
        } else {
            ++i;
            ++j;
        }
    }
    contacts_.swap(current);
    for (Collider* r : receivers_) {
        r->previousPosition_ = r->node_->position();
        r->hasPrevious_ = true;
    }

    exits.insert(exits.end(), enters.begin(), enters.end());
    Deliver(exits);
    Purge();
}

void PhysicsWorld::Purge() {
    if (!droppedPairs_.empty()) {
        std::erase_if(contacts_, [this](const Pair& p) {
            return std::find(droppedPairs_.begin(), droppedPairs_.end(), p.Key()) != droppedPairs_.end();
        });
        droppedPairs_.clear();
    }
    stepping_ = false;
    for (std::unique_ptr<Collider>& c : deadColliders_) KeepForReuse(std::move(c));
    deadColliders_.clear();
    deadBodies_.clear();
}

void PhysicsWorld::AuditIndex() {
    const size_t n = std::min(colliders_.size(), static_cast<size_t>(std::max(0, settings_.auditPerStep)));
    for (size_t k = 0; k < n; ++k) {
        if (auditCursor_ >= colliders_.size()) auditCursor_ = 0;
        Collider& c = *colliders_[auditCursor_++];
        if (c.dynamic_) continue;
        const Aabb& b = c.bounds();
        if (ZBucketIndex::IndexedAs(c, b.min.z, b.max.z)) continue;
        log_.Debug("physics: '" + PathOf(*c.node_) + "' was moved along the track without MarkMoved");
        index_.Insert(c, b.min.z, b.max.z);
    }
}

void PhysicsWorld::FindContacts(std::vector<Pair>& found) {
    found.clear();
    // Nothing moves while contacts are looked for, so every receiver can share one reading of
    // the moving colliders' bounds instead of each re-reading all of them. Sorted along the
    // track, a receiver stops at the first one that begins beyond its reach.
    movingBoxes_.clear();
    movingLength_ = 0.0f;
    ++contactPass_;
    for (Collider* c : dynamic_) {
        const Aabb box = c->LooseBounds();
        c->passBounds_ = box;  // receivers move, so they are all here: read once for both uses
        c->passBoundsOf_ = contactPass_;
        const float zKey = std::isnan(box.min.z) ? -std::numeric_limits<float>::infinity() : box.min.z;
        movingBoxes_.push_back({c, PhysicsLayers::Bit(c->layer_), box, zKey});
        // A box with a NaN end touches nothing, so it does not count towards the longest.
        const float length = box.max.z - zKey;
        if (length > movingLength_) movingLength_ = length;
    }
    std::sort(movingBoxes_.begin(), movingBoxes_.end(),
              [](const MovingBox& a, const MovingBox& b) { return a.zKey < b.zKey; });
    for (Collider* r : receivers_) FindContactsOf(*r, found);
    // Two receivers touching are found from both sides. The order colliders were met in does not
    // matter: the pairs are sorted here.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

void PhysicsWorld::Sweep::Build(const Collider& r, Vec3 travel, float distance) {
    shape = &r.WorldShape();
    samples = 1;
    // Sample the path finely enough that nothing thinner than half the receiver slips through.
    if (travel != Vec3::zero) {
        const Vec3 extent = shape->bounds().size();
        const float thinnest = std::max(0.05f, std::min({extent.x, extent.y, extent.z}));
        samples = std::clamp(static_cast<int>(std::ceil(distance / (0.5f * thinnest))), 1,
                             ConvexShape::kMaxOffsets);
    }
    reach = shape->bounds().Union(shape->bounds().Translated(-travel));
    for (int s = 0; s < samples; ++s) {
        offsets[s] = travel * (-static_cast<float>(s) / static_cast<float>(samples));
    }
}

void PhysicsWorld::FindContactsOf(Collider& r, std::vector<Pair>& out) {
    if (!r.IsActive()) return;
    Vec3 travel = r.hasPrevious_ ? r.node_->position() - r.previousPosition_ : Vec3::zero;
    const float distance = travel.Length();
    if (distance > settings_.sweepLimit) travel = Vec3::zero;
    // First a test on loose bounds (they hold the exact ones), then the exact tests.
    const Aabb loose = r.passBoundsOf_ == contactPass_ ? r.passBounds_ : r.LooseBounds();
    const Aabb looseReach = loose.Union(loose.Translated(-travel));
    const LayerMask mask = layers_.CollisionMask(r.layer_);
    Sweep& sweep = sweep_;
    sweep.shape = nullptr;
    auto touch = [&](Collider& c) {
        if (&c == &r || (r.body_ && r.body_ == c.body_)) return;  // itself, or parts of the same rider
        if (!sweep.shape) sweep.Build(r, travel, distance);
        if (!c.bounds().Overlaps(sweep.reach) || !c.IsActive()) return;
        Collider* lo = r.id() < c.id() ? &r : &c;
        Collider* hi = lo == &r ? &c : &r;
        const Pair pair{lo, hi, r.isTrigger_ || c.isTrigger_};
        if (!OverlapsOnPath(sweep, c.WorldShape(), pair)) return;
        out.push_back(pair);
    };
    index_.Query(looseReach.min.z, looseReach.max.z, [&](Collider& c) {
        if ((mask & PhysicsLayers::Bit(c.layer_)) && c.bounds().Overlaps(looseReach)) touch(c);
    });
    // Boxes that begin farther back than the longest one is long end before this reach begins (the
    // margin covers the rounding of the lengths); the ones left are tested as before.
    const float behind = looseReach.min.z - movingLength_;
    const float from = behind - (1.0f + std::fabs(behind) * 1e-5f);
    auto first = std::lower_bound(movingBoxes_.begin(), movingBoxes_.end(), from,
                                  [](const MovingBox& m, float z) { return m.zKey < z; });
    if (!(from > -std::numeric_limits<float>::infinity())) first = movingBoxes_.begin();
    for (auto it = first; it != movingBoxes_.end(); ++it) {
        const MovingBox& m = *it;
        if (!(m.zKey < looseReach.max.z)) break;  // this one and all after it begin beyond
        if ((mask & m.bit) && m.box.Overlaps(looseReach)) touch(*m.collider);
    }
}

bool PhysicsWorld::OverlapsOnPath(const Sweep& sweep, const ConvexShape& other, const Pair& pair) const {
    // Most pairs that touched last step still touch where the receiver is now: that one sample
    // settles it, and the rest of the path needs no test. Either way the answer is the same as
    // testing every sample at once.
    if (sweep.samples > 1 && std::binary_search(contacts_.begin(), contacts_.end(), pair)) {
        if (sweep.shape->OverlapsAny(other, sweep.offsets.data(), 1)) return true;
        return sweep.shape->OverlapsAny(other, sweep.offsets.data() + 1, sweep.samples - 1);
    }
    return sweep.shape->OverlapsAny(other, sweep.offsets.data(), sweep.samples);
}

void PhysicsWorld::Deliver(const std::vector<Event>& events) {
    for (const Event& e : events) {
        Collider& a = *e.pair.a;
        Collider& b = *e.pair.b;
        if (a.removed_ || b.removed_) continue;
        if (e.enter && (!a.IsActive() || !b.IsActive())) {
            // Switched off by an earlier callback of this step: the contact never began.
            droppedPairs_.push_back(e.pair.Key());
            continue;
        }
        Notify(a, b, e);
        if (a.removed_ || b.removed_) continue;
        Notify(b, a, e);
    }
}

void PhysicsWorld::Notify(Collider& self, Collider& other, const Event& e) {
    // Hold the handlers: the callback may replace or clear them while it runs.
    const std::shared_ptr<ContactHandlers> handlers = self.handlers_;
    if (!handlers) return;
    const auto& fn = e.pair.trigger ? (e.enter ? handlers->onTriggerEnter : handlers->onTriggerExit)
                                    : (e.enter ? handlers->onCollisionEnter : handlers->onCollisionExit);
    if (!fn) return;
    try {
        fn(other);
    } catch (const std::exception& ex) {
        log_.Error("physics: contact callback of '" + PathOf(*self.node_) + "' with '" +
                   PathOf(*other.node_) + "' failed: " + ex.what());
    }
}

// ---------------------------------------------------------------- bodies in motion

void PhysicsWorld::IntegrateBodies(float dt) {
    // A copy: bodies may fall asleep on the way.
    std::vector<Body*>& moving = movingScratch_;
    moving.assign(moving_.begin(), moving_.end());
    for (Body* b : moving) {
        if (!b->removed_) Integrate(*b, dt);
    }
}

void PhysicsWorld::Integrate(Body& b, float dt) {
    Node& node = *b.node_;
    if (b.kinematic_) {
        const Vec3 p = node.position();
        if (b.hasLastPosition_ && dt > 0) b.velocity_ = (p - b.lastPosition_) / dt;
        b.lastPosition_ = p;
        b.hasLastPosition_ = true;
        return;
    }
    if (b.sleeping_ || dt <= 0) return;

    Vec3 v = b.velocity_;
    if (b.useGravity_) v += settings_.gravity * dt;
    v += b.pendingAcceleration_ * dt;
    b.pendingAcceleration_ = Vec3::zero;
    if (b.drag > 0) v *= 1.0f / (1.0f + b.drag * dt);

    const Vec3 position = node.position();
    Vec3 next = position + v * dt;
    b.grounded_ = false;
    if (v.y <= 0) {
        // Rest on the ground: find it between the body's bottom now and where it would sink to.
        float lowest = position.y;
        for (const Collider* c : b.colliders_) {
            if (c->IsActive()) lowest = std::min(lowest, c->bounds().min.y);
        }
        const float bottomOffset = position.y - lowest;
        constexpr float kSkin = 0.3f;
        const Vec3 origin{next.x, lowest + kSkin, next.z};
        const float reach = lowest + kSkin - (next.y - bottomOffset) + 0.01f;
        if (auto hit = RaycastImpl(origin, Vec3::down, reach, groundMask_, QueryTriggers::Ignore, &b)) {
            next.y = hit->point.y + bottomOffset;
            v.y = 0;
            b.grounded_ = true;
            const float keep = std::max(0.0f, 1.0f - settings_.groundFriction * dt);
            v.x *= keep;
            v.z *= keep;
        }
    }

    Vec3 w = b.angularVelocity_;
    const bool spins = !b.freezeRotation_ && w.SqrLength() > 0;
    if (spins) {
        if (b.angularDrag > 0) w *= 1.0f / (1.0f + b.angularDrag * dt);
        const float speed = w.Length();
        node.SetPositionAndRotation(next, Quat::AngleAxis(speed * dt, w / speed) * node.rotation());
    } else {
        node.SetPosition(next);
    }
    b.velocity_ = v;
    b.angularVelocity_ = w;

    if (next.y < settings_.fallOutHeight) {
        log_.Debug("physics: body '" + PathOf(node) + "' fell off the world; it sleeps");
        b.Sleep();
        return;
    }
    const float spin = spins ? w.Length() : 0.0f;
    if (v.Length() < settings_.sleepSpeed && spin < settings_.sleepAngularSpeed &&
        (b.grounded_ || !b.useGravity_)) {
        b.stillTime_ += dt;
        if (b.stillTime_ >= settings_.sleepDelay) b.Sleep();
    } else {
        b.stillTime_ = 0;
    }
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask layerMask, QueryTriggers triggers) const {
    return RaycastImpl(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

std::optional<RaycastHit> PhysicsWorld::RaycastImpl(Vec3 origin, Vec3 direction, float maxDistance,
                                                    LayerMask mask, QueryTriggers triggers,
                                                    const Body* ignore) const {
    if (!(maxDistance > 0) || !Finite(origin) || !Finite(direction)) return std::nullopt;
    const Vec3 dir = direction.Normalized();
    if (dir == Vec3::zero) return std::nullopt;
    const float length = std::isfinite(maxDistance) ? maxDistance : 1.0e7f;
    const Vec3 end = origin + dir * length;

    std::optional<RaycastHit> best;
    VisitNear(std::min(origin.z, end.z), std::max(origin.z, end.z), mask, [&](Collider& c) {
        if (c.isTrigger_ && triggers == QueryTriggers::Ignore) return;
        if (ignore && c.body_ == ignore) return;
        const float limit = best ? best->distance : length;
        if (!SegmentHitsBox(origin, dir, limit, c.bounds()) || !c.IsActive()) return;
        auto hit = c.WorldShape().Raycast(origin, dir, limit);
        if (!hit) return;
        const bool nearer = !best || hit->distance < best->distance ||
                            (hit->distance == best->distance && c.id() < best->collider->id());
        if (nearer) best = RaycastHit{origin + dir * hit->distance, hit->normal, hit->distance, &c};
    });
    return best;
}

}  // namespace fr
