/*
 * Decides when the discount page's two views are queued as pop-ups. The last race result is held
 * until the return to the menu, where it may open the discount window; the menu start and leaving
 * the shop are the other triggers. A push asks the discount rules first, so a refused one opens
 * nothing and leaves no mark. The page must outlive this object, whose destructor clears its
 * callback.
 */
#include "game/shop/DiscountOffers.hpp"

#include "game/data/EventManager.hpp"
#include "game/frontend/NoticeQueue.hpp"
#include "game/shop/SkinDiscount.hpp"
#include "game/shop/SkinDiscountPage.hpp"

namespace fr {

DiscountOffers::DiscountOffers(SkinDiscount& discount, SkinDiscountPage& page, NoticeQueue& notices,
                               EventManager& events)
    : discount_(discount), page_(page), notices_(notices), events_(events) {
    events_.CompleteGame.Add([this](const CompetitionRecord& record) { lastRaceWon_ = record.IsTopThree(); },
                             this);
    events_.UIReturnToMain.Add([this] { OnReturnToMenu(); }, this);
    page_.onClosed = [this] {
        if (refreshIcon) refreshIcon();
    };
}

DiscountOffers::~DiscountOffers() {
    events_.RemoveAll(this);
    page_.onClosed = nullptr;
}

void DiscountOffers::Open(bool followUp) {
    // The view is chosen before queueing, since the queue receives only the page's name and
    // options.
    page_.Prepare(followUp);
    notices_.Push(page_.name(), PageOptions{PageLayer::Popup, true, true, false});
}

bool DiscountOffers::OnDiscountActivePush(bool isAuto) {
    if (!discount_.CanPush()) return false;
    Open(false);
    if (isAuto) discount_.MarkAutoPushed();
    return true;
}

bool DiscountOffers::OnDiscountActiveSuitSkinPush() {
    if (!discount_.FollowUpDue()) return false;
    Open(true);
    discount_.MarkFollowUpShown();
    return true;
}

void DiscountOffers::OnMenuStart() {
    if (refreshIcon) refreshIcon();
    if (discount_.DailyPushDue()) OnDiscountActivePush(true);
}

void DiscountOffers::OnReturnToMenu() {
    const bool won = lastRaceWon_;
    // Cleared at once, so one win counts for one return only.
    lastRaceWon_ = false;
    if (discount_.StartIfDue(won)) OnDiscountActivePush(true);
    OnDiscountActiveSuitSkinPush();
    // The menu is back: its icon counts down again (or goes, when the window has closed).
    if (refreshIcon) refreshIcon();
}

}  // namespace fr
