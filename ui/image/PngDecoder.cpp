#include "ui/image/PngDecoder.hpp"

#include <cstdint>
#include <cstring>

// The decoder's code lives here, private to this file; only PNG is compiled in, and it is handed
// bytes already in memory (the image cache reads files itself, within its size cap).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace fr {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t BigEndian32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// The size the first chunk (always the header) claims, read before the decoder sees the bytes: it
// refuses some huge sizes itself, but with a less telling reason.
bool HeaderSize(std::string_view bytes, uint32_t& width, uint32_t& height) {
    constexpr size_t kHeaderEnd = 8 + 8 + 8;  // signature, length and type, width and height
    if (bytes.size() < kHeaderEnd || bytes.substr(12, 4) != "IHDR") return false;
    width = BigEndian32(bytes, 16);
    height = BigEndian32(bytes, 20);
    return true;
}

// The decoder trusts chunk lengths and copies from empty image-data chunks: walk the chunks first
// and refuse a length that runs past the end of the file, or an image-data chunk holding nothing.
bool ChunksFit(std::string_view b) {
    size_t at = 8;
    while (b.size() >= at + 12) {
        const uint32_t length = BigEndian32(b, at);
        if (length > b.size() - at - 12) return false;
        const std::string_view kind = b.substr(at + 4, 4);
        if (kind == "IDAT" && length == 0) return false;
        if (kind == "IEND") return true;
        at += 12 + length;
    }
    return false;
}

std::string Reason() {
    const char* why = stbi_failure_reason();
    return why ? why : "no reason given";
}

}  // namespace

bool PngDecoder::HasSignature(std::string_view bytes) {
    return bytes.size() >= sizeof(kSignature) &&
           std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) == 0;
}

bool PngDecoder::Decode(std::string_view bytes, DecodedImage& out, std::string& error) {
    if (bytes.size() > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    if (!HasSignature(bytes)) {
        error = "not a PNG file";
        return false;
    }
    uint32_t claimedWidth = 0, claimedHeight = 0;
    if (!HeaderSize(bytes, claimedWidth, claimedHeight)) {
        error = "PNG header missing";
        return false;
    }
    if (claimedWidth > static_cast<uint32_t>(kMaxSide) || claimedHeight > static_cast<uint32_t>(kMaxSide) ||
        static_cast<long long>(claimedWidth) * claimedHeight > kMaxPixels) {
        error = "picture of " + std::to_string(claimedWidth) + "x" + std::to_string(claimedHeight) +
                " pixels exceeds " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide);
        return false;
    }
    if (!ChunksFit(bytes)) {
        error = "PNG chunks run past the end of the file or hold no image data";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels) || width <= 0 || height <= 0) {
        error = "unreadable PNG header (" + Reason() + ")";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!pixels) {
        error = "broken PNG data (" + Reason() + ")";
        return false;
    }
    out.width = width;
    out.height = height;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    out.rgba.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return true;
}

}  // namespace fr
