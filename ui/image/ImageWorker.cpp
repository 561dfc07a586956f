/*
 * Passes jobs and results between two threads through two queues under one mutex.
 */
#include "ui/image/ImageWorker.hpp"

namespace fr {

ImageWorker::ImageWorker() : thread_([this] { Run(); }) {}

ImageWorker::~ImageWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Only waiting jobs are dropped. One already running is finished first, so the join can
        // take as long as that job.
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void ImageWorker::Post(ImageJob job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

std::vector<ImageResult> ImageWorker::TakeResults() {
    std::vector<ImageResult> done;
    std::lock_guard<std::mutex> lock(mutex_);
    done.swap(results_);
    return done;
}

void ImageWorker::Run() {
    for (;;) {
        ImageJob job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition is tested before sleeping, so a job posted earlier is not missed.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so Post() and TakeResults() do not wait for the disk or the
        // decoder.
        ImageResult result = ImageLoader::Run(job);
        std::lock_guard<std::mutex> lock(mutex_);
        results_.push_back(std::move(result));
    }
}

}  // namespace fr
