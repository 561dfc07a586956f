#pragma once
// When the skin discount page shows itself: the window opens on the way back after the third win
// of stage 1 and the offer pops up at once; later the offer pops up once a day when the menu
// starts; the follow-up shows once, on the way back or when the shop is left, after the discount
// item was bought. Pop-ups wait in the notice queue, so they never lie over another one.
#include <functional>

namespace fr {

class EventManager;
class NoticeQueue;
class SkinDiscount;
class SkinDiscountPage;

class DiscountOffers {
  public:
    DiscountOffers(SkinDiscount& discount, SkinDiscountPage& page, NoticeQueue& notices,
                   EventManager& events);
    ~DiscountOffers();
    DiscountOffers(const DiscountOffers&) = delete;
    DiscountOffers& operator=(const DiscountOffers&) = delete;

    // Opens the offer view when the offer may show; `isAuto` marks today's pop-up as done.
    bool OnDiscountActivePush(bool isAuto);
    // The follow-up view, once, when due.
    bool OnDiscountActiveSuitSkinPush();
    // The menu has started: the daily pop-up.
    void OnMenuStart();
    // The shop was left.
    void OnShopLeft() { OnDiscountActiveSuitSkinPush(); }

    // The menu's icon should be re-evaluated (window opened, page closed).
    std::function<void()> refreshIcon;

  private:
    void OnReturnToMenu();
    void Open(bool followUp);

    SkinDiscount& discount_;
    SkinDiscountPage& page_;
    NoticeQueue& notices_;
    EventManager& events_;
    bool lastRaceWon_ = false;
};

}  // namespace fr
