#pragma once
// Small storage and lookup routines: the data and album folders, clearing the album, the digit-run
// scanner for graphics chip names, the device-model test and the deep search of a node tree.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace fr {

class Log;
class Node;

class Utility {
  public:
    // `dataFolder` is the app's persistent data folder; empty when the platform has none.
    Utility(std::filesystem::path dataFolder, Log& log) : dataFolder_(std::move(dataFolder)), log_(log) {}

    // The data folder followed by "/"; empty when there is no data folder.
    std::string GetDeviceInternalFilesDir() const;
    // The data folder followed by "/QuarnelAlbum".
    std::string GetAlbumDir() const;
    // Creates the album folder when missing, then deletes every file in it. Failures are logged;
    // returns false when the folder could not be made or a file could not be deleted.
    bool ClearPhotos() const;

    // From `position`, skips non-digits, then reads one run of digits 0-9 and leaves `position` on
    // the first character after it. Returns the run's value (capped at the largest int), or 0 when
    // no digit was found.
    static int transferString2IntFrom(std::string_view text, size_t& position);

    // True when the device model is exactly "iPhone7,2" (it takes a different vibration).
    static bool IsIponhe6(std::string_view deviceModel);

    // Depth-first search by exact name, hidden nodes included; `parent` itself first.
    static Node* FindHideChildGameObject(Node* parent, std::string_view name);

  private:
    std::filesystem::path dataFolder_;
    Log& log_;
};

}  // namespace fr
