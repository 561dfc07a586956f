/*
 * Closes a growing share of the gap with each step, in double because float cannot hold large ints
 * exactly.
 */
#include "game/frontend/CounterRoll.hpp"

#include <algorithm>

namespace fr {

int CounterRoll::Step(int balance) {
    progress_ = std::min(1.0f, progress_ + kStep);
    const int before = shown_;
    const double next = static_cast<double>(shown_) + (static_cast<double>(balance) - shown_) * progress_;
    shown_ = static_cast<int>(next);
    // Arriving is not enough: one further step must change nothing.
    done_ = shown_ == before && shown_ == balance;
    return shown_;
}

}  // namespace fr
