#pragma once
// Whole-file downloads in the page through the browser's fetch machinery. The browser calls back
// between frames; the calls only note what happened, and Poll() hands progress and results to the
// downloads on the main loop, as the desktop client does. The size cap and the stall time-out are
// checked in Poll() and abort the transfer.
#include <memory>
#include <vector>

#include "engine/net/HttpClient.hpp"

namespace fr {

class FetchHttpClient : public HttpClient {
  public:
    FetchHttpClient();
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    std::shared_ptr<HttpDownload> Get(HttpRequest request) override;
    void Poll() override;

    struct Transfer;

  private:
    // Hands one transfer's news over; true once it is finished.
    static bool Deliver(Transfer& transfer, double now);

    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace fr
