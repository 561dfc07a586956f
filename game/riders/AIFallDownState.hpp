#pragma once
// How a computer rider means to land the jump it just took: the flight plan spins it short of a
// clean landing by the matching number of frames.
#include <cstdint>

namespace fr {

enum class AIFallDownState : int32_t {
    perfect = 0,
    normal = 1,
    fail = 2,
};

}  // namespace fr
