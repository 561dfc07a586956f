/*
 * Start measures the offset once, before the first move; Update then rewrites x and z and keeps
 * the node's current height.
 */
#include "game/riders/props/Shadow.hpp"

#include "engine/scene/Node.hpp"

namespace fr {

void Shadow::Start() {
    if (started_) return;
    started_ = true;
    if (player) offset = self_.position() - player->position();
}

void Shadow::Update() {
    if (!started_) Start();
    if (!player) return;
    const Vec3 p = player->position();
    self_.SetPosition({p.x + offset.x, self_.position().y, p.z + offset.z});
}

}  // namespace fr
