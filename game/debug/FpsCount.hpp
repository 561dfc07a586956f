#pragma once
// The frame-rate readout's arithmetic: frames counted over at least `UpdateInterval` real seconds,
// then frames / seconds, shown as "FPS:" with two decimals.
#include <string>

namespace fr {

class FpsCount {
  public:
    explicit FpsCount(float updateInterval);

    // One frame at `realNow` seconds; the first call starts the first measurement.
    void Frame(double realNow);
    float fps() const { return fps_; }
    std::string Text() const;

  private:
    double interval_;
    double lastInterval_ = 0;
    int frames_ = 0;
    bool started_ = false;
    float fps_ = 0;
};

}  // namespace fr
