/*
 * Forwards to a client opened on demand and keeps the downloads it could not serve until Poll()
 * fails them.
 */
#include "app/platform/LazyHttpClient.hpp"

namespace fr {

std::shared_ptr<HttpDownload> LazyHttpClient::Get(HttpRequest request) {
    // While opening fails, each further Get() tries again.
    if (!client_ && open_) client_ = open_();
    if (client_) return client_->Get(std::move(request));
    auto unserved = std::make_shared<HttpDownload>(request.url);
    unserved_.push_back(unserved);
    return unserved;
}

void LazyHttpClient::Poll() {
    if (client_) client_->Poll();
    for (auto& download : unserved_) download->Fail(0, "no HTTP client could be opened");
    unserved_.clear();
}

}  // namespace fr
