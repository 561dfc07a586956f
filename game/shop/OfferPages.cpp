/*
 * Builds the trial and discount rules, their pages and the flows that open them, then connects
 * them by callbacks. The stack takes ownership of the three pages and this object keeps plain
 * pointers, so the stack must outlive it: the discount flow's destructor still writes to its page.
 * Equipment changes from both trial pages leave through one callback.
 */
#include "game/shop/OfferPages.hpp"

#include "game/frontend/PageStack.hpp"
#include "game/shop/DiscountCountdownIcon.hpp"
#include "game/shop/DiscountOffers.hpp"
#include "game/shop/SkinDiscount.hpp"
#include "game/shop/SkinDiscountPage.hpp"
#include "game/shop/SkinTrials.hpp"
#include "game/shop/TrialOfferPage.hpp"
#include "game/shop/TrialTutorialPage.hpp"
#include "game/shop/TutorialFlow.hpp"

namespace fr {

OfferPages::OfferPages(PageServices pages, Services services)
    : pageServices_(pages), s_(services), videos_(services.sdk, services.playVideo, services.videoAvailable) {
    // The two rule objects come first because the pages and flows below are built from them.
    trials_ = std::make_unique<SkinTrials>(s_.data, s_.config, s_.random, s_.analytics, s_.prefs);
    discount_ = std::make_unique<SkinDiscount>(s_.data, s_.config, s_.clock, s_.prefs, s_.analytics);
    offerPage_ = &s_.stack.Register(
        std::make_unique<TrialOfferPage>(pages, *trials_, s_.data, s_.analytics, videos_, s_.resources));
    tutorialPage_ =
        &s_.stack.Register(std::make_unique<TrialTutorialPage>(pages, *trials_, s_.data, s_.resources));
    discountPage_ = &s_.stack.Register(std::make_unique<SkinDiscountPage>(
        pages, *discount_, s_.data, s_.analytics, videos_, s_.routes, s_.resources));
    tutorial_ = std::make_unique<TutorialFlow>(s_.data, *trials_, pages.events, s_.stack, *tutorialPage_);
    offers_ = std::make_unique<DiscountOffers>(*discount_, *discountPage_, s_.notices, pages.events);
    offers_->refreshIcon = [this] {
        // There is no icon until AttachDiscountIcon has run; a refresh before that does nothing.
        if (icon_) icon_->Refresh();
    };
    auto equipped = [this] {
        if (onEquipmentChanged) onEquipmentChanged();
    };
    offerPage_->onEquipmentChanged = equipped;
    tutorialPage_->onEquipmentChanged = equipped;
    offerPage_->onDone = [this] {
        // Taken out first: the callback may offer again.
        std::function<void()> done = std::move(offerDone_);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly;
        // otherwise a later close could run the old callback again.
        offerDone_ = nullptr;
        if (done) done();
    };
}

OfferPages::~OfferPages() = default;

bool OfferPages::OfferTrial(std::function<void()> onDone) {
    if (!trials_->ShouldOffer()) return false;
    // Stored before the page opens, so it is in place whenever the page reports that it is done.
    offerDone_ = std::move(onDone);
    s_.stack.Open(offerPage_->name(), PageOptions{PageLayer::Mask, true, false, false});
    return true;
}

bool OfferPages::EndTrial(bool rewardLevel, bool tutorial) {
    return trials_->OnReturnToMenu(rewardLevel, tutorial);
}

void OfferPages::AttachDiscountIcon(Widget& icon) {
    icon_ = std::make_unique<DiscountCountdownIcon>(icon, *discount_, pageServices_.scheduler,
                                                    pageServices_.events, pageServices_.log);
    // A tap passes false, so opening the offer by hand does not use up the day's automatic pop-up.
    icon_->onTap = [this] { offers_->OnDiscountActivePush(false); };
}

}  // namespace fr
