#pragma once
// One background thread that runs image jobs in the order posted. The main thread posts and
// collects without ever waiting for a job: the frame never stalls on the disk or the decoder.
// Destroying the worker drops the jobs not yet started and joins the thread.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/image/ImageLoader.hpp"

namespace fr {

class ImageWorker {
  public:
    ImageWorker();
    ~ImageWorker();
    ImageWorker(const ImageWorker&) = delete;
    ImageWorker& operator=(const ImageWorker&) = delete;

    void Post(ImageJob job);
    // The results finished since the last call, oldest first.
    std::vector<ImageResult> TakeResults();

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ImageJob> jobs_;
    std::vector<ImageResult> results_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is built
};

}  // namespace fr
