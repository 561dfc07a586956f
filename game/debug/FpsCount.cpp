/*
 * Averages the frame rate over successive stretches of real time; the value holds still between
 * measurements and is 0 until the first one ends.
 */
#include "game/debug/FpsCount.hpp"

#include <cstdio>

namespace fr {

FpsCount::FpsCount(float updateInterval) : interval_(updateInterval > 0 ? updateInterval : 0.5) {}

void FpsCount::Frame(double realNow) {
    if (!started_) {
        started_ = true;
        lastInterval_ = realNow;
        return;
    }
    ++frames_;
    const double elapsed = realNow - lastInterval_;
    if (elapsed > interval_) {
        // 31 frames in 0.51 s give 60.78; dividing by the true elapsed time, not the interval,
        // keeps late frames from skewing it.
        fps_ = static_cast<float>(frames_ / elapsed);
        frames_ = 0;
        lastInterval_ = realNow;
    }
}

std::string FpsCount::Text() const {
    char text[32];
    std::snprintf(text, sizeof text, "FPS:%.2f", static_cast<double>(fps_));
    return text;
}

}  // namespace fr
