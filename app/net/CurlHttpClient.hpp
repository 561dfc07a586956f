#pragma once
// Downloads over libcurl's multi interface, driven from Poll() on the main thread.
//
// Why the multi interface and not a worker thread: curl_multi_perform never blocks (name lookups
// run on curl's own resolver thread, sockets are non-blocking), so one call per frame moves every
// transfer along and the results land on the main thread with no locks and no hand-over queue.
// The cost is that a transfer only advances once per frame; at 60 frames a second with the kernel's
// socket buffers that is far more than a table bundle or a festival picture needs.
#include <curl/curl.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpClient.hpp"

namespace fr {

class CurlHttpClient : public HttpClient {
  public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpDownload> Get(HttpRequest request) override;
    void Poll() override;

    // Transfers still running (not counting ones that failed to start).
    size_t activeCount() const { return transfers_.size(); }

    struct Transfer;  // one easy handle with its buffers

  private:
    bool Configure(Transfer& transfer, const HttpRequest& request);
    void Finish(CURL* easy, CURLcode code);
    void FailLater(std::shared_ptr<HttpDownload> download, std::string error);

    CURLM* multi_ = nullptr;
    bool globalReady_ = false;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
    // Downloads that could not even start; reported at the next Poll like every other result.
    std::vector<std::pair<std::shared_ptr<HttpDownload>, std::string>> failedAtStart_;
};

}  // namespace fr
