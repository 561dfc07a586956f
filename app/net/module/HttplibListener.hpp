#pragma once
// The HTTP server module's one listener, on the system's HTTP library. Built only into the module
// (libflipride_http_server.so), never into the program, so that the library and the TLS and
// compression libraries it needs load only when a server runs.
#include <memory>

#include "app/net/HttpListener.hpp"

namespace httplib {
class Server;
}

namespace fr {

class HttplibListener final : public HttpListener {
  public:
    HttplibListener();
    ~HttplibListener() override;

    void Get(const std::string& pathPattern, HttpRouteHandler handler) override;
    void OnServed(HttpServedLogger logger) override;
    int Bind(const std::string& host, int port) override;
    void Listen() override;
    bool listening() const override;
    void Stop() override;

  private:
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace fr
