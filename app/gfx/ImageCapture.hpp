#pragma once
// A captured frame: GL hands rows bottom-first, pictures store them top-first.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fr {

struct CapturedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first
};

class ImageCapture {
  public:
    // Reverses the order of the rows in place (each row `width * channels` bytes).
    static void FlipRows(std::vector<uint8_t>& pixels, int width, int height, int channels);
    // Writes the image as PNG; on failure returns false with the reason in `error`.
    static bool WritePng(const CapturedImage& image, const std::filesystem::path& path, std::string& error);
};

}  // namespace fr
