/*
 * Puts httplib's server behind the HttpListener interface and exports the two C functions that the
 * program looks up by name. Routes and the logger are registered first, then Bind() claims the
 * port and Listen() serves on it, blocking its thread until Stop() is called from another one.
 * Each request is copied into the program's own types before a handler or the logger sees it, so
 * no httplib type crosses the module boundary.
 */
#include "app/net/module/HttplibListener.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>

namespace fr {
namespace {

HttpServedRequest Describe(const httplib::Request& request) {
    HttpServedRequest served{
        .method = request.method, .path = request.path, .remoteAddress = request.remote_addr, .matches = {}};
    // An optional group that took no part in the match becomes an empty string, so later groups
    // keep their index.
    for (const auto& match : request.matches) served.matches.push_back(match.str());
    return served;
}

}  // namespace

HttplibListener::HttplibListener() : server_(std::make_unique<httplib::Server>()) {
    // One request per connection: an idle kept-alive connection would hold up Stop().
    server_->set_keep_alive_max_count(1);
    // Address reuse only, no port sharing: a second server on a busy port must fail, not split
    // the requests with the first one.
    server_->set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// complete type to delete it.
HttplibListener::~HttplibListener() = default;

void HttplibListener::Get(const std::string& pathPattern, HttpRouteHandler handler) {
    server_->Get(pathPattern, [handler = std::move(handler)](const httplib::Request& request,
                                                             httplib::Response& response) {
        HttpServedResponse served;
        handler(Describe(request), served);
        response.status = served.status;
        for (const auto& [name, value] : served.headers) response.set_header(name, value);
        response.set_content(std::move(served.body), served.contentType.c_str());
    });
}

void HttplibListener::OnServed(HttpServedLogger logger) {
    server_->set_logger(
        [logger = std::move(logger)](const httplib::Request& request, const httplib::Response& response) {
            logger(Describe(request), response.status, response.body.size());
        });
}

int HttplibListener::Bind(const std::string& host, int port) {
    // httplib reports failure as -1, which max() turns into the interface's 0; a bound port such
    // as 40123 passes unchanged.
    if (port == 0) return std::max(server_->bind_to_any_port(host), 0);
    return server_->bind_to_port(host, port) ? port : 0;
}

void HttplibListener::Listen() {
    server_->listen_after_bind();
}

bool HttplibListener::listening() const {
    return server_->is_running();
}

void HttplibListener::Stop() {
    server_->stop();
}

}  // namespace fr

extern "C" {

// Default visibility and C linkage keep the plain name findable by dlsym().
__attribute__((visibility("default"))) int flipride_http_abi_version() {
    return fr::HttpListener::kAbiVersion;
}

__attribute__((visibility("default"))) fr::HttpListener* flipride_http_create_listener() {
    return new fr::HttplibListener();
}

}  // extern "C"
