#pragma once
// Whether a computer rider is in the camera's view; kept for the camera, read by nothing else.
#include <cstdint>

namespace fr {

enum class AIDisplayState : int32_t {
    inCamera = 0,
    outCamera = 1,
};

}  // namespace fr
