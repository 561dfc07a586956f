#pragma once
// What a computer rider decided to do about the road item ahead, or about the player.
#include <cstdint>

namespace fr {

enum class AIOperation : int32_t {
    none = 0,             // nothing decided yet (or nothing to decide about this item)
    eludeBarrier = 1,     // steer around it
    getBuff = 2,          // steer onto it (ramp, speed pad)
    resistPlayer = 3,     // steer into the player
    doNoneOperation = 4,  // decided to ignore it
};

}  // namespace fr
