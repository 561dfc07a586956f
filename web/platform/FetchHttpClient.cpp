/*
 * Each Get() starts one browser fetch and files a Transfer for it, whose address travels as the
 * fetch's userData. The three callbacks write sizes, status and body into that Transfer and never
 * touch the HttpDownload the caller holds. Poll() runs Deliver() on each transfer, and one that
 * returns true is erased, which closes its fetch. A download therefore changes state only inside
 * Poll() or when the client is destroyed.
 */
#include "web/platform/FetchHttpClient.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace fr {

enum class FetchOutcome { Running, Succeeded, Failed };

// Kept behind a unique_ptr because the browser holds its raw address: the vector may grow or
// shift, but the Transfer itself must not move while its fetch is open.
struct FetchHttpClient::Transfer {
    std::shared_ptr<HttpDownload> download;
    HttpRequest request;
    emscripten_fetch_t* fetch = nullptr;
    FetchOutcome outcome = FetchOutcome::Running;
    long status = 0;
    std::string statusText;
    std::string body;
    size_t received = 0;
    size_t expected = 0;
    double startedAt = 0;       // ms
    double lastProgressAt = 0;  // ms

    // The body runs before the members are destroyed, so an error callback raised by the close can
    // still write to them.
    ~Transfer() {
        if (fetch) emscripten_fetch_close(fetch);  // aborts one still running
    }
};

namespace {

using Transfer = FetchHttpClient::Transfer;

// The bytes so far are the chunk's offset plus its length; totalBytes is 0 when the length is
// unknown. The time noted here restarts the stall clock in Deliver().
void OnProgress(emscripten_fetch_t* fetch) {
    auto& transfer = *static_cast<Transfer*>(fetch->userData);
    transfer.received = static_cast<size_t>(fetch->dataOffset + fetch->numBytes);
    transfer.expected = static_cast<size_t>(fetch->totalBytes);
    transfer.lastProgressAt = emscripten_get_now();
}

// The body is copied out because the fetch's own buffer is released when the fetch is closed.
void OnSuccess(emscripten_fetch_t* fetch) {
    auto& transfer = *static_cast<Transfer*>(fetch->userData);
    transfer.status = fetch->status;
    transfer.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    transfer.received = transfer.body.size();
    transfer.outcome = FetchOutcome::Succeeded;
}

// An HTTP error answer lands here as well as a network failure; Deliver() tells them apart by the
// status.
void OnError(emscripten_fetch_t* fetch) {
    auto& transfer = *static_cast<Transfer*>(fetch->userData);
    transfer.status = fetch->status;
    transfer.statusText = fetch->statusText;
    transfer.outcome = FetchOutcome::Failed;
}

std::string SizeCapText(size_t maxBytes) {
    return "response larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

FetchHttpClient::FetchHttpClient() = default;

// Callers may still share the downloads, so each is failed first; the fetches are closed
// afterwards, when transfers_ is destroyed.
FetchHttpClient::~FetchHttpClient() {
    for (auto& transfer : transfers_)
        transfer->download->Fail(0, "download cancelled: the HTTP client shut down");
}

std::shared_ptr<HttpDownload> FetchHttpClient::Get(HttpRequest request) {
    auto download = std::make_shared<HttpDownload>(request.url);
    auto transfer = std::make_unique<Transfer>();
    transfer->download = download;
    transfer->request = request;
    // The stall clock starts with the request, so a server that never sends a byte also counts as
    // stalled.
    transfer->startedAt = transfer->lastProgressAt = emscripten_get_now();
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // Seconds become milliseconds, 30 giving 30000. The floor of 1 matters because a time-out of 0
    // would mean no limit.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, request.totalTimeoutSeconds * 1000.0));
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    attr.userData = transfer.get();
    // The callbacks come from the browser's event loop, never inside this call.
    transfer->fetch = emscripten_fetch(&attr, request.url.c_str());
    // Only marked here, so the caller gets its download first and the next Poll() reports the
    // failure with status 0.
    if (!transfer->fetch) transfer->outcome = FetchOutcome::Failed;
    transfers_.push_back(std::move(transfer));
    return download;
}

void FetchHttpClient::Poll() {
    const double now = emscripten_get_now();
    std::erase_if(transfers_, [now](const std::unique_ptr<Transfer>& t) { return Deliver(*t, now); });
}

// The size cap is tested before the outcome, so a body that arrived whole but too large is failed,
// not completed. A size equal to the cap passes.
bool FetchHttpClient::Deliver(Transfer& transfer, double now) {
    HttpDownload& download = *transfer.download;
    const HttpRequest& request = transfer.request;
    const size_t seen = std::max(transfer.received, transfer.body.size());
    // Content-Length may be missing or lie; the cap holds for the bytes that really arrive.
    if (seen > request.maxBytes || transfer.expected > request.maxBytes) {
        download.Fail(transfer.status, SizeCapText(request.maxBytes));
        return true;
    }
    if (transfer.outcome == FetchOutcome::Running) {
        // A stall time-out of zero or less turns this check off.
        const bool stalled = request.stallTimeoutSeconds > 0 &&
                             now - transfer.lastProgressAt > request.stallTimeoutSeconds * 1000.0;
        if (stalled) {
            download.Fail(0, "download of " + download.url() + " stalled: nothing arrived for " +
                                 std::to_string(static_cast<int>(request.stallTimeoutSeconds)) + " s");
            return true;
        }
        download.ReportProgress(transfer.received, transfer.expected);
        return false;
    }
    download.ReportProgress(seen, transfer.expected);
    // A success with a status outside 200 to 399 is not completed; below 200 it ends as "no
    // answer".
    if (transfer.outcome == FetchOutcome::Succeeded && transfer.status >= 200 && transfer.status < 400) {
        download.Complete(transfer.status, std::move(transfer.body));
    } else if (transfer.status >= 400) {
        download.Fail(transfer.status, "download of " + download.url() + " failed: the server answered " +
                                           std::to_string(transfer.status) + " " + transfer.statusText);
    } else {
        download.Fail(transfer.status, "download of " + download.url() +
                                           " failed: no answer (network error, refused or timed out)");
    }
    return true;
}

}  // namespace fr
