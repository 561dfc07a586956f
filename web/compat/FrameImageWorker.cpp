// The image worker of a page, which has one thread: posted jobs wait until the next collection
// and run there, one per call, so a frame decodes at most one picture and never waits for more.
#include "ui/image/ImageWorker.hpp"

namespace fr {

ImageWorker::ImageWorker() = default;

ImageWorker::~ImageWorker() = default;

void ImageWorker::Post(ImageJob job) {
    jobs_.push_back(std::move(job));
}

std::vector<ImageResult> ImageWorker::TakeResults() {
    std::vector<ImageResult> done;
    done.swap(results_);
    Run();
    return done;
}

// Runs the oldest job; its result is handed over at the next collection, a frame later, as a
// worker thread's would be.
void ImageWorker::Run() {
    if (stopping_ || jobs_.empty()) return;
    ImageJob job = std::move(jobs_.front());
    jobs_.pop_front();
    results_.push_back(ImageLoader::Run(job));
}

}  // namespace fr
