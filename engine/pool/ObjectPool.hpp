#pragma once
// One pool of copies of a template node. Instances are made up front (preload) or on demand,
// handed out by Spawn and taken back by Despawn instead of being created and destroyed.
//
// Ownership: the pool keeps every instance under its group node (despawned ones inactive). An
// instance spawned under another parent is owned by that parent until it is despawned, so such a
// parent must not be destroyed while it holds spawned instances: despawn them first.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/pool/PoolSettings.hpp"
#include "engine/scene/Node.hpp"

namespace fr {

class Log;

class ObjectPool {
  public:
    // group holds the pool's instances; spawnParent (optional) is where Spawn puts them by default.
    ObjectPool(std::string name, std::unique_ptr<Node> templ, const PoolSettings& settings, Node& group,
               Node* spawnParent, Log& log);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // An active instance at the world position and rotation, or nullptr when the pool is at its cap
    // and FIFO recycling is off. parent overrides the pool's spawn parent.
    Node* Spawn(Vec3 position, const Quat& rotation, Node* parent = nullptr);
    // Deactivates a spawned instance and takes it back; false when it is not spawned from this pool.
    bool Despawn(Node* instance);
    void DespawnAll();
    // Advances the cull timer by dt seconds (game time) and culls when due.
    void Update(float dt);
    // True while Update has nothing to do: no cull timer running and no surplus to cull.
    bool CullIdle() const;
    // Has the pool put itself on `list` whenever it stops being cull-idle, so an owner updating
    // many pools every frame visits only the few that may cull. The owner takes a pool off the list
    // (with Unwatch) once it is idle again.
    void WatchCulling(std::vector<ObjectPool*>& list);
    void Unwatch() { watched_ = false; }

    bool Owns(const Node* instance) const { return all_.count(instance) != 0; }
    bool IsSpawned(const Node* instance) const {
        const auto it = all_.find(instance);
        return it != all_.end() && it->second;
    }
    // Makes instances ahead of need until the pool holds `total` (never past its cap), so that
    // later spawns find them ready instead of copying the template then.
    void Reserve(int total);
    const std::string& name() const { return name_; }
    const PoolSettings& settings() const { return settings_; }
    const Node& prefab() const { return *template_; }
    Node& group() { return group_; }
    int spawnedCount() const { return static_cast<int>(spawned_.size()); }
    int despawnedCount() const { return static_cast<int>(despawned_.size()); }
    int totalCount() const { return spawnedCount() + despawnedCount(); }
    // Spawned instances, oldest first.
    const std::deque<Node*>& spawned() const { return spawned_; }

  private:
    Node* MakeInstance();
    Node* TakeInstance();
    void CullPass();
    // After the counts changed: joins the cull watch list when there may be culling to do.
    void Touch();

    std::string name_;
    std::unique_ptr<Node> template_;
    PoolSettings settings_;
    Node& group_;
    Node* spawnParent_;
    Log& log_;
    std::deque<Node*> spawned_;
    std::vector<Node*> despawned_;
    // Every instance, and whether it is spawned: a spawn or despawn flips the flag in place, where a
    // set of spawned instances would allocate a node on every spawn.
    std::unordered_map<const Node*, bool> all_;
    float cullTimer_ = 0.0f;
    std::vector<ObjectPool*>* cullWatch_ = nullptr;
    bool watched_ = false;
};

}  // namespace fr
