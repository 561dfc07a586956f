#pragma once
// PNG bytes of a grabbed frame (RGB, 8 bits per channel), as the album keeps them.
#include <cstdint>
#include <vector>

#include "engine/render/FrameGrabber.hpp"

namespace fr {

class PhotoPng {
  public:
    // Empty when the picture is not a whole one or the encoder failed.
    static std::vector<uint8_t> Encode(const FramePicture& picture);
};

}  // namespace fr
