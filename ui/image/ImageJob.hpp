#pragma once
// One piece of the image cache's off-thread work and what came of it.
#include <filesystem>
#include <string>

#include "ui/image/DecodedImage.hpp"

namespace fr {

enum class ImageJobKind {
    file,        // read `path` under `root` and decode it
    cached,      // decode the cached copy `cacheFolder / cacheName`, if there is one
    downloaded,  // decode `bytes`; when they are a good picture keep them as the cached copy
};

struct ImageJob {
    std::string source;  // the name the cache knows the picture by
    ImageJobKind kind = ImageJobKind::file;
    std::filesystem::path root;
    std::filesystem::path path;
    std::filesystem::path cacheFolder;
    std::string cacheName;
    std::string bytes;
};

enum class ImageOutcome { ready, failed, notCached };

struct ImageResult {
    std::string source;
    ImageOutcome outcome = ImageOutcome::failed;
    DecodedImage image;
    std::string error;    // failed: why
    std::string warning;  // ready, but something worth a log line (the cached copy was not kept)
};

}  // namespace fr
