/*
 * Reduces a trigger contact to the other side's tag and switches the effect on for "Player";
 * nothing here hides it again.
 */
#include "game/riders/props/AddSpeedLandShow.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/scene/Node.hpp"

namespace fr {

void AddSpeedLandShow::OnTriggerEnter(const Collider& other) {
    OnTriggerEnter(other.tag());
}

void AddSpeedLandShow::OnTriggerEnter(std::string_view otherTag) {
    if (otherTag == "Player" && AddSpeedShow_FX) AddSpeedShow_FX->SetActive(true);
}

}  // namespace fr
