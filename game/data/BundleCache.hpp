#pragma once
// The cached table bundle: the last bundle this app version accepted, kept as the downloaded bytes
// in "<data folder>/ABData/tablebundle" so a start without network still gets current tables.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fr {

class BundleCache {
  public:
    static constexpr const char* FolderName = "ABData";
    static constexpr const char* FileName = "tablebundle";

    explicit BundleCache(std::filesystem::path dataFolder);

    const std::filesystem::path& path() const { return path_; }
    bool Exists() const;

    // The whole file. Nothing, with `error` saying what and where, when it cannot be read or is
    // larger than `maxBytes` (a damaged file must not fill the memory).
    std::optional<std::string> Read(std::string& error, size_t maxBytes) const;

    // Replaces the cache with `bytes`, creating the folder when missing. The bytes go to a
    // temporary file beside the cache that is then renamed over it, so an interrupted write leaves
    // the old bundle whole and a shorter bundle leaves none of the old bytes behind.
    bool Write(std::string_view bytes, std::string& error) const;

  private:
    std::filesystem::path path_;
};

}  // namespace fr
