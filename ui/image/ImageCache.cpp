/*
 * Keeps one entry per picture name and moves it from loading to ready or failed. State() starts a
 * name by posting a job to the worker, and Update() feeds the finished jobs to Apply(). An address
 * can pass through the worker twice: first a job that looks for the disk copy, then, after a
 * notCached answer, a download that WatchDownload() follows and whose body goes back as a decoding
 * job. Jobs and results carry their own data and the worker never touches the entries, so the map
 * has no lock and the cache must be used from one thread.
 */
#include "ui/image/ImageCache.hpp"

#include <chrono>

#include "engine/core/Log.hpp"
#include "engine/net/HttpClient.hpp"
#include "ui/image/ImageFiles.hpp"
#include "ui/image/ImageSource.hpp"
#include "ui/image/ImageWorker.hpp"
#include "ui/image/PngDecoder.hpp"

namespace fr {
namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string DownloadError(const HttpDownload& download) {
    if (download.isHttpError()) return "HTTP status " + std::to_string(download.httpStatus());
    return "download failed: " + download.error();
}

}  // namespace

ImageCache::ImageCache(Log& log, std::filesystem::path fileRoot, std::filesystem::path cacheFolder,
                       HttpClient* http)
    : log_(log),
      fileRoot_(std::move(fileRoot)),
      cacheFolder_(std::move(cacheFolder)),
      http_(http),
      now_(SteadySeconds),
      worker_(std::make_unique<ImageWorker>()) {}

// Defined here, where ImageWorker is a complete type; the header only declares it, and the
// unique_ptr cannot delete an incomplete type.
ImageCache::~ImageCache() = default;

void ImageCache::SetClock(std::function<double()> secondsNow) {
    // An empty function brings back the steady clock, so now_ can be called without a check.
    now_ = secondsNow ? std::move(secondsNow) : SteadySeconds;
}

ImageState ImageCache::State(std::string_view source) {
    if (const auto found = entries_.find(source); found != entries_.end()) {
        found->second.lastUsedFrame = frame_;
        return found->second.state;
    }
    // Map nodes do not move, so the key and entry references handed on to Start() stay good.
    // Start() may fail the entry at once, which is why the state is read again after it.
    const auto [it, added] = entries_.emplace(std::string(source), Entry{});
    it->second.lastUsedFrame = frame_;
    Start(it->first, it->second);
    return it->second.state;
}

const DecodedImage* ImageCache::Pixels(std::string_view source) const {
    const auto found = entries_.find(source);
    if (found == entries_.end() || found->second.state != ImageState::ready) return nullptr;
    return &found->second.image;
}

void ImageCache::ReleasePixels(std::string_view source) {
    const auto found = entries_.find(source);
    if (found == entries_.end() || found->second.state != ImageState::ready) return;
    found->second.image.rgba = std::vector<uint8_t>();  // a fresh vector: its memory goes too
}

void ImageCache::Forget(std::string_view source) {
    const auto found = entries_.find(source);
    if (found == entries_.end() || found->second.state != ImageState::ready) return;
    residentBytes_ -= found->second.bytes;
    entries_.erase(found);
}

// Goes through State(), so asking for the name to draw also starts the loading and counts as a use
// for Trim(). The view returned is the caller's own text or the constant, never a key in the map.
std::string_view ImageCache::DrawName(std::string_view source) {
    return State(source) == ImageState::ready ? source : std::string_view(kPlaceholder);
}

void ImageCache::Start(const std::string& source, Entry& entry) {
    const ImageSource parsed = ImageSource::Parse(source);
    ImageJob job;
    job.source = source;
    switch (parsed.kind) {
        case ImageSourceKind::invalid:
            Fail(source, entry, parsed.error);
            return;
        case ImageSourceKind::file:
            job.kind = ImageJobKind::file;
            job.root = fileRoot_;
            job.path = parsed.file;
            break;
        case ImageSourceKind::url:
            // Tested before the disk copy is looked for, so StartDownload() can rely on http_
            // being set when a notCached answer comes back.
            if (!http_) {
                Fail(source, entry, "no network client for downloads");
                return;
            }
            // The disk copy first; the worker answers "not cached" when a download is needed.
            job.kind = ImageJobKind::cached;
            job.cacheFolder = cacheFolder_;
            job.cacheName = ImageFiles::CacheName(parsed.url);
            break;
    }
    worker_->Post(std::move(job));
}

