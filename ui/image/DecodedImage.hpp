#pragma once
// A picture decoded for the renderer: 8-bit RGBA, top row first. `version` is unique per decoded
// picture within one image cache, so a renderer re-uploads a texture only when it changes.
#include <cstdint>
#include <vector>

namespace fr {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 0;
};

}  // namespace fr
