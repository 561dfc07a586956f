#pragma once
// Game time and wall time for one Game. Game time advances once per frame by the real step times
// the time scale; wall time comes from the system unless a test has pinned it.
#include <cstdint>
#include <optional>

#include "engine/time/DateTime.hpp"

namespace fr {

class Clock {
  public:
    static constexpr float FixedStep = 1.0f / 60.0f;

    // Starts a frame that lasted `realSeconds` of real time.
    void BeginFrame(float realSeconds = FixedStep);

    double time() const { return time_; }                  // scaled seconds since start
    double unscaledTime() const { return unscaledTime_; }  // real seconds since start
    double realtimeSinceStartup() const { return unscaledTime_; }
    float deltaTime() const { return deltaTime_; }  // scaled step of this frame
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    int64_t frameCount() const { return frameCount_; }

    // Local wall time and UTC.
    DateTime Now() const;
    DateTime UtcNow() const;
    int64_t NowTicks() const { return Now().Ticks(); }

    // Pins the wall clock for tests: from now on Now() is `local` plus the real time that passes in
    // frames; UTC is local minus the offset.
    void SetNow(DateTime local, int utcOffsetMinutes = 0);
    // Moves a pinned wall clock forward (a player coming back tomorrow).
    void AdvanceWallClock(double seconds);
    void UseSystemTime() { pinned_.reset(); }
    bool IsPinned() const { return pinned_.has_value(); }

  private:
    struct Pinned {
        DateTime local;
        double atRealtime;
        int utcOffsetMinutes;
    };

    double time_ = 0;
    double unscaledTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    int64_t frameCount_ = 0;
    std::optional<Pinned> pinned_;
};

}  // namespace fr
