#pragma once
// What a landing earned: the kind of dash the rider is on.
#include <cstdint>

namespace fr {

enum class DashType : int32_t {
    NO_DASH = 0,
    DASH = 1,          // a normal landing: the smaller speed boost
    PERFECT_DASH = 2,  // a landing close to upright: the bigger boost
    DEATH = 3,         // set while a landing is judged; stays when the landing was a crash
};

}  // namespace fr
