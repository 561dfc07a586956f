#pragma once
// The image cache's disk work: reading a picture file within a size cap, finding a root-relative
// file without leaving the root, and keeping downloaded pictures under names that no URL text can
// shape. All of it blocks on the disk, so only the cache's worker thread calls it.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace fr {

class ImageFiles {
  public:
    // `root / relative` when it exists and, with every link followed, still lies inside `root`.
    static bool Resolve(const std::filesystem::path& root, const std::filesystem::path& relative,
                        std::filesystem::path& out, std::string& error);
    // Reads a regular file (links followed; devices, pipes and folders refused) of at most
    // `maxBytes` bytes. Never reads more than maxBytes + 1 bytes, whatever the file claims.
    static bool ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& bytes,
                                std::string& error);
    // The cache file name of a downloaded address: hex digits of two hashes of the address.
    static std::string CacheName(std::string_view url);
    // Writes `bytes` to `folder / name` through a temporary file and a rename, so a reader never
    // sees half a picture. Creates the folder when needed.
    static bool WriteAtomically(const std::filesystem::path& folder, const std::string& name,
                                std::string_view bytes, std::string& error);
};

}  // namespace fr
