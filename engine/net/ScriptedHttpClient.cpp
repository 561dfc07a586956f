/*
 * Plays scripted answers back through the normal download interface. Get pairs a new download with
 * a copy of its scripted response and queues it; each Poll then moves every queued download one
 * step through Advance and keeps those without a result, in their starting order.
 */
#include "engine/net/ScriptedHttpClient.hpp"

#include <iterator>

namespace fr {

std::shared_ptr<HttpDownload> ScriptedHttpClient::Get(HttpRequest request) {
    auto download = std::make_shared<HttpDownload>(request.url);
    Active active{download, {}, request.maxBytes, false, 0};
    // The response is copied here, so a later Respond or Forget does not alter a download already
    // started.
    if (auto found = responses_.find(request.url); found != responses_.end()) {
        active.response = found->second;
        active.known = true;
    }
    // Moved only now, because the url and maxBytes are read above.
    requests_.push_back(std::move(request));
    active_.push_back(std::move(active));
    return download;
}

void ScriptedHttpClient::Poll() {
    // Downloads started from inside a result handler wait for the next poll, like real ones.
    std::vector<Active> current;
    current.swap(active_);
    std::vector<Active> stillRunning;
    for (auto& active : current)
        if (!Advance(active)) stillRunning.push_back(std::move(active));
    stillRunning.insert(stillRunning.end(), std::make_move_iterator(active_.begin()),
                        std::make_move_iterator(active_.end()));
    active_ = std::move(stillRunning);
}

// One poll's worth of a scripted transfer; true once the download has its result.
bool ScriptedHttpClient::Advance(Active& active) {
    HttpDownload& download = *active.download;
    if (!active.known) {
        download.Fail(0, "no scripted response for " + download.url());
        return true;
    }
    ScriptedResponse& response = active.response;
    if (response.delayPolls > 0) {
        --response.delayPolls;
        return false;
    }
    if (!response.error.empty()) {
        download.Fail(0, response.error);
        return true;
    }
    // Checked before any progress step, so a body over the limit fails without reporting bytes.
    if (response.body.size() > active.maxBytes) {
        download.Fail(response.status, "response larger than " + std::to_string(active.maxBytes) + " bytes");
        return true;
    }
    if (active.step < response.progressSteps) {
        ++active.step;
        const size_t total = response.body.size();
        // Dividing by one more than the step count leaves the last part for the result: 100 bytes
        // in 3 steps report 25, 50 and 75, and the fourth poll completes.
        download.ReportProgress(total * active.step / (response.progressSteps + 1), total);
        return false;
    }
    if (response.status >= 400) {
        download.Fail(response.status, "HTTP status " + std::to_string(response.status));
        return true;
    }
    download.Complete(response.status, response.body);
    return true;
}

}  // namespace fr
