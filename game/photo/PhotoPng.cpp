#include "game/photo/PhotoPng.hpp"

#include <cstdlib>

#if defined(FLIPRIDE_HAVE_ZLIB)
#include <zlib.h>

namespace {
// The encoder's own deflate takes about three times as long as zlib's quickest level, and the
// photo is encoded in the frame that takes it. Returns a block the encoder frees, or null.
unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}
}  // namespace
#define STBIW_ZLIB_COMPRESS ZlibCompress
#endif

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
    // The photo is encoded in the frame that takes it: one filter for every row ("up", which suits
    // a rendered frame) and the quickest compression halve the encoder's time for a file a few per
    // cent larger. Set once, before any encoding, as the encoder keeps them in globals.
    [[maybe_unused]] static const bool configured = [] {
        stbi_write_force_png_filter = 2;
        stbi_write_png_compression_level = 1;
        return true;
    }();
    std::vector<uint8_t> png;
    if (!picture.valid()) return png;
    if (!stbi_write_png_to_func(AppendBytes, &png, picture.width, picture.height, 3, picture.rgb.data(),
                                picture.width * 3))
        png.clear();
    return png;
}

}  // namespace fr
