#include "game/photo/PhotoAlbum.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>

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
    char text[48];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d-%02d-%02d-%02d%.*s", t.Year(), t.Month(), t.Day(),
                  t.Hour(), t.Minute(), t.Second(), static_cast<int>(kExtension.size()), kExtension.data());
    return text;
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

namespace {
void SortNewestFirst(std::vector<PhotoAlbum::Photo>& photos) {
    std::sort(photos.begin(), photos.end(), [](const PhotoAlbum::Photo& a, const PhotoAlbum::Photo& b) {
        return a.written != b.written ? a.written > b.written : a.name > b.name;
    });
}

// A folder time on a whole second most likely comes from a file system that keeps times in whole
// seconds (or two): a change from outside within the same second would leave it as it is, so such
// a folder is listed at every look.
std::optional<fs::file_time_type> Trusted(std::optional<fs::file_time_type> stamp) {
    if (stamp && stamp->time_since_epoch() % std::chrono::seconds(1) == fs::file_time_type::duration::zero())
        return std::nullopt;
    return stamp;
}
}  // namespace

void PhotoAlbum::Relist(std::optional<fs::file_time_type> folderStamp) const {
    known_.clear();
    knownStamp_ = Trusted(folderStamp);
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!IsPhotoName(it->path().filename().string()) || !it->is_regular_file(fileEc)) continue;
        known_.push_back(Describe(*it));
    }
    if (ec && ec != std::errc::no_such_file_or_directory)
        log_.Warning("album: cannot list " + folder_.string() + ": " + ec.message());
    if (ec) knownStamp_.reset();
    SortNewestFirst(known_);
}

bool PhotoAlbum::RefreshTimes() const {
    for (Photo& photo : known_) {
        std::error_code ec;
        const fs::file_time_type written = fs::last_write_time(photo.path, ec);
        if (ec) return false;
        photo.written = written;
    }
    SortNewestFirst(known_);
    return true;
}

const std::vector<PhotoAlbum::Photo>& PhotoAlbum::Current() const {
    if (!available()) {
        known_.clear();
        return known_;
    }
    std::error_code ec;
    const fs::file_time_type stamp = fs::last_write_time(folder_, ec);
    if (ec) {
        Relist(std::nullopt);
    } else if (!knownStamp_ || *knownStamp_ != stamp || !RefreshTimes()) {
        Relist(stamp);
    }
    return known_;
}

std::vector<PhotoAlbum::Photo> PhotoAlbum::List(int capacity) const {
    const std::vector<Photo>& photos = Current();
    const size_t count =
        capacity >= 0 ? std::min(photos.size(), static_cast<size_t>(capacity)) : photos.size();
    return std::vector<Photo>(photos.begin(), photos.begin() + static_cast<std::ptrdiff_t>(count));
}

int PhotoAlbum::Prune(int capacity) {
    const std::vector<Photo> photos = List();
    knownStamp_.reset();  // listed again at the next look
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

// The album now is the new photo (the newest) followed by the remembered photos without any older
// file of the same name; whatever lies past `capacity` in that order goes. The remembered list is
// brought in step, the new photo taking the place of a deleted one.
void PhotoAlbum::PruneAfterSave(const std::string& saved, fs::path savedPath, int capacity) {
    const size_t keep = static_cast<size_t>(std::max(capacity, 0));
    std::erase_if(known_, [&](const Photo& photo) { return photo.name == saved; });
    bool inStep = true;
    Photo entry;
    // Remembered photo i holds position i + 1 behind the new one.
    while (!known_.empty() && known_.size() + 1 > keep) {
        if (!Delete(known_.back().path)) inStep = false;
        entry = std::move(known_.back());
        known_.pop_back();
    }
    if (keep == 0) {
        if (!Delete(savedPath)) inStep = false;
    } else {
        std::error_code ec;
        entry.written = fs::last_write_time(savedPath, ec);
        if (ec) inStep = false;
        entry.name.assign(saved);
        entry.sprite.assign(spritePrefix_).append(saved);
        entry.path = std::move(savedPath);
        known_.insert(known_.begin(), std::move(entry));
    }
    std::error_code ec;
    const fs::file_time_type stamp = fs::last_write_time(folder_, ec);
    knownStamp_.reset();
    if (inStep && !ec) knownStamp_ = Trusted(stamp);
}

bool PhotoAlbum::Delete(const std::filesystem::path& path) const {
    std::error_code ec;
    if (fs::remove(path, ec) || !ec) return true;
    log_.Warning("album: cannot delete " + path.string() + ": " + ec.message());
    return false;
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
    std::string name = FileName(localTime);
    // One look serves both the newest photo's date and the pruning after the write.
    const std::vector<Photo>& before = Current();
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    if (!ImageFiles::WriteAtomically(folder_, name, bytes, result.error)) return result;
    // The new photo is the newest, even beside a file dated in the future (a clock set back).
    fs::file_time_type stamp = fs::file_time_type::clock::now();
    if (!before.empty() && before.front().name != name && before.front().written >= stamp)
        stamp = before.front().written + std::chrono::seconds(1);
    fs::path path = folder_ / name;
    std::error_code ec;
    fs::last_write_time(path, stamp, ec);
    PruneAfterSave(name, std::move(path), capacity);
    result.ok = true;
    result.name = std::move(name);
    return result;
}

bool PhotoAlbum::ReadBytes(const Photo& photo, std::vector<uint8_t>& out, std::string& error) const {
    std::string bytes;
    if (!ImageFiles::ReadRegularFile(photo.path, kMaxPhotoBytes, bytes, error)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace fr
