#pragma once
// Whole-file HTTP downloads with progress, for the table bundle and activity pictures.
// Get() starts a download and returns at once; Poll(), called once per frame on the main thread, is
// where progress and results are handed over. A download never completes inside Get().
#include <cstddef>
#include <memory>
#include <string>

#include "engine/net/HttpDownload.hpp"

namespace fr {

struct HttpRequest {
    std::string url{};
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 60;
    // A download that receives nothing for this long fails (a stalled server), even when the
    // total time is not yet up; 0 = no such limit.
    double stallTimeoutSeconds = 8;
    // A larger body is refused: a broken or hostile server must not fill the memory or the disk.
    size_t maxBytes = 32 * 1024 * 1024;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<HttpDownload> Get(HttpRequest request) = 0;
    virtual void Poll() = 0;
};

}  // namespace fr
