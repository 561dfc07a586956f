/*
 * Moves a download from Pending to Done or Failed exactly once: the three writers return early
 * when a result is set, so the first result stands and later reports change nothing.
 */
#include "engine/net/HttpDownload.hpp"

namespace fr {

float HttpDownload::progress() const {
    // Tested before the size, so a finished empty body reads 1, not 0.
    if (state_ == HttpDownloadState::Done) return 1.0f;
    if (bytesExpected_ == 0) return 0.0f;
    const double fraction = static_cast<double>(bytesReceived_) / static_cast<double>(bytesExpected_);
    // A server may send more than it announced; the bar never runs past full.
    return static_cast<float>(fraction < 1.0 ? fraction : 1.0);
}

void HttpDownload::ReportProgress(size_t received, size_t expected) {
    if (isDone()) return;
    bytesReceived_ = received;
    bytesExpected_ = expected;
}

void HttpDownload::Complete(long httpStatus, std::string body) {
    if (isDone()) return;
    state_ = HttpDownloadState::Done;
    httpStatus_ = httpStatus;
    bytesReceived_ = body.size();
    // Covers a size never announced or announced too small.
    if (bytesExpected_ < bytesReceived_) bytesExpected_ = bytesReceived_;
    body_ = std::move(body);
}

void HttpDownload::Fail(long httpStatus, std::string error) {
    if (isDone()) return;
    state_ = HttpDownloadState::Failed;
    httpStatus_ = httpStatus;
    error_ = std::move(error);
}

}  // namespace fr
