#include "game/photo/PhotoPng.hpp"

// The encoder is private to this file so no other user of the library can clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace fr {
namespace {
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> PhotoPng::Encode(const FramePicture& picture) {
    std::vector<uint8_t> png;
    if (!picture.valid()) return png;
    if (!stbi_write_png_to_func(AppendBytes, &png, picture.width, picture.height, 3, picture.rgb.data(),
                                picture.width * 3))
        png.clear();
    return png;
}

}  // namespace fr
