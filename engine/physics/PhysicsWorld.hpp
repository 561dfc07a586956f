#pragma once
// The game's physics: colliders on scene nodes, trigger and collision contacts delivered to
// "contact receivers" (the riders), ray casts against layers, and simple bodies. One world per
// Game; the frame calls Step once, after input and before the per-frame updates.
//
// Contacts are only looked for around receivers (about 16 riders): every other collider sits in
// a track index by z, so a step costs the same on a long track as on a short one. Colliders that
// move on their own (receivers, colliders carried by an awake or kinematic body) are re-read every
// step; any other collider is re-indexed when MarkMoved is called for its node, and a small
// round-robin audit each step catches the ones whose mover forgot to.
//
// Lifetime: nodes do not tell the world when they die, so whoever destroys a node tree that has
// colliders or bodies calls RemoveTree on it first.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/physics/Body.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/ContactHandlers.hpp"
#include "engine/physics/PhysicsLayers.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/ZBucketIndex.hpp"
#include "engine/pool/MapEntryPool.hpp"
#include "engine/scene/Primitive.hpp"

namespace fr {

class Log;
class Node;

struct PhysicsSettings {
    // Units per second squared; 1 unit = 1 metre, so this is Earth's gravity.
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float bucketSize = 10.0f;  // length of one track-index bucket along z
    // A receiver that moved farther than this in one step was placed (a revive, a reset), not
    // driven: its path is not swept for contacts.
    float sweepLimit = 4.0f;
    float sleepSpeed = 0.05f;        // units per second
    float sleepAngularSpeed = 2.0f;  // degrees per second
    float sleepDelay = 0.5f;         // seconds still before a body sleeps
    float groundFriction = 3.0f;     // per second, slows a body sliding on the ground
    // A body that fell below this height left the track: it stops and sleeps.
    float fallOutHeight = -100.0f;
    // Indexed colliders checked each step for moves nobody reported (a safety net behind
    // MarkMoved; it visits colliders all over the track, so it is kept small).
    int auditPerStep = 16;
};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(Log& log, PhysicsSettings settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    PhysicsLayers& layers() { return layers_; }
    const PhysicsLayers& layers() const { return layers_; }
    const PhysicsSettings& settings() const { return settings_; }
    void SetGravity(Vec3 gravity) { settings_.gravity = gravity; }
    // Layers a body rests on (default "Ground").
    void SetGroundMask(LayerMask mask) { groundMask_ = mask; }

    // ---- colliders ----
    // Registers a collider on node; its layer and tag come from the node.
    Collider& Add(Node& node, const ColliderDesc& desc);
    // Registers the prefab collider of root and of every node below it (inactive ones too, so they
    // work once shown). Nodes already registered from their prefab collider are skipped, so a
    // pooled tree can be passed again. Returns how many were added.
    int AddFromNode(Node& root);
    void Remove(Collider& collider);
    void Remove(Node& node);      // the colliders of this node only
    void RemoveTree(Node& root);  // colliders and bodies of root and everything below it
    // The first collider registered on node, or null.
    Collider* Find(const Node& node) const;
    const std::vector<Collider*>* CollidersOf(const Node& node) const;
    size_t colliderCount() const { return colliders_.size(); }

    // Tells the world that node (and its subtree) was moved, shown or rescaled by hand.
    void MarkMoved(Node& node);
    // Re-indexes every collider (after a whole track was laid at once).
    void ReindexAll();
    // Readies the track index between zMin and zMax along the track, for tracks to be laid there.
    void ReserveTrack(float zMin, float zMax) { index_.ReserveRange(zMin, zMax); }

    // ---- contact receivers ----
    // Makes the collider a receiver: contacts with it are looked for every step and reported to
    // these handlers. Callbacks run inside Step and may add, remove or disable colliders and move
    // nodes; such changes take effect for contacts from the next step on.
    void SetReceiver(Collider& collider, ContactHandlers handlers);
    void ClearReceiver(Collider& collider);

    // ---- bodies ----
    // Attaches a body to node (or returns the one it has). A new body starts asleep, resting where
    // it was laid, until a force, a velocity or WakeUp moves it.
    Body& AddBody(Node& node);
    Body* FindBody(const Node& node) const;
    void RemoveBody(Node& node);
    size_t bodyCount() const { return bodies_.size(); }
    size_t movingBodyCount() const { return moving_.size(); }

    // ---- simulation ----
    // Advances bodies by dt seconds (the frame's scaled step) and delivers the contacts that began
    // or ended: exits first, then enters, each in collider registration order.
    void Step(float dt);

    // ---- queries ----
    // Nearest collider on the layers of layerMask hit by the ray within maxDistance. Triggers
    // count only when asked for; a ray starting inside a collider does not hit that collider.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      LayerMask layerMask = PhysicsLayers::AllLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore) const;

  private:
    friend class Body;

    struct Pair {
        Collider* a;  // lower id
        Collider* b;
        bool trigger;
        auto Key() const { return std::tuple{a->id(), b->id(), trigger}; }
        bool operator<(const Pair& o) const { return Key() < o.Key(); }
        bool operator==(const Pair& o) const { return Key() == o.Key(); }
    };
    struct Event {
        Pair pair;
        bool enter;
    };
    // A moving collider's loose bounds, read once per contact pass for every receiver to test.
    struct MovingBox {
        Collider* collider;
        LayerMask bit;
        Aabb box;
        float zKey;  // box.min.z, or -inf when that is not a number (such a box touches nothing)
    };

    template <typename Visit>
    void VisitNear(float zMin, float zMax, LayerMask layers, Visit&& visit) const;
    void Index(Collider& c);
    void Unindex(Collider& c);
    void UpdateMotion(Collider& c);
    void ResolveBody(Collider& c);
    void BodyStateChanged(Body& body);
    void RefreshMoving(Body& body);
    void DestroyCollider(Collider& c);
    // A collider made fresh, in the storage of a removed one when there is one.
    std::unique_ptr<Collider> NewCollider(Node& node, ShapeKind kind, Vec3 center, Vec3 size, bool isTrigger,
                                          int layer);
    void KeepForReuse(std::unique_ptr<Collider> owned);

    void IntegrateBodies(float dt);
    void Integrate(Body& body, float dt);
    void AuditIndex();
    void FindContacts(std::vector<Pair>& found);
    // The receiver's solid and the path it swept this step, built on the first collider that may
    // touch it: most steps a rider meets nothing, and building its moved solid is the dearest part.
    struct Sweep {
        const ConvexShape* shape = nullptr;
        Aabb reach;
        std::array<Vec3, ConvexShape::kMaxOffsets> offsets{};  // where it was at each sample, from now
        int samples = 1;
        void Build(const Collider& receiver, Vec3 travel, float distance);
    };
    void FindContactsOf(Collider& receiver, std::vector<Pair>& out);
    // Does the receiver's solid meet `other` anywhere along its sampled path this step?
    bool OverlapsOnPath(const Sweep& sweep, const ConvexShape& other, const Pair& pair) const;
    void Deliver(const std::vector<Event>& events);
    void Notify(Collider& self, Collider& other, const Event& e);
    void Purge();

    std::optional<RaycastHit> RaycastImpl(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                          QueryTriggers triggers, const Body* ignore) const;

    Log& log_;
    PhysicsSettings settings_;
    PhysicsLayers layers_;
    LayerMask groundMask_;
    ZBucketIndex index_;
    uint64_t nextId_ = 1;

    std::vector<std::unique_ptr<Collider>> colliders_;  // swap-removed; Collider::slot_ is the position
    using ColliderLists = std::unordered_map<const Node*, std::vector<Collider*>>;
    ColliderLists byNode_;
    // Track pieces are registered and removed again every race: their colliders, node entries and
    // lists are kept for the next ones instead of being freed and allocated anew.
    MapEntryPool<ColliderLists> spareLists_;
    std::vector<std::unique_ptr<Collider>> spareColliders_;
    std::vector<Collider*> dynamic_;    // not in the index: re-read every query
    std::vector<Collider*> receivers_;  // registration order
    std::unordered_map<const Node*, std::unique_ptr<Body>> bodies_;
    std::vector<Body*> moving_;   // awake or kinematic bodies, in the order they started moving
    std::vector<Pair> contacts_;  // sorted, the pairs in contact after the last step

    bool stepping_ = false;
    std::vector<std::unique_ptr<Collider>> deadColliders_;
    std::vector<std::unique_ptr<Body>> deadBodies_;
    std::vector<std::tuple<uint64_t, uint64_t, bool>> droppedPairs_;
    size_t auditCursor_ = 0;
    // Scratch lists of Step, kept to reuse their storage.
    std::vector<Pair> currentScratch_;
    std::vector<Event> exitScratch_;
    std::vector<Event> enterScratch_;
    std::vector<Body*> movingScratch_;
    std::vector<MovingBox> movingBoxes_;  // by the low end of their z range
    float movingLength_ = 0.0f;           // the longest of them along z
    uint64_t contactPass_ = 0;
    Sweep sweep_;
};

}  // namespace fr
