#pragma once
// What a computer rider is doing right now; the race flow switches the field between these.
#include <cstdint>

namespace fr {

enum class AIState : int32_t {
    waiting = 0,      // before the start: the body stands still
    run = 1,          // riding: judges the road ahead, else fights the player
    fly = 2,          // in the air: follows its flight plan
    moveLR = 3,       // nothing enters it
    dead = 4,         // crashed: the wreck stays where it fell
    complete = 5,     // finished (or the player finished): coasts to a stop
    pause = 6,        // the player crashed: frozen until the revive
    cancelPause = 7,  // the player was revived: back to riding at once
};

}  // namespace fr
