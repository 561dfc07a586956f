#pragma once
// The menu's discount icon: shown while the discount window is open and its item not owned, with
// the time left ("DesenoText", hours past 24 allowed) redrawn every second; hidden, and its timer
// stopped, as soon as the window closes or the item is bought. Tapping it opens the offer.
#include <functional>

#include "engine/time/Owner.hpp"
#include "engine/time/Scheduler.hpp"

namespace fr {

class EventManager;
class Log;
class SkinDiscount;
class Widget;

class DiscountCountdownIcon {
  public:
    static constexpr float kRefreshSeconds = 1.0f;

    DiscountCountdownIcon(Widget& icon, SkinDiscount& discount, Scheduler& scheduler, EventManager& events,
                          Log& log);
    ~DiscountCountdownIcon();
    DiscountCountdownIcon(const DiscountCountdownIcon&) = delete;
    DiscountCountdownIcon& operator=(const DiscountCountdownIcon&) = delete;

    // Re-evaluates the icon (the menu's OnShowDesenoDiscount): shows it and starts the countdown
    // when the window is open, else hides it.
    void Refresh();
    // The menu is hidden (a race): the countdown rests until the next Refresh.
    void Pause();
    bool shown() const;

    // The icon was tapped.
    std::function<void()> onTap;

  private:
    void Tick();

    Widget& icon_;
    SkinDiscount& discount_;
    Scheduler& scheduler_;
    EventManager& events_;
    Widget* text_ = nullptr;
    Owner owner_;
    TimerHandle timer_;
    bool running_ = false;
};

}  // namespace fr
