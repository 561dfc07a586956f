#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace fr {
// The data folder: --data-dir when given, else $XDG_DATA_HOME/flipride, else ~/.local/share/flipride.
std::filesystem::path ResolveDataFolder(const std::optional<std::string>& dataDirFlag);
// The assets folder: --assets when given, else assets/ beside the binary, else the source tree's.
std::filesystem::path ResolveAssetsFolder(const std::optional<std::string>& assetsFlag, const char* argv0);
}  // namespace fr