void ImageCache::StartDownload(const std::string& source, Entry& entry) {
    HttpRequest request;
    request.url = ImageSource::Parse(source).url;
    request.maxBytes = PngDecoder::kMaxBytes;
    request.stallTimeoutSeconds = kStallSeconds;  // the client ends a quiet transfer as well
    entry.download = http_->Get(std::move(request));
    entry.lastBytes = 0;
    entry.lastProgressAt = now_();
}

void ImageCache::Fail(const std::string& source, Entry& entry, const std::string& reason) {
    // The failed entry stays in the map, and both Forget() and Trim() pass over it. Later State()
    // calls therefore find it and neither retry nor log again.
    entry.state = ImageState::failed;
    entry.download.reset();
    log_.Warning("image " + source + ": " + reason);
}

void ImageCache::WatchDownload(const std::string& source, Entry& entry, double now) {
    HttpDownload& download = *entry.download;
    if (download.isError()) {
        Fail(source, entry, DownloadError(download));
        return;
    }
    if (download.isDone()) {
        ImageJob job;
        job.source = source;
        job.kind = ImageJobKind::downloaded;
        job.cacheFolder = cacheFolder_;
        job.cacheName = ImageFiles::CacheName(download.url());
        job.bytes = download.body();
        // The entry is still loading but has no download now, so Update() stops watching it until
        // the decoding result reaches Apply().
        entry.download.reset();
        worker_->Post(std::move(job));
        return;
    }
    // A change in the byte count restarts the timer. With the last change at 10.0 s, a look at
    // 17.9 s still waits and one at 18.0 s gives up.
    if (download.bytesReceived() != entry.lastBytes) {
        entry.lastBytes = download.bytesReceived();
        entry.lastProgressAt = now;
    } else if (now - entry.lastProgressAt >= kStallSeconds) {
        // Clients that watch for stalls themselves fail it at about the same time; for the others the
        // transfer is let go and ends on its own time-out.
        Fail(source, entry,
             "download stalled (nothing received for " + std::to_string(static_cast<int>(kStallSeconds)) +
                 " s)");
    }
}

void ImageCache::Apply(ImageResult& result) {
    const auto found = entries_.find(result.source);
    if (found == entries_.end()) return;
    Entry& entry = found->second;
    if (!result.warning.empty()) log_.Info("image " + result.source + ": " + result.warning);
    switch (result.outcome) {
        case ImageOutcome::ready:
            // Takes off what this entry counted before, zero on a first load, so that its size is
            // never added twice. A picture of 100x50 then adds 100 * 50 * 4 = 20000 bytes.
            residentBytes_ -= entry.bytes;
            entry.image = std::move(result.image);
            entry.bytes = entry.image.rgba.size();
            residentBytes_ += entry.bytes;
            // Must follow the move above, which overwrites the whole image, its version included.
            entry.image.version = nextVersion_++;
            entry.state = ImageState::ready;
            break;
        case ImageOutcome::failed:
            Fail(found->first, entry, result.error);
            break;
        case ImageOutcome::notCached:
            StartDownload(found->first, entry);
            break;
    }
}

void ImageCache::Update() {
    // The frame advances first, so uses recorded since the last Update() are now one frame old.
    // Results come before the downloads, so a download started by Apply() is already watched in
    // this pass, and Trim() runs last to count the pictures that just arrived.
    ++frame_;
    for (ImageResult& result : worker_->TakeResults()) Apply(result);
    const double now = now_();
    for (auto& [source, entry] : entries_)
        if (entry.download) WatchDownload(source, entry, now);
    Trim();
}

void ImageCache::Trim() {
    // Each round scans for the ready entry with the oldest use and drops it, until the total fits;
    // a total equal to the budget is left alone. At frame 10 a picture last used in frame 9 is
    // kept and one from frame 8 may go. When no entry may go, the cache stays over budget until a
    // later frame.
    while (residentBytes_ > budgetBytes_) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            const Entry& entry = it->second;
            // What the last frame drew is likely drawn again now: keeping it avoids reloading a
            // page's pictures every frame when they alone are over the budget.
            if (entry.state != ImageState::ready || entry.lastUsedFrame + 1 >= frame_) continue;
            if (oldest == entries_.end() || entry.lastUsedFrame < oldest->second.lastUsedFrame) oldest = it;
        }
        if (oldest == entries_.end()) return;
        residentBytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
}

}  // namespace fr
