/*
 * Routes pool calls to the right ObjectPool: calls with a name look it up in one ordered map,
 * calls with an instance ask the pools in turn until one owns it. Group nodes hang under one root,
 * and a pool refers into that tree, so a group must outlive its pool. The manager shares its cull
 * watch list with the pools: they add themselves, and Update drops those that went idle.
 */
#include "engine/pool/PoolManager.hpp"

#include "engine/core/Log.hpp"

namespace fr {

PoolManager::PoolManager(Log& log) : log_(log), root_(std::make_unique<Node>("PoolManager")) {}

PoolManager::~PoolManager() {
    // Pools first: they only hold pointers into the tree under root_.
    pools_.clear();
}

bool PoolManager::CreatePool(std::string name, std::unique_ptr<Node> templ, const PoolSettings& settings,
                             Node* spawnParent) {
    if (name.empty() || !templ) {
        log_.Error("Pool '" + name + "' needs a name and a template");
        return false;
    }
    if (HasPool(name)) {
        log_.Error("Pool '" + name + "' already exists");
        return false;
    }
    Node* group = root_->AddChild(std::make_unique<Node>(name));
    auto pool = std::make_unique<ObjectPool>(name, std::move(templ), settings, *group, spawnParent, log_);
    cullWatch_.reserve(pools_.size() + 1);
    // The pool keeps a pointer to this vector, and the vector may hold the pool's address. Both
    // stay valid because the manager cannot be copied and the map takes over the unique_ptr
    // without moving the pool itself.
    pool->WatchCulling(cullWatch_);
    pools_.emplace(std::move(name), std::move(pool));
    return true;
}

ObjectPool* PoolManager::GetPool(std::string_view name) {
    auto it = pools_.find(name);
    return it == pools_.end() ? nullptr : it->second.get();
}

const ObjectPool* PoolManager::Find(std::string_view name) const {
    auto it = pools_.find(name);
    return it == pools_.end() ? nullptr : it->second.get();
}

bool PoolManager::DestroyPool(std::string_view name) {
    auto it = pools_.find(name);
    if (it == pools_.end()) return false;
    // Order matters: fetch the group while the pool exists, take the pool's raw pointer off the
    // watch list before it dangles, and destroy the group last.
    Node* group = &it->second->group();
    std::erase(cullWatch_, it->second.get());
    pools_.erase(it);
    root_->DestroyChild(group);
    return true;
}

Node* PoolManager::Spawn(std::string_view pool, Vec3 position, const Quat& rotation, Node* parent) {
    ObjectPool* p = GetPool(pool);
    if (!p) {
        log_.Error("Spawn from unknown pool '" + std::string(pool) + "'");
        return nullptr;
    }
    return p->Spawn(position, rotation, parent);
}

bool PoolManager::Despawn(Node* instance) {
    if (!instance) return false;
    // An owned instance that is already despawned ends here too, with the pool's false and no
    // warning from the manager.
    for (auto& [name, pool] : pools_)
        if (pool->Owns(instance)) return pool->Despawn(instance);
    log_.Warning("Despawn of '" + instance->name + "', which no pool spawned");
    return false;
}

bool PoolManager::Owns(const Node* instance) const {
    if (!instance) return false;
    for (const auto& [name, pool] : pools_)
        if (pool->Owns(instance)) return true;
    return false;
}

void PoolManager::DespawnAll(std::string_view pool) {
    if (ObjectPool* p = GetPool(pool)) p->DespawnAll();
}

void PoolManager::DespawnAll() {
    for (auto& [name, pool] : pools_) pool->DespawnAll();
}

bool PoolManager::IsSpawned(const Node* instance) const {
    for (const auto& [name, pool] : pools_)
        if (pool->IsSpawned(instance)) return true;
    return false;
}

void PoolManager::Update(float dt) {
    // Update is a no-op for an idle pool, so only the watched ones are visited; a pool leaves the
    // list once idle and rejoins when a spawn or despawn gives it something to cull.
    size_t kept = 0;
    // Compacts in place: kept never passes i, so no unread entry is overwritten. With A, B and C
    // watched and B idle after its update, C moves to slot 1 and kept ends at 2.
    for (size_t i = 0; i < cullWatch_.size(); ++i) {
        ObjectPool* pool = cullWatch_[i];
        pool->Update(dt);
        if (pool->CullIdle()) {
            pool->Unwatch();
        } else {
            cullWatch_[kept++] = pool;
        }
    }
    cullWatch_.resize(kept);
}

int PoolManager::SpawnedCount(std::string_view pool) const {
    const ObjectPool* p = Find(pool);
    return p ? p->spawnedCount() : 0;
}

int PoolManager::DespawnedCount(std::string_view pool) const {
    const ObjectPool* p = Find(pool);
    return p ? p->despawnedCount() : 0;
}

int PoolManager::TotalCount(std::string_view pool) const {
    const ObjectPool* p = Find(pool);
    return p ? p->totalCount() : 0;
}

}  // namespace fr
