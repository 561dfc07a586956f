#pragma once
// What a runtime image name asks for: "file:<path>" (a picture under the cache's root folder) or
// "url:<http(s) address>". Names come from page prefabs and downloaded tables, so they are outside
// input: a file path may not leave the root, and an address must be a plain http(s) URL.
#include <filesystem>
#include <string>
#include <string_view>

namespace fr {

enum class ImageSourceKind { invalid, file, url };

struct ImageSource {
    ImageSourceKind kind = ImageSourceKind::invalid;
    std::filesystem::path file;  // kind file: root-relative, normalised
    std::string url;             // kind url
    std::string error;           // kind invalid: why

    static constexpr std::string_view kFilePrefix = "file:";
    static constexpr std::string_view kUrlPrefix = "url:";
    static constexpr size_t kMaxUrlLength = 2048;

    // True for names the image cache serves (the others are the renderer's drawn sprites).
    static bool IsRuntime(std::string_view name);
    static ImageSource Parse(std::string_view name);
};

}  // namespace fr
