/*
 * Measures the offset to the player once, before hiding the node, then places the node from it on
 * each Update while active.
 */
#include "game/riders/props/addSpeed_Follow.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/scene/Node.hpp"

namespace fr {

addSpeed_Follow::addSpeed_Follow(Node& self, Node* player_, std::string type_, Log& log)
    : player(player_), type(std::move(type_)), self_(self) {
    if (type != "addSpeed" && type != "wind")
        log.Warning("addSpeed_Follow on '" + self.name + "': unknown type '" + type +
                    "' (expected \"addSpeed\" or \"wind\"); it follows the player unchanged");
    if (player) offset = self_.position() - player->position();
    self_.SetActive(false);
}

void addSpeed_Follow::Update() {
    if (!player || !self_.activeSelf()) return;
    Vec3 p = player->position() + offset;
    // The limits apply after the offset: player x 5 with offset 1 gives 6, clamped to 5.2. Wind
    // scales the same sum.
    if (type == "addSpeed")
        p.x = std::clamp(p.x, kMinX, kMaxX);
    else if (type == "wind")
        p.x *= kWindSpread;
    self_.SetPosition(p);
}

}  // namespace fr
