#pragma once
// Pictures for widgets that are not drawn in code: PNG files under a root folder ("file:<path>")
// and pictures on the web ("url:<http(s) address>"), named by a widget's `Image::sprite`.
//
// Nothing here ever makes a frame wait. The first State() of a name starts its loading; files are
// read and decoded on one worker thread, addresses are fetched through the engine's HTTP client
// and decoded there too. Update(), once per frame on the main thread, looks at the downloads and
// collects finished pictures. Whatever cannot be shown (missing, broken, too large, not a PNG, an
// HTTP error, a download that stops moving) fails once, with one log line naming the picture and
// the reason, and draws as the placeholder sprite.
//
// Downloaded pictures are kept in the cache folder under a name made from a hash of the address,
// written only once the bytes decode, so the next request of the same address needs no download.
//
// Decoded pictures are kept within a budget of bytes: past it, Update() forgets the pictures drawn
// least recently (never one asked for in this frame or the one before), and the next request of a
// forgotten picture loads it again (from the disk copy, for an address). A renderer that has copied
// a picture into a texture lets its pixels go (ReleasePixels); the picture stays ready, and its
// bytes still count against the budget, since the texture holds them.
//
// The cache does not call the HTTP client's Poll(): the client may be shared, so whoever runs the
// frame loop polls it once per frame, before Update().
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ui/image/DecodedImage.hpp"

namespace fr {

class HttpClient;
class HttpDownload;
class ImageWorker;
class Log;
struct ImageResult;

enum class ImageState { loading, ready, failed };

class ImageCache {
  public:
    // The sprite drawn in place of a picture that is loading or failed.
    static constexpr const char* kPlaceholder = "ui/placeholder";
    // A download that receives nothing for this long is given up.
    static constexpr double kStallSeconds = 8.0;
    // Decoded pictures kept by default: about eight finish photos.
    static constexpr std::size_t kDefaultBudgetBytes = 16u * 1024u * 1024u;

    // `http` may be null: addresses then fail to the placeholder.
    ImageCache(Log& log, std::filesystem::path fileRoot, std::filesystem::path cacheFolder, HttpClient* http);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Once per frame, main thread.
    void Update();

    // Where the picture stands; the first call for a name starts loading it.
    ImageState State(std::string_view source);
    // The decoded picture once ready, else null. Stays valid until the next Update(). After
    // ReleasePixels its size and version stay and its rgba is empty.
    const DecodedImage* Pixels(std::string_view source) const;
    // Drops a ready picture's pixels (a renderer holds them now); nothing for other states.
    void ReleasePixels(std::string_view source);
    // Forgets a picture at once, so the next State() loads it again (a renderer that needs the
    // pixels of a released picture anew).
    void Forget(std::string_view source);
    // The source itself when ready, else the placeholder's sprite name.
    std::string_view DrawName(std::string_view source);

    // The clock the stall timer reads, in seconds (the steady clock unless set).
    void SetClock(std::function<double()> secondsNow);

    // How many bytes of decoded pictures the cache keeps at most (as far as recent use allows).
    void SetBudgetBytes(std::size_t bytes) { budgetBytes_ = bytes; }
    std::size_t budgetBytes() const { return budgetBytes_; }
    // Bytes of the decoded pictures held now.
    std::size_t residentBytes() const { return residentBytes_; }

  private:
    struct Entry {
        ImageState state = ImageState::loading;
        DecodedImage image;
        std::size_t bytes = 0;  // the decoded picture's size, counted while it is kept
        std::shared_ptr<HttpDownload> download;
        size_t lastBytes = 0;
        double lastProgressAt = 0.0;
        uint64_t lastUsedFrame = 0;  // the cache's frame of the last State() asking for it
    };

    void Start(const std::string& source, Entry& entry);
    void StartDownload(const std::string& source, Entry& entry);
    void Fail(const std::string& source, Entry& entry, const std::string& reason);
    void WatchDownload(const std::string& source, Entry& entry, double now);
    void Apply(ImageResult& result);
    // Forgets the least recently used pictures while the held bytes are over the budget.
    void Trim();

    Log& log_;
    std::filesystem::path fileRoot_;
    std::filesystem::path cacheFolder_;
    HttpClient* http_;
    std::function<double()> now_;
    uint64_t nextVersion_ = 1;
    uint64_t frame_ = 1;  // counts Update() calls
    std::size_t budgetBytes_ = kDefaultBudgetBytes;
    std::size_t residentBytes_ = 0;
    std::map<std::string, Entry, std::less<>> entries_;
    std::unique_ptr<ImageWorker> worker_;  // last: its thread stops before the rest goes
};

}  // namespace fr
