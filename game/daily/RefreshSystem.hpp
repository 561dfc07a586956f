#pragma once
// Decides when a new game day has begun and announces it once through `DailyRefresh`. A game day
// begins at 01:00 local time; however many days were missed, one announcement covers them all.
//
// The moment of the last refresh is the profile's `LastDailyRefreshTime`. A clock set backwards
// never brings a second refresh of a day already refreshed: a stored moment ahead of the clock
// is left as it is (and logged once), so the next refresh waits until the clock reaches the game
// day after it.
#include "engine/time/DateTime.hpp"
#include "engine/time/Owner.hpp"
#include "engine/time/Scheduler.hpp"

namespace fr {

class Clock;
class EventManager;
class Log;

class RefreshSystem {
  public:
    static constexpr int kDayStartHour = 1;

    // `lastDailyRefreshTime` is the profile's field; it is saved with the profile.
    RefreshSystem(Clock& clock, Scheduler& scheduler, EventManager& events, DateTime& lastDailyRefreshTime,
                  Log& log);
    RefreshSystem(const RefreshSystem&) = delete;
    RefreshSystem& operator=(const RefreshSystem&) = delete;

    // The start of the game day that holds `now`.
    static DateTime GameDayStart(DateTime now);

    // Scene start: the first check.
    void Start() { CheckDailyRefresh(); }
    // Refreshes when a new game day has begun, then waits for the next one.
    void CheckDailyRefresh();
    // Sets LastRefreshTime and NextRefreshTime from the clock.
    void UpdateRefreshTime();
    // The last refresh happened before the current game day began.
    bool IsNewDay() const;
    // Paused: the pending check is dropped. Resumed: a check at once.
    void OnApplicationFocus(bool hasFocus);

    // The start of the current game day and of the next one.
    DateTime LastRefreshTime;
    DateTime NextRefreshTime;

  private:
    void ScheduleNext();

    Clock& clock_;
    Scheduler& scheduler_;
    EventManager& events_;
    DateTime& lastDailyRefreshTime_;
    Log& log_;
    Owner owner_;
    TimerHandle timer_;
    bool aheadReported_ = false;
};

}  // namespace fr
