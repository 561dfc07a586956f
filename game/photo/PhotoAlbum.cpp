#include "game/photo/PhotoAlbum.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "engine/core/Log.hpp"
#include "game/data/Utility.hpp"
#include "ui/image/ImageFiles.hpp"

namespace fr {
namespace fs = std::filesystem;

namespace {
// "yyyy-MM-dd-HH-mm-ss": digits with dashes at fixed places.
constexpr std::string_view kStampShape = "0000-00-00-00-00-00";
}  // namespace

PhotoAlbum::PhotoAlbum(fs::path dataFolder, Log& log) : log_(log) {
    if (dataFolder.empty()) return;
    const Utility utility(dataFolder, log);
    folder_ = fs::path(utility.GetAlbumDir());
    spritePrefix_ = "file:" + folder_.filename().string() + "/";
}

int PhotoAlbum::Capacity(int unlockLevel) {
    return kBaseCapacity + kPerLevel * std::clamp(unlockLevel, 0, kMaxLevel);
}

std::string PhotoAlbum::FileName(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d-%02d-%02d-%02d", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return std::string(text) + std::string(kExtension);
}

bool PhotoAlbum::IsPhotoName(std::string_view name) {
    if (name.size() != kStampShape.size() + kExtension.size()) return false;
    if (name.substr(kStampShape.size()) != kExtension) return false;
    for (size_t i = 0; i < kStampShape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
        if (kStampShape[i] == '-' ? name[i] != '-' : !digit) return false;
    }
    return true;
}

PhotoAlbum::Photo PhotoAlbum::Describe(const fs::directory_entry& entry) const {
    Photo photo;
    photo.name = entry.path().filename().string();
    photo.path = entry.path();
    photo.sprite = spritePrefix_ + photo.name;
    std::error_code ec;
    photo.written = entry.last_write_time(ec);
    return photo;
}

std::vector<PhotoAlbum::Photo> PhotoAlbum::List(int capacity) const {
    std::vector<Photo> photos;
    if (!available()) return photos;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!IsPhotoName(it->path().filename().string()) || !it->is_regular_file(fileEc)) continue;
        photos.push_back(Describe(*it));
    }
    if (ec && ec != std::errc::no_such_file_or_directory)
        log_.Warning("album: cannot list " + folder_.string() + ": " + ec.message());
    std::sort(photos.begin(), photos.end(), [](const Photo& a, const Photo& b) {
        return a.written != b.written ? a.written > b.written : a.name > b.name;
    });
    if (capacity >= 0 && photos.size() > static_cast<size_t>(capacity))
        photos.resize(static_cast<size_t>(capacity));
    return photos;
}

int PhotoAlbum::Prune(int capacity) {
    const std::vector<Photo> photos = List();
    int deleted = 0;
    for (size_t i = static_cast<size_t>(std::max(capacity, 0)); i < photos.size(); ++i) {
        std::error_code ec;
        if (fs::remove(photos[i].path, ec)) {
            ++deleted;
        } else if (ec) {
            log_.Warning("album: cannot delete " + photos[i].path.string() + ": " + ec.message());
        }
    }
    return deleted;
}

// The album now is the new photo (the newest) followed by `before` without any older file of
// the same name; whatever lies past `capacity` in that order goes.
void PhotoAlbum::PruneAfterSave(const std::vector<Photo>& before, const std::string& saved, int capacity) {
    size_t position = 1;  // the new photo holds position 0
    const size_t keep = static_cast<size_t>(std::max(capacity, 0));
    if (keep == 0) Delete(folder_ / saved);
    for (const Photo& photo : before) {
        if (photo.name == saved) continue;
        if (position++ >= keep) Delete(photo.path);
    }
}

void PhotoAlbum::Delete(const std::filesystem::path& path) const {
    std::error_code ec;
    if (!fs::remove(path, ec) && ec)
        log_.Warning("album: cannot delete " + path.string() + ": " + ec.message());
}

PhotoAlbum::SaveResult PhotoAlbum::Save(std::span<const uint8_t> png, const DateTime& localTime,
                                        int capacity) {
    SaveResult result;
    if (!available()) {
        result.error = "there is no data folder";
        return result;
    }
    if (png.empty()) {
        result.error = "the picture could not be encoded";
        return result;
    }
    const std::string name = FileName(localTime);
    // One listing serves both the newest photo's date and the pruning after the write.
    const std::vector<Photo> before = List();
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    if (!ImageFiles::WriteAtomically(folder_, name, bytes, result.error)) return result;
    // The new photo is the newest, even beside a file dated in the future (a clock set back).
    fs::file_time_type stamp = fs::file_time_type::clock::now();
    if (!before.empty() && before.front().name != name && before.front().written >= stamp)
        stamp = before.front().written + std::chrono::seconds(1);
    std::error_code ec;
    fs::last_write_time(folder_ / name, stamp, ec);
    PruneAfterSave(before, name, capacity);
    result.ok = true;
    result.name = name;
    return result;
}

bool PhotoAlbum::ReadBytes(const Photo& photo, std::vector<uint8_t>& out, std::string& error) const {
    std::string bytes;
    if (!ImageFiles::ReadRegularFile(photo.path, kMaxPhotoBytes, bytes, error)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace fr
