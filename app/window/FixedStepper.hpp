#pragma once
// The fixed 60 Hz simulation under a free-running display: real time accumulates and is paid
// out in whole steps. After a long stall (a dragged window, a breakpoint) only a few steps are
// caught up and the rest is dropped, so the game slows down for a moment instead of freezing to
// replay seconds of frames.
#include <algorithm>

namespace fr {

class FixedStepper {
  public:
    explicit FixedStepper(double step = 1.0 / 60.0, int maxSteps = 5) : step_(step), maxSteps_(maxSteps) {}

    // Adds `elapsedSeconds` of real time; returns how many steps to simulate now.
    int Advance(double elapsedSeconds) {
        if (elapsedSeconds > 0) accumulated_ += elapsedSeconds;
        // A hair of slack so that frames of exactly one step never lose one to rounding.
        int steps = static_cast<int>((accumulated_ + 1e-9) / step_);
        if (steps > maxSteps_) {
            steps = maxSteps_;
            accumulated_ = 0.0;
        } else {
            accumulated_ = std::max(0.0, accumulated_ - steps * step_);
        }
        return steps;
    }
    double accumulated() const { return accumulated_; }

  private:
    double step_;
    int maxSteps_;
    double accumulated_ = 0.0;
};

}  // namespace fr
