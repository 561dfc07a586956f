#pragma once
// The designers' bundle server: hands the table bundle to a game running on the same machine at
// "/new/{channel}/tablebundle", the path the game downloads from, and the festival pictures at
// "/FestivaIActivityRes/{CN|EN}/{name}.png" from the "festival" folder beside the tables (a
// "festival/CN" or "festival/EN" copy wins for that language). Only those paths and only the
// served channel answer; everything else is a 404. The HTTP side is the server module
// (HttpListenerModule), opened by Start(); without it Start() fails and says where it looked.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/net/BundleSource.hpp"
#include "app/net/HttpListener.hpp"
#include "engine/core/Log.hpp"

namespace fr {

struct BundleServerOptions {
    std::filesystem::path source{};  // a bundle file, or a folder of table files
    // Loopback only unless asked: the server is a designer's tool, not a content server.
    std::string host = "127.0.0.1";
    int port = 8080;  // 0 picks a free port
    std::string channel = "dev";
};

class BundleServer {
  public:
    BundleServer(BundleServerOptions options, Log& log);
    ~BundleServer();
    BundleServer(const BundleServer&) = delete;
    BundleServer& operator=(const BundleServer&) = delete;

    // Binds and starts serving on a thread of its own; false (with a logged reason) when the
    // options are unusable or the address cannot be bound.
    bool Start();
    void Stop();
    bool running() const;
    int port() const { return port_; }
    // The address a game would download from, e.g. http://127.0.0.1:8080/new/dev/tablebundle.
    std::string BundleUrl() const;

    // A channel is one path segment of the download address: letters, digits, '-', '_' and '.'.
    static bool IsValidChannel(const std::string& channel);

    // Largest picture served; the game refuses bigger ones anyway.
    static constexpr size_t kMaxPictureBytes = 8u * 1024 * 1024;
    // Where a game finds the pictures: http://host:port/FestivaIActivityRes/{CN|EN}/<name>.png.
    std::string PictureUrlPattern() const;
    // The folder the festival pictures are served from.
    std::filesystem::path PictureFolder() const;
    // A picture name is one plain file name ending in ".png": letters, digits, '-', '_', '.'.
    static bool IsPictureName(const std::string& name);

  private:
    void HandlePicture(const std::string& language, const std::string& name, std::string& body, int& status,
                       std::string& contentType);
    void Handle(const std::string& channel, std::string& body, int& status, std::string& contentType);
    void LogLine(LogLevel level, const std::string& message);

    BundleServerOptions options_;
    BundleSource source_;
    Log& log_;
    std::mutex logMutex_;  // request handlers run on the server's worker threads
    std::unique_ptr<HttpListener> server_;
    std::thread thread_;
    std::atomic<bool> listenReturned_ = true;
    int port_ = 0;
};

// Serves until *stop becomes true (forever without one). Returns 0 after a clean stop, 1 when the
// server could not start.
int RunBundleServer(const BundleServerOptions& options, Log& log, std::atomic<bool>* stop = nullptr);

}  // namespace fr
