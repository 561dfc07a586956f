#pragma once
// What the browser tells of the phone: cores, memory (whole gigabytes, where the browser says at
// all), the GPU's name from WebGL and the canvas size. Read once the WebGL context exists.
#include "engine/device/DeviceFacts.hpp"

namespace fr {

class WebDeviceFacts {
  public:
    static DeviceFacts Read(int canvasWidth, int canvasHeight);
};

}  // namespace fr
