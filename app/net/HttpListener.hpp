#pragma once
// A small HTTP server, as the bundle server needs it: GET routes matched by a regular expression,
// bound to one address, serving on the thread that calls Listen().
//
// The HTTP library behind it is built with TLS and compression, so linking it would load those
// libraries at every start of the game, which serves nothing. The server therefore lives in a
// module of its own (HttpListenerModule opens it); this interface is all the program sees of it.
// Both sides are built together from this header, and kAbiVersion changes with it.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fr {

struct HttpServedRequest {
    std::string method;
    std::string path;
    std::string remoteAddress;
    std::vector<std::string> matches;  // the whole path, then the route's groups
};

struct HttpServedResponse {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
};

using HttpRouteHandler = std::function<void(const HttpServedRequest&, HttpServedResponse&)>;
// Called once a response went out: its status and the size of its body.
using HttpServedLogger = std::function<void(const HttpServedRequest&, int status, size_t bodyBytes)>;

class HttpListener {
  public:
    // Raised whenever a member or a type above changes, so an old module is refused, not misread.
    static constexpr int kAbiVersion = 1;

    virtual ~HttpListener() = default;

    // Handlers run on the listener's worker threads.
    virtual void Get(const std::string& pathPattern, HttpRouteHandler handler) = 0;
    virtual void OnServed(HttpServedLogger logger) = 0;
    // Binds host:port (0 picks a free port); the port bound, or 0 when it cannot be bound. The
    // address may be reused at once, but a port another server holds cannot be shared.
    virtual int Bind(const std::string& host, int port) = 0;
    // Serves until Stop(); one request per connection, so a kept-alive client cannot hold it up.
    virtual void Listen() = 0;
    virtual bool listening() const = 0;
    virtual void Stop() = 0;
};

}  // namespace fr

// What the module exports: its version of the interface, and a new listener the caller owns.
extern "C" {
using FlipHttpAbiVersionFn = int (*)();
using FlipHttpCreateListenerFn = fr::HttpListener* (*)();
}
