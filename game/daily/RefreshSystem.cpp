#include "game/daily/RefreshSystem.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/EventManager.hpp"

namespace fr {

RefreshSystem::RefreshSystem(Clock& clock, Scheduler& scheduler, EventManager& events,
                             DateTime& lastDailyRefreshTime, Log& log)
    : clock_(clock),
      scheduler_(scheduler),
      events_(events),
      lastDailyRefreshTime_(lastDailyRefreshTime),
      log_(log) {}

DateTime RefreshSystem::GameDayStart(DateTime now) {
    const DateTime todays(now.Date().Ticks() + kDayStartHour * 3600 * DateTime::TicksPerSecond);
    return now < todays ? todays.AddDays(-1) : todays;
}

void RefreshSystem::UpdateRefreshTime() {
    LastRefreshTime = GameDayStart(clock_.Now());
    NextRefreshTime = LastRefreshTime.AddDays(1);
}

bool RefreshSystem::IsNewDay() const {
    return lastDailyRefreshTime_ < LastRefreshTime;
}

void RefreshSystem::CheckDailyRefresh() {
    UpdateRefreshTime();
    const DateTime now = clock_.Now();
    if (lastDailyRefreshTime_ > now && !aheadReported_) {
        // The clock went back: the day already refreshed must not come round a second time.
        aheadReported_ = true;
        log_.Warning("daily: the last refresh (" + lastDailyRefreshTime_.ToIsoString() +
                     ") lies ahead of the clock (" + now.ToIsoString() +
                     "); no new day until the clock has passed it");
    }
    if (IsNewDay()) {
        // Set first: a listener that checks again sees the day as done.
        lastDailyRefreshTime_ = now;
        aheadReported_ = false;
        events_.DailyRefresh.Raise();
    }
    ScheduleNext();
}

void RefreshSystem::ScheduleNext() {
    scheduler_.Cancel(timer_);
    // Wall time passes with real time, so the wait is on the real clock (slow motion does not stretch it).
    const double wait = std::max(0.0, NextRefreshTime.SecondsSince(clock_.Now()));
    timer_ = scheduler_.InvokeRealtime(owner_, static_cast<float>(wait), [this] { CheckDailyRefresh(); });
}

void RefreshSystem::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        scheduler_.Cancel(timer_);
        timer_ = {};
        return;
    }
    CheckDailyRefresh();
}

}  // namespace fr
