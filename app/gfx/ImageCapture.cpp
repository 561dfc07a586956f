/*
 * Reorders the rows of pixel buffers and stores pictures as PNG files. WritePng encodes into
 * memory first and opens the file afterwards, so a failed encode leaves an existing file
 * untouched. It does not flip anything: rows must already be top-first, which FlipRows can bring
 * about beforehand.
 */
#include "app/gfx/ImageCapture.hpp"

#include <algorithm>
#include <fstream>

// The encoder is private to this file so no other user of the library can clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fr {
namespace {
// The encoder's write callback. `context` is the vector WritePng passed in, and appending keeps
// the data whole however many calls it arrives in.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

void ImageCapture::FlipRows(std::vector<uint8_t>& pixels, int width, int height, int channels) {
    const size_t row = static_cast<size_t>(width) * static_cast<size_t>(channels);
    // A buffer too short for the stated size is left as it is, since the swaps would run past its
    // end.
    if (row == 0 || height < 2 || pixels.size() < row * static_cast<size_t>(height)) return;
    // Swaps rows from the outside in: of 5 rows, 0 trades with 4 and 1 with 3, while row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(row * top),
                         pixels.begin() + static_cast<std::ptrdiff_t>(row * (top + 1)),
                         pixels.begin() + static_cast<std::ptrdiff_t>(row * bottom));
}

bool ImageCapture::WritePng(const CapturedImage& image, const std::filesystem::path& path,
                            std::string& error) {
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    // The encoder is given no buffer length and reads width * height * 4 bytes, so the size must
    // match exactly.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
        error =
            "no picture to write (" + std::to_string(image.width) + "x" + std::to_string(image.height) + ")";
        return false;
    }
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        error = "the PNG encoder failed";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes what is still buffered, so the check below catches a full disk as well as a
    // path that could not be opened.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace fr
