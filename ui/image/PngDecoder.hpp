#pragma once
// Turns PNG bytes into RGBA pixels within fixed limits, so a broken or hostile picture can cost
// neither unbounded memory nor a crash: the signature and the header's size are checked before a
// single pixel is decoded.
#include <cstddef>
#include <string>
#include <string_view>

#include "ui/image/DecodedImage.hpp"

namespace fr {

class PngDecoder {
  public:
    static constexpr size_t kMaxBytes = 8 * 1024 * 1024;
    static constexpr int kMaxSide = 4096;
    static constexpr long long kMaxPixels = 16LL * 1024 * 1024;

    // True when the bytes start with the eight-byte PNG signature.
    static bool HasSignature(std::string_view bytes);
    // Fills `out` (width, height, rgba; the version is left alone) or says why not in `error`.
    static bool Decode(std::string_view bytes, DecodedImage& out, std::string& error);
};

}  // namespace fr
