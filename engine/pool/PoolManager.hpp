#pragma once
// Named object pools. Every pool's instances live under root()/<pool name> (keep root() in the
// drawn scene, or give pools a spawn parent); see ObjectPool for who owns a spawned instance.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pool/ObjectPool.hpp"

namespace fr {

class Log;

class PoolManager {
  public:
    explicit PoolManager(Log& log);
    ~PoolManager();
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;

    // False (logged) for an empty name, a missing template or a name already in use.
    bool CreatePool(std::string name, std::unique_ptr<Node> templ, const PoolSettings& settings = {},
                    Node* spawnParent = nullptr);
    bool HasPool(std::string_view name) const { return pools_.find(name) != pools_.end(); }
    ObjectPool* GetPool(std::string_view name);
    // Despawns nothing: destroys the pool and the instances it holds. Spawned instances under other
    // parents stay with those parents.
    bool DestroyPool(std::string_view name);

    // nullptr when the pool is unknown (logged) or at its cap without FIFO.
    Node* Spawn(std::string_view pool, Vec3 position, const Quat& rotation, Node* parent = nullptr);
    // Hands the instance back to whichever pool spawned it; false when none did.
    bool Despawn(Node* instance);
    // Whether one of the pools spawned `instance` (a despawn of anything else is a mistake, logged).
    bool Owns(const Node* instance) const;
    void DespawnAll(std::string_view pool);
    void DespawnAll();
    bool IsSpawned(const Node* instance) const;
    // Culling, once per frame with the frame's game-time step.
    void Update(float dt);

    int SpawnedCount(std::string_view pool) const;
    int DespawnedCount(std::string_view pool) const;
    int TotalCount(std::string_view pool) const;

    Node& root() { return *root_; }

  private:
    const ObjectPool* Find(std::string_view name) const;

    Log& log_;
    std::unique_ptr<Node> root_;
    std::map<std::string, std::unique_ptr<ObjectPool>, std::less<>> pools_;
    // Pools that may cull (see ObjectPool::WatchCulling), in the order they joined; sized for
    // every pool so joining during a frame does not allocate.
    std::vector<ObjectPool*> cullWatch_;
};

}  // namespace fr
