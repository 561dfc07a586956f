/*
 * Runs HTTP downloads side by side on one libcurl multi handle, without a thread of its own:
 * nothing moves unless Poll is called. Get sets up a Transfer, adds its easy handle to multi_ and
 * returns the shared HttpDownload at once; Poll drives the transfers, and Finish settles each one
 * as completed or failed. transfers_ owns what is in flight, keyed by easy handle. Failures during
 * setup wait in failedAtStart_ for the next Poll, so callers learn of them the same way as of
 * later ones.
 */
#include "app/net/CurlHttpClient.hpp"

#include <algorithm>
#include <cmath>

namespace fr {

// State of one download. libcurl keeps raw pointers to this object and to errorText, so it must
// stay at one address while the handle is in use; moving the unique_ptr that owns it is fine. The
// handle must have left multi_ before the destructor cleans it up.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<HttpDownload> download;
    std::string body;
    size_t maxBytes = 0;
    curl_off_t received = 0;
    curl_off_t expected = 0;
    // Tells an abort by OnBody apart from other write errors, so Finish can name the size cap as
    // the reason.
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

using Transfer = CurlHttpClient::Transfer;

// Returning anything but the number of bytes offered makes libcurl abort. With a cap of 100 and 90
// bytes stored, a chunk of 10 is still taken and one of 20 is refused whole.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Content-Length may be missing or lie; the cap holds for the bytes that really arrive.
    if (transfer.body.size() + bytes > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// Only stores the numbers; Poll and Finish pass them on. A return value other than 0 could abort
// the transfer, and downloadTotal is 0 while the size is unknown.
int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    transfer.expected = downloadTotal;
    transfer.received = downloadNow;
    return 0;
}

std::string SizeCapText(size_t maxBytes) {
    return "response larger than " + std::to_string(maxBytes) + " bytes";
}

// At least 1 ms, because libcurl reads 0 as "use the default" and not as "at once": 2.5 s gives
// 2500, 0 s gives 1.
long TimeoutMs(double seconds) {
    return static_cast<long>(std::max(1.0, seconds * 1000.0));
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    // Reference-counted by libcurl and thread-safe in the versions we build against.
    globalReady_ = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (globalReady_) multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // Anyone still holding a download sees it fail instead of waiting forever.
    for (auto& [easy, transfer] : transfers_) {
        // Has to come before transfers_.clear(), which cleans up the easy handles; the multi
        // handle and the global state go after them.
        curl_multi_remove_handle(multi_, easy);
        transfer->download->Fail(0, "download cancelled: the HTTP client shut down");
    }
    transfers_.clear();
    for (auto& [download, error] : failedAtStart_) download->Fail(0, error);
    if (multi_) curl_multi_cleanup(multi_);
    if (globalReady_) curl_global_cleanup();
}

std::shared_ptr<HttpDownload> CurlHttpClient::Get(HttpRequest request) {
    auto download = std::make_shared<HttpDownload>(request.url);
    if (!multi_) {
        FailLater(download, "the HTTP library could not be initialised");
        return download;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->download = download;
    transfer->maxBytes = request.maxBytes;
    transfer->easy = curl_easy_init();
    // On this and the next early return the unique_ptr frees the Transfer and its easy handle,
    // while the download lives on in the failure queue.
    if (!transfer->easy || !Configure(*transfer, request)) {
        FailLater(download, "could not set up a download of " + request.url);
        return download;
    }
    if (curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
        FailLater(download, "could not start a download of " + request.url);
        return download;
    }
    CURL* easy = transfer->easy;
    // Keyed by easy handle because that is what libcurl's completion message carries; Finish looks
    // the transfer up by it.
    transfers_.emplace(easy, std::move(transfer));
    return download;
}

bool CurlHttpClient::Configure(Transfer& transfer, const HttpRequest& request) {
    CURL* easy = transfer.easy;
    bool ok = true;
    // Remembers whether any option was refused. The remaining options are still set, but Get then
    // drops the whole transfer, so none runs without its protocol or size limits.
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()));
    // Only web addresses: no file://, no other protocols, also not through a redirect.
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, TimeoutMs(request.connectTimeoutSeconds)));
    set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, TimeoutMs(request.totalTimeoutSeconds)));
    // Zero or less leaves stall detection off. libcurl takes whole seconds here, so the time is
    // rounded up: 2.5 becomes 3 and 0.4 becomes 1.
    if (request.stallTimeoutSeconds > 0) {
        // Less than one byte a second for the whole stall time ends the download.
        set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L));
        set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                             static_cast<long>(std::max(1.0, std::ceil(request.stallTimeoutSeconds)))));
    }
    // Refuses at once when the announced Content-Length is over the cap.
    set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes)));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_USERAGENT, "flipride/" FLIPRIDE_VERSION));
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer));
    set(curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress));
    set(curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer));
    set(curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L));
    set(curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer));
    return ok;
}

void CurlHttpClient::FailLater(std::shared_ptr<HttpDownload> download, std::string error) {
    failedAtStart_.emplace_back(std::move(download), std::move(error));
}

void CurlHttpClient::Poll() {
    // Moved to a local first, so a failure queued while these are reported waits for the next Poll
    // instead of changing the list under the loop.
    auto failed = std::move(failedAtStart_);
    failedAtStart_.clear();
    for (auto& [download, error] : failed) download->Fail(0, error);
    if (!multi_ || transfers_.empty()) return;

    int running = 0;
    // Does what can be done without waiting and returns, so Poll has to be called repeatedly until
    // the downloads end.
    curl_multi_perform(multi_, &running);
    int queued = 0;
    // Finish gets the handle and the result by value because the message is no longer valid once
    // it removes the handle from multi_.
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued))
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
    // Finished transfers have left the map by now; Finish reported their last progress.
    for (auto& [easy, transfer] : transfers_)
        transfer->download->ReportProgress(static_cast<size_t>(transfer->received),
                                           static_cast<size_t>(std::max<curl_off_t>(transfer->expected, 0)));
}

void CurlHttpClient::Finish(CURL* easy, CURLcode code) {
    auto found = transfers_.find(easy);
    if (found == transfers_.end()) return;
    // Taken out of the map but kept alive to the end of the function: the status, error text and
    // body are still read from it, and its easy handle must be removed from multi_ before it is
    // freed.
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers_.erase(found);
    curl_multi_remove_handle(multi_, easy);

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    HttpDownload& download = *transfer->download;
    download.ReportProgress(static_cast<size_t>(transfer->received),
                            static_cast<size_t>(std::max<curl_off_t>(transfer->expected, 0)));
    // Checked before the general error, since an abort by OnBody arrives as a plain write error
    // that would hide the real reason.
    if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        download.Fail(status, SizeCapText(transfer->maxBytes));
    } else if (code != CURLE_OK) {
        // errorText stays empty when libcurl has no details to add; the generic text for the code
        // stands in.
        const std::string detail = transfer->errorText[0] ? transfer->errorText : curl_easy_strerror(code);
        download.Fail(status, "download of " + download.url() + " failed: " + detail);
    } else if (status >= 400) {
        // An HTTP error such as 404 is a successful transfer to libcurl with the options set here,
        // so the status needs its own test.
        download.Fail(status,
                      "download of " + download.url() + " failed: HTTP status " + std::to_string(status));
    } else {
        download.Complete(status, std::move(transfer->body));
    }
}

}  // namespace fr
