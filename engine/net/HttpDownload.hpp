#pragma once
// One whole-file download as the game sees it. The HTTP client that created it is the only writer,
// and it writes only inside its Poll() on the main thread, so features can read these fields every
// frame without locks.
#include <cstddef>
#include <string>

namespace fr {

enum class HttpDownloadState { Pending, Done, Failed };

class HttpDownload {
  public:
    explicit HttpDownload(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    HttpDownloadState state() const { return state_; }
    bool isDone() const { return state_ != HttpDownloadState::Pending; }  // finished either way
    bool isError() const { return state_ == HttpDownloadState::Failed; }
    // The server answered with a status of 400 or more.
    bool isHttpError() const { return isError() && httpStatus_ >= 400; }
    // The transfer itself failed (no connection, time-out, size cap, refused address…).
    bool isNetworkError() const { return isError() && httpStatus_ < 400; }
    const std::string& error() const { return error_; }
    // 0 until a status line arrived.
    long httpStatus() const { return httpStatus_; }

    // 0..1; stays 0 while the size is unknown, 1 once the download finished successfully.
    float progress() const;
    size_t bytesReceived() const { return bytesReceived_; }
    // 0 while unknown (no Content-Length yet, or none sent).
    size_t bytesExpected() const { return bytesExpected_; }
    // The body bytes; empty until the download is Done without error.
    const std::string& body() const { return body_; }

    // Called by the owning client only, from its Poll().
    void ReportProgress(size_t received, size_t expected);
    void Complete(long httpStatus, std::string body);
    void Fail(long httpStatus, std::string error);

  private:
    std::string url_;
    HttpDownloadState state_ = HttpDownloadState::Pending;
    long httpStatus_ = 0;
    std::string error_;
    size_t bytesReceived_ = 0;
    size_t bytesExpected_ = 0;
    std::string body_;
};

}  // namespace fr
