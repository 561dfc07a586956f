#pragma once
// Helpers for network tests: a local server on a free loopback port, and a frame loop that polls a
// client until a download finishes or a deadline passes.
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/HttpClient.hpp"

namespace fr::test {

// Polls like a game running at a few hundred frames a second; false when the deadline passed.
inline bool PollUntilDone(HttpClient& client, const HttpDownload& download,
                          std::chrono::milliseconds limit = std::chrono::seconds(10),
                          const std::function<void()>& afterPoll = {}) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!download.isDone()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.Poll();
        if (afterPoll) afterPoll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class LocalServer {
  public:
    explicit LocalServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {}
    httplib::Server& server() { return *server_; }

    // Call after registering handlers.
    void Start(const std::string& scheme = "http") {
        scheme_ = scheme;
        server_->set_keep_alive_timeout(1);
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::string scheme_ = "http";
    int port_ = 0;
};

}  // namespace fr::test
