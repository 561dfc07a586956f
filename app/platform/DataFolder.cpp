/*
 * Picks the data and assets folders by trying sources in order of precedence; an empty flag or
 * variable counts as not given.
 */
#include "app/platform/DataFolder.hpp"

#include <cstdlib>
#include <system_error>

namespace fr {

std::filesystem::path ResolveDataFolder(const std::optional<std::string>& dataDirFlag) {
    if (dataDirFlag && !dataDirFlag->empty()) return std::filesystem::path(*dataDirFlag);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "flipride";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "flipride";
    return std::filesystem::current_path() / "flipride-data";
}

std::filesystem::path ResolveAssetsFolder(const std::optional<std::string>& assetsFlag, const char* argv0) {
    if (assetsFlag && !assetsFlag->empty()) return std::filesystem::path(*assetsFlag);
    std::error_code ec;
    // The link names the running binary wherever it was started from; argv[0], resolved against
    // the current folder, is the fallback.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) self = std::filesystem::absolute(argv0, ec);
    if (!self.empty()) {
        auto beside = self.parent_path() / "assets";
        // Looking for tables/ inside keeps an unrelated folder named assets from being taken.
        if (std::filesystem::is_directory(beside / "tables", ec)) return beside;
    }
    return std::filesystem::path(FLIPRIDE_SOURCE_ASSETS);
}

}  // namespace fr
