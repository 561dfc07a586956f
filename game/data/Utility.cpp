/*
 * Builds the data and album paths from one stored folder, empties the album, and offers static
 * helpers for digit scanning, a model test and node lookup. The album path is built on the data
 * path, and ClearPhotos works on that result. File errors arrive as error codes and end in the log
 * and a false result.
 */
#include "game/data/Utility.hpp"

#include <climits>
#include <system_error>

#include "engine/core/Log.hpp"
#include "engine/scene/Node.hpp"

namespace fr {

std::string Utility::GetDeviceInternalFilesDir() const {
    if (dataFolder_.empty()) return {};
    std::string dir = dataFolder_.generic_string();
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string Utility::GetAlbumDir() const {
    return GetDeviceInternalFilesDir() + "QuarnelAlbum";
}

bool Utility::ClearPhotos() const {
    namespace fs = std::filesystem;
    const fs::path album = GetAlbumDir();
    std::error_code ec;
    fs::create_directories(album, ec);
    if (ec) {
        log_.Error("album: cannot create " + album.string() + ": " + ec.message());
        return false;
    }
    bool allDeleted = true;
    // The code ec belongs to the walk and ends it, while fileEc belongs to one entry, so a failed
    // delete is logged and the remaining files are still tried.
    for (fs::directory_iterator it(album, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        fs::remove(it->path(), fileEc);
        if (fileEc) {
            log_.Error("album: cannot delete " + it->path().string() + ": " + fileEc.message());
            allDeleted = false;
        }
    }
    if (ec) {
        log_.Error("album: cannot list " + album.string() + ": " + ec.message());
        return false;
    }
    return allDeleted;
}

// From position 0, "ab12c3" gives 12 and leaves position at 4; the next call gives 3 and leaves it
// at 6.
int Utility::transferString2IntFrom(std::string_view text, size_t& position) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (position < text.size() && !isDigit(text[position])) ++position;
    long long value = 0;
    while (position < text.size() && isDigit(text[position])) {
        value = value * 10 + (text[position] - '0');
        if (value > INT_MAX) value = INT_MAX;  // a silly long run must not overflow
        ++position;
    }
    return static_cast<int>(value);
}

bool Utility::IsIponhe6(std::string_view deviceModel) {
    return deviceModel == "iPhone7,2";
}

Node* Utility::FindHideChildGameObject(Node* parent, std::string_view name) {
    return parent ? parent->FindDeep(name) : nullptr;
}

}  // namespace fr
