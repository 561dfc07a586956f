#pragma once
// An HTTP client that opens the real one only when the first download starts. Opening the desktop
// client initialises the TLS library (a few milliseconds and a few megabytes of its code and
// tables); a run that downloads nothing, as with the built-in tables, never pays for it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/net/HttpClient.hpp"

namespace fr {

class LazyHttpClient : public HttpClient {
  public:
    using Opener = std::function<std::unique_ptr<HttpClient>()>;
    explicit LazyHttpClient(Opener open) : open_(std::move(open)) {}

    std::shared_ptr<HttpDownload> Get(HttpRequest request) override;
    void Poll() override;
    bool opened() const { return client_ != nullptr; }

  private:
    Opener open_;
    std::unique_ptr<HttpClient> client_;
    // Downloads asked for when no client could be opened: they fail in the next Poll(), since a
    // download never finishes inside Get().
    std::vector<std::shared_ptr<HttpDownload>> unserved_;
};

}  // namespace fr
