#pragma once
// The kind of spin a rider does in one jump.
#include <cstdint>

namespace fr {

enum class FlipType : int32_t {
    FWD = 0,   // forward flip, about the x axis
    BK = 1,    // back flip, about the x axis the other way
    HORZ = 2,  // flat spin, about the y axis
};

}  // namespace fr
