/*
 * Hands out clones of a template node and takes them back for reuse. An instance waits inactive
 * under the group node until Spawn places and activates it, and Despawn returns it there. The
 * despawned list is used as a stack, while the spawned list stays in spawn order, oldest first.
 * Update destroys surplus despawned instances after a delay, and a pool with such work pending
 * enters itself in a watch list.
 */
#include "engine/pool/ObjectPool.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace fr {

ObjectPool::ObjectPool(std::string name, std::unique_ptr<Node> templ, const PoolSettings& settings,
                       Node& group, Node* spawnParent, Log& log)
    : name_(std::move(name)),
      template_(std::move(templ)),
      settings_(settings),
      group_(group),
      spawnParent_(spawnParent),
      log_(log) {
    int preload = std::max(0, settings_.preloadAmount);
    if (settings_.limitInstances && preload > settings_.limitAmount) {
        log_.Warning("Pool '" + name_ + "': preload " + std::to_string(preload) + " exceeds the limit " +
                     std::to_string(settings_.limitAmount) + "; preloading " +
                     std::to_string(settings_.limitAmount));
        preload = std::max(0, settings_.limitAmount);
    }
    for (int i = 0; i < preload; ++i) despawned_.push_back(MakeInstance());
}

// The new node is on neither list yet: callers push it to despawned_ or spawn it at once.
Node* ObjectPool::MakeInstance() {
    std::unique_ptr<Node> copy = template_->Clone();
    copy->SetActive(false);
    Node* raw = group_.AddChild(std::move(copy));
    all_.emplace(raw, false);
    return raw;
}

// A despawned instance, a new one, or (at the cap with FIFO) the oldest spawned one.
Node* ObjectPool::TakeInstance() {
    if (!despawned_.empty()) {
        Node* n = despawned_.back();
        despawned_.pop_back();
        return n;
    }
    if (!settings_.limitInstances || totalCount() < settings_.limitAmount) return MakeInstance();
    if (!settings_.limitFIFO || spawned_.empty()) return nullptr;
    // Despawn pushes the oldest instance onto despawned_, empty until now, so the pop below takes
    // that same node.
    Despawn(spawned_.front());
    Node* n = despawned_.back();
    despawned_.pop_back();
    return n;
}

Node* ObjectPool::Spawn(Vec3 position, const Quat& rotation, Node* parent) {
    Node* n = TakeInstance();
    if (!n) return nullptr;
    Node* target = parent ? parent : (spawnParent_ ? spawnParent_ : &group_);
    if (n->parent() != target) n->SetParent(target, false);
    // Placed before activation, so it does not become active at its old spot.
    n->SetPositionAndRotation(position, rotation);
    n->SetActive(true);
    spawned_.push_back(n);
    all_[n] = true;
    Touch();
    return n;
}

bool ObjectPool::Despawn(Node* instance) {
    if (!IsSpawned(instance)) return false;
    spawned_.erase(std::find(spawned_.begin(), spawned_.end(), instance));
    all_[instance] = false;
    instance->SetActive(false);
    if (instance->parent() != &group_) instance->SetParent(&group_, false);
    despawned_.push_back(instance);
    Touch();
    return true;
}

void ObjectPool::Reserve(int total) {
    if (settings_.limitInstances) total = std::min(total, settings_.limitAmount);
    while (totalCount() < total) despawned_.push_back(MakeInstance());
    Touch();
}

void ObjectPool::DespawnAll() {
    while (!spawned_.empty()) Despawn(spawned_.back());
}

void ObjectPool::Update(float dt) {
    const bool surplus = totalCount() > settings_.cullAbove && !despawned_.empty();
    // The timer restarts whenever the surplus goes, so a pass needs cullDelay seconds of unbroken
    // surplus.
    if (!settings_.cullDespawned || !surplus) {
        cullTimer_ = 0.0f;
        return;
    }
    cullTimer_ += dt;
    if (cullTimer_ < settings_.cullDelay) return;
    cullTimer_ = 0.0f;
    CullPass();
}

// True when Update would change nothing: no surplus to cull and no timer left to reset.
bool ObjectPool::CullIdle() const {
    const bool surplus = totalCount() > settings_.cullAbove && !despawned_.empty();
    return cullTimer_ == 0.0f && (!settings_.cullDespawned || !surplus);
}

void ObjectPool::WatchCulling(std::vector<ObjectPool*>& list) {
    cullWatch_ = &list;
    watched_ = false;
    Touch();
}

// Lists the pool at most once while watched_ is set; WatchCulling clears the flag for a new list.
void ObjectPool::Touch() {
    if (!cullWatch_ || watched_ || CullIdle()) return;
    watched_ = true;
    cullWatch_->push_back(this);
}

void ObjectPool::CullPass() {
    // With 12 in total, cullAbove 5 and 4 despawned, this gives 4; a cullMaxPerPass of 3 lowers it
    // to 3, and zero or less means no cap.
    int count = std::min(totalCount() - settings_.cullAbove, despawnedCount());
    if (settings_.cullMaxPerPass > 0) count = std::min(count, settings_.cullMaxPerPass);
    for (int i = 0; i < count; ++i) {
        Node* n = despawned_.back();
        despawned_.pop_back();
        all_.erase(n);
        group_.DestroyChild(n);
    }
}

}  // namespace fr
