// Fuzzes the PNG decoder the image cache runs on downloaded and on-disk pictures: any bytes must
// end in a picture within the limits or a clear refusal, never a crash or an oversized buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/image/PngDecoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fr::DecodedImage image;
    std::string error;
    if (fr::PngDecoder::Decode(bytes, image, error)) {
        const bool withinLimits = image.width > 0 && image.height > 0 &&
                                  image.width <= fr::PngDecoder::kMaxSide &&
                                  image.height <= fr::PngDecoder::kMaxSide &&
                                  image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4;
        if (!withinLimits) std::abort();
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
