#pragma once
// The album folder's rules: where finish photos live, how they are named, how many are kept and
// in which order they are shown. No widget here; the pages draw from it.
//
// A photo is a file "yyyy-MM-dd-HH-mm-ss.hex" (its local capture time) holding PNG bytes. Only files
// named that way are the album's: anything else in the folder (a note, a half-written temporary
// file) is neither shown nor ever deleted. Files the player removed by hand are simply gone.
// Newest first means latest modification time first (ties by name), which is the capture order.
//
// The album remembers what the folder held at its last look and updates that on every save and
// delete, so a save does not list the folder again. It still notices changes from outside: an
// added, removed or renamed file changes the folder's own time (the folder is listed again), and
// each photo's time is read again before the album's order is used.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/DateTime.hpp"

namespace fr {

class Log;

class PhotoAlbum {
  public:
    static constexpr int kBaseCapacity = 9;
    static constexpr int kPerLevel = 3;
    static constexpr int kMaxLevel = 3;
    static constexpr int kPageSize = 9;
    static constexpr size_t kMaxPhotoBytes = 8 * 1024 * 1024;
    static constexpr std::string_view kExtension = ".hex";

    struct Photo {
        std::string name;            // the file's name
        std::filesystem::path path;  // the whole path
        std::string sprite;          // the image cache's name for it ("file:QuarnelAlbum/<name>")
        std::filesystem::file_time_type written{};
    };

    struct SaveResult {
        bool ok = false;
        std::string name;   // the new photo's file name when ok
        std::string error;  // why not otherwise
    };

    // `dataFolder` is the app's persistent data folder (the image cache's root); empty: no album.
    PhotoAlbum(std::filesystem::path dataFolder, Log& log);

    // 9 plus 3 for every unlocked level (0 to 3).
    static int Capacity(int unlockLevel);
    static std::string FileName(const DateTime& localTime);
    static bool IsPhotoName(std::string_view fileName);

    bool available() const { return !folder_.empty(); }
    const std::filesystem::path& folder() const { return folder_; }
    // The image cache's name of a photo file ("file:QuarnelAlbum/<name>").
    std::string SpriteOf(const std::string& fileName) const { return spritePrefix_ + fileName; }

    // Writes a new photo (whole or not at all) and deletes the oldest beyond `capacity`. A photo
    // taken within the same second as the last one replaces it.
    SaveResult Save(std::span<const uint8_t> png, const DateTime& localTime, int capacity);
    // The album's photos, newest first, at most `capacity` (all when negative).
    std::vector<Photo> List(int capacity = -1) const;
    // Deletes the photos past the newest `capacity`; the number deleted.
    int Prune(int capacity);
    // A photo's bytes for export.
    bool ReadBytes(const Photo& photo, std::vector<uint8_t>& out, std::string& error) const;

  private:
    // The album's photos now, newest first (the remembered list, checked against the folder).
    const std::vector<Photo>& Current() const;
    // Reads every remembered photo's time again and sorts; false when one is gone.
    bool RefreshTimes() const;
    void Relist(std::optional<std::filesystem::file_time_type> folderStamp) const;
    void PruneAfterSave(const std::string& saved, std::filesystem::path savedPath, int capacity);
    // True when the file is gone afterwards (deleted now or already missing).
    bool Delete(const std::filesystem::path& path) const;
    Photo Describe(const std::filesystem::directory_entry& entry) const;

    std::filesystem::path folder_;
    std::string spritePrefix_;
    Log& log_;
    mutable std::vector<Photo> known_;
    // The folder's time when `known_` was last in step with it; none: list it again.
    mutable std::optional<std::filesystem::file_time_type> knownStamp_;
};

}  // namespace fr
