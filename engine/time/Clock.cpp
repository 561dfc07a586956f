/*
 * Accumulates scaled and real time per frame and derives wall time from either the system clock or
 * a pinned moment. A pinned clock moves with the real time BeginFrame adds, so it stands still
 * between frames.
 */
#include "engine/time/Clock.hpp"

#include <chrono>
#include <ctime>

namespace fr {

void Clock::BeginFrame(float realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    unscaledDeltaTime_ = realSeconds;
    // At scale 0.5, a 0.02 s frame adds 0.01 to time_ and 0.02 to unscaledTime_.
    deltaTime_ = realSeconds * timeScale_;
    unscaledTime_ += realSeconds;
    time_ += deltaTime_;
    ++frameCount_;
}

namespace {
int64_t SystemUtcTicks() {
    using namespace std::chrono;
    const auto since = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::UnixEpochTicks + since * 10;
}

int SystemUtcOffsetSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}
}  // namespace

DateTime Clock::Now() const {
    // Pinned at real time 5 and read at 8, this gives local plus 3 seconds, whatever the time
    // scale.
    if (pinned_) return pinned_->local.AddSeconds(unscaledTime_ - pinned_->atRealtime);
    return DateTime(SystemUtcTicks() +
                    static_cast<int64_t>(SystemUtcOffsetSeconds()) * DateTime::TicksPerSecond);
}

DateTime Clock::UtcNow() const {
    if (pinned_) return Now().AddSeconds(-60.0 * pinned_->utcOffsetMinutes);
    return DateTime(SystemUtcTicks());
}

void Clock::SetNow(DateTime local, int utcOffsetMinutes) {
    pinned_ = Pinned{local, unscaledTime_, utcOffsetMinutes};
}

void Clock::AdvanceWallClock(double seconds) {
    // Without a pin there is no stored moment to shift.
    if (!pinned_) return;
    pinned_->local = pinned_->local.AddSeconds(seconds);
}

}  // namespace fr
