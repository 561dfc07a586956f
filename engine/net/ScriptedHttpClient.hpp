#pragma once
// An HTTP client for tests: answers come from responses registered per address, delivered over a
// scripted number of Poll() calls so loaders can be tested frame by frame.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.hpp"

namespace fr {

struct ScriptedResponse {
    std::string body{};
    long status = 200;
    // Non-empty: the transfer fails with this text (a network error) instead of answering.
    std::string error{};
    // Polls that pass before the first byte arrives.
    int delayPolls = 0;
    // Polls over which the body arrives in equal parts, each one visible as progress; 0 = all at
    // once with the result.
    int progressSteps = 0;
};

class ScriptedHttpClient : public HttpClient {
  public:
    void Respond(const std::string& url, ScriptedResponse response) { responses_[url] = std::move(response); }
    void Forget(const std::string& url) { responses_.erase(url); }

    std::shared_ptr<HttpDownload> Get(HttpRequest request) override;
    void Poll() override;

    // Every request in the order made, for checks on addresses and limits.
    const std::vector<HttpRequest>& requests() const { return requests_; }
    size_t pendingCount() const { return active_.size(); }

  private:
    struct Active {
        std::shared_ptr<HttpDownload> download;
        ScriptedResponse response;
        size_t maxBytes = 0;
        bool known = false;
        int step = 0;
    };

    static bool Advance(Active& active);

    std::map<std::string, ScriptedResponse> responses_;
    std::vector<HttpRequest> requests_;
    std::vector<Active> active_;
};

}  // namespace fr
