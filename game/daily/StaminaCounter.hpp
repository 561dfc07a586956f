#pragma once
// The menu's stamina counter: "current/cap" (white below the cap, gold at or above it), a bar that
// fills to current / cap, and the countdown to the next unit while stamina recovers. Redrawn
// every second, at once when stamina changes, and not at all while the app is paused.
//
// It draws into widgets it is handed (the counters bar's stamina group): children "StaminaText",
// "StaminaBar" (filled through its x scale) and "Countdown".
#include <string>

#include "engine/math/Color.hpp"
#include "engine/time/Owner.hpp"
#include "engine/time/Scheduler.hpp"

namespace fr {

class EventManager;
class Log;
class StaminaSystem;
class TweenManager;
class Widget;

class StaminaCounter {
  public:
    static constexpr float kRefreshSeconds = 1.0f;
    static constexpr float kBarSeconds = 0.5f;
    static inline const Color kBelowCap{1.0f, 1.0f, 1.0f, 1.0f};
    static inline const Color kAtCap{1.0f, 0.933f, 0.0f, 1.0f};

    StaminaCounter(Widget& root, StaminaSystem& stamina, Scheduler& scheduler, TweenManager& tweens,
                   EventManager& events, Log& log);
    ~StaminaCounter();
    StaminaCounter(const StaminaCounter&) = delete;
    StaminaCounter& operator=(const StaminaCounter&) = delete;

    // Draws now and every second from now on.
    void Restart();
    void OnApplicationFocus(bool hasFocus);
    void Refresh();

    // "m:ss"; a due (negative) wait shows as 0:00.
    static std::string CountdownText(int seconds);

  private:
    Widget* Need(Widget& root, const char* path, Log& log);

    StaminaSystem& stamina_;
    Scheduler& scheduler_;
    TweenManager& tweens_;
    EventManager& events_;
    Widget* text_ = nullptr;
    Widget* bar_ = nullptr;
    Widget* countdown_ = nullptr;
    Owner owner_;
    Owner barOwner_;
    TimerHandle timer_;
    float barTarget_ = -1;  // below 0 until the first drawing
    bool paused_ = false;
};

}  // namespace fr
