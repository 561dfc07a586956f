#pragma once
// Whether a computer rider is still in the race; the results page shows the crashed ones apart.
#include <cstdint>

namespace fr {

enum class AILiveState : int32_t {
    live = 0,
    dead = 1,
};

}  // namespace fr
