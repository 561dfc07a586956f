/*
 * Drives the menu icon of the discount offer from a single check, Tick, which shows or hides the
 * icon and redraws the time left. Refresh runs that check and starts a repeating timer if the
 * offer is still open; Pause stops it. The flag running_ lets a purchase trigger a check only
 * while the countdown is live. The icon widget must outlive this object, because the destructor
 * clears its tap handler.
 */
#include "game/shop/DiscountCountdownIcon.hpp"

#include "engine/core/Log.hpp"
#include "game/data/EventManager.hpp"
#include "game/shop/SkinDiscount.hpp"
#include "ui/Widget.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/Text.hpp"

namespace fr {

DiscountCountdownIcon::DiscountCountdownIcon(Widget& icon, SkinDiscount& discount, Scheduler& scheduler,
                                             EventManager& events, Log& log)
    : icon_(icon), discount_(discount), scheduler_(scheduler), events_(events) {
    text_ = icon_.Find("DesenoText");
    if (!text_)
        log.Warning("discount icon: \"" + icon_.Path() + "\" has no \"DesenoText\"; no countdown drawn");
    if (icon_.button())
        icon_.button()->onClick = [this] {
            if (onTap) onTap();
        };
    // Buying the item ends the offer: the icon goes at once rather than at the next tick.
    events_.OwnedItemsChanged.Add(
        [this](int) {
            if (running_) Tick();
        },
        this);
    Refresh();
}

DiscountCountdownIcon::~DiscountCountdownIcon() {
    events_.RemoveAll(this);
    if (icon_.button()) icon_.button()->onClick = nullptr;
}

bool DiscountCountdownIcon::shown() const {
    return icon_.activeSelf();
}

void DiscountCountdownIcon::Refresh() {
    // The old timer goes first, so repeated calls do not leave two countdowns running.
    scheduler_.Cancel(timer_);
    running_ = true;
    Tick();
    // Tick clears running_ when the offer is closed, so no timer starts then.
    if (running_)
        timer_ = scheduler_.InvokeRepeating(owner_, kRefreshSeconds, kRefreshSeconds, [this] { Tick(); });
}

void DiscountCountdownIcon::Pause() {
    scheduler_.Cancel(timer_);
    running_ = false;
}

void DiscountCountdownIcon::Tick() {
    const bool open = discount_.IsOpen() && !discount_.OfferItemOwned();
    icon_.SetActive(open);
    if (!open) {
        scheduler_.Cancel(timer_);
        running_ = false;
        return;
    }
    if (text_ && text_->text()) text_->text()->text = SkinDiscount::CountdownText(discount_.SecondsLeft());
}

}  // namespace fr
