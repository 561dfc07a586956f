/*
 * Serves the table bundle and the festival pictures over HTTP from a background thread. Start
 * checks the options, registers the route handlers, binds, and only then gives the listener to
 * thread_, which stays in Listen until Stop. Bundle requests go through Handle to BundleSource,
 * picture requests through HandlePicture to the disk; both write their reply into the references
 * passed to them. The handlers and the thread hold a pointer to this object, so Stop has to run
 * before it goes, which the destructor sees to.
 */
#include "app/net/BundleServer.hpp"

#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/net/HttpListenerModule.hpp"
#include "game/services/Settings.hpp"

namespace fr {

namespace {

// The captured segment may be any text without a slash, so Handle still has to compare it with the
// served channel.
constexpr const char* kBundleRoute = R"(/new/([^/]+)/tablebundle)";
// The captures become the language folder and the file name in HandlePicture. PictureUrlPattern
// spells the same path separately, so the two have to change together.
constexpr const char* kPictureRoute = R"(/FestivaIActivityRes/(CN|EN)/([^/]+))";

std::string UrlHost(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;  // IPv6 literal
}

}  // namespace

// source_ is built from options_.source because the argument has been moved from by then; this
// relies on options_ being declared before source_.
BundleServer::BundleServer(BundleServerOptions options, Log& log)
    : options_(std::move(options)), source_(options_.source), log_(log) {}

BundleServer::~BundleServer() {
    Stop();
}

bool BundleServer::IsValidChannel(const std::string& channel) {
    return Settings::IsValidChannel(channel);
}

bool BundleServer::Start() {
    // This also holds for a server whose Listen has returned on its own: Stop has to clear it
    // before Start can bind again.
    if (server_) return true;
    if (!IsValidChannel(options_.channel)) {
        LogLine(LogLevel::Error, "bundle server: the channel \"" + options_.channel +
                                     "\" is not a plain name (letters, digits, '-', '_', '.')");
        return false;
    }
    std::error_code error;
    if (!std::filesystem::exists(options_.source, error)) {
        LogLine(LogLevel::Error, "bundle server: " + options_.source.string() + " does not exist");
        return false;
    }
    if (options_.port < 0 || options_.port > 65535) {
        LogLine(LogLevel::Error, "bundle server: port " + std::to_string(options_.port) + " is out of range");
        return false;
    }

    std::string why;
    // Kept in a local until Bind succeeds, so a failed Start leaves server_ empty and can be tried
    // again.
    std::unique_ptr<HttpListener> server = HttpListenerModule::Create(why);
    if (!server) {
        LogLine(LogLevel::Error, "bundle server: " + why);
        return false;
    }
    server->Get(kBundleRoute, [this](const HttpServedRequest& request, HttpServedResponse& response) {
        Handle(request.matches.at(1), response.body, response.status, response.contentType);
        // The tables may be edited between two requests, so a cached reply could be stale.
        response.headers.emplace_back("Cache-Control", "no-store");
    });
    server->Get(kPictureRoute, [this](const HttpServedRequest& request, HttpServedResponse& response) {
        HandlePicture(request.matches.at(1), request.matches.at(2), response.body, response.status,
                      response.contentType);
    });
    server->OnServed([this](const HttpServedRequest& request, int status, size_t bytes) {
        LogLine(LogLevel::Info, "bundle server: " + request.method + " " + request.path + " from " +
                                    request.remoteAddress + " -> " + std::to_string(status) + " (" +
                                    std::to_string(bytes) + " bytes)");
    });

    // With options_.port 0 the real port is known only after binding, so the URLs use the returned
    // number; a returned 0 means failure.
    port_ = server->Bind(options_.host, options_.port);
    if (port_ == 0) {
        LogLine(LogLevel::Error,
                "bundle server: cannot listen on " + options_.host + ":" + std::to_string(options_.port));
        return false;
    }
    server_ = std::move(server);
    // Cleared before the thread starts: done afterwards, it could overwrite the true set by a
    // Listen that returned at once, and Stop would then wait forever.
    listenReturned_ = false;
    thread_ = std::thread([this, server = server_.get()] {
        server->Listen();
        listenReturned_ = true;
    });
    LogLine(LogLevel::Info, "bundle server: serving " + options_.source.string() + " at " + BundleUrl());
    return true;
}

void BundleServer::Stop() {
    if (!server_) return;
    // The server ignores stop() until its accept loop runs, and must not be stopped twice.
    while (!server_->listening() && !listenReturned_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!listenReturned_) server_->Stop();
    // Joined even when Listen ended by itself, since destroying a joinable std::thread terminates
    // the program. The thread uses the listener through a raw pointer, so the reset comes after
    // the join.
    if (thread_.joinable()) thread_.join();
    server_.reset();
    LogLine(LogLevel::Info, "bundle server: stopped");
}

bool BundleServer::running() const {
    return server_ && !listenReturned_;
}

std::string BundleServer::BundleUrl() const {
    return "http://" + UrlHost(options_.host) + ":" + std::to_string(port_) + "/new/" + options_.channel +
           "/tablebundle";
}

void BundleServer::Handle(const std::string& channel, std::string& body, int& status,
                          std::string& contentType) {
    contentType = "text/plain";
    if (channel != options_.channel) {
        status = 404;
        body = "no bundle for channel \"" + channel + "\"; this server serves \"" + options_.channel + "\"\n";
        return;
    }
    BundleBytes bundle = source_.Load();
    if (!bundle.ok) {
        LogLine(LogLevel::Error, "bundle server: " + bundle.error);
        status = 500;
        body = bundle.error + "\n";
        return;
    }
    // status is not written on success; the reply keeps the value it came in with.
    contentType = "application/octet-stream";
    body = std::move(bundle.bytes);
}

std::string BundleServer::PictureUrlPattern() const {
    return "http://" + UrlHost(options_.host) + ":" + std::to_string(port_) +
           "/FestivaIActivityRes/{CN|EN}/<name>.png";
}

// A source folder "data/tables" gives "data/tables/festival"; a bundle file "data/dev.json" gives
// "data/festival".
std::filesystem::path BundleServer::PictureFolder() const {
    std::error_code error;
    const bool folder = std::filesystem::is_directory(options_.source, error);
    return (folder ? options_.source : options_.source.parent_path()) / "festival";
}

bool BundleServer::IsPictureName(const std::string& name) {
    const std::string ending = ".png";
    // The name needs something before the ending: ".png" is refused, "a.png" passes. The
    // comparison is case-sensitive, so "a.PNG" is refused too.
    if (name.size() <= ending.size() || name.front() == '.' ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

void BundleServer::HandlePicture(const std::string& language, const std::string& name, std::string& body,
                                 int& status, std::string& contentType) {
    contentType = "text/plain";
    // Set up front, so a refused name and a picture found in neither folder both leave with 404.
    status = 404;
    if (!IsPictureName(name)) {
        body = "not a picture name\n";
        return;
    }
    // Only regular files directly in the picture folder: the name is a single plain segment, and a
    // link is not followed out of the folder.
    for (const std::filesystem::path& path : {PictureFolder() / language / name, PictureFolder() / name}) {
        std::error_code error;
        // symlink_status describes the link itself, which then fails the regular-file test; status
        // would report the link's target.
        const auto kind = std::filesystem::symlink_status(path, error);
        if (error || !std::filesystem::is_regular_file(kind)) continue;
        const auto size = std::filesystem::file_size(path, error);
        // A file of exactly kMaxPictureBytes still passes. An oversized language copy ends the
        // request with 500 instead of falling back to the shared picture.
        if (error || size > kMaxPictureBytes) {
            LogLine(LogLevel::Warning, "bundle server: " + path.string() + " is too large to serve");
            status = 500;
            body = "picture too large\n";
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A failed open sets failbit without eofbit; the search then ends with the 404 from above
        // and does not try the next folder.
        if (!in && !in.eof()) break;
        status = 200;
        contentType = "image/png";
        body = std::move(bytes);
        return;
    }
    body = "no picture \"" + name + "\"\n";
}

void BundleServer::LogLine(LogLevel level, const std::string& message) {
    std::lock_guard lock(logMutex_);
    log_.Write(level, message);
}

int RunBundleServer(const BundleServerOptions& options, Log& log, std::atomic<bool>* stop) {
    BundleServer server(options, log);
    if (!server.Start()) return 1;
    while ((!stop || !stop->load()) && server.running())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Has to be read before Stop, which resets server_ and so makes running() false whatever the
    // reason for leaving the loop.
    const bool failed = !server.running();
    server.Stop();
    if (failed) log.Error("bundle server: stopped unexpectedly");
    return failed ? 1 : 0;
}

}  // namespace fr
