/*
 * Presents one trial offer and carries the player's answer back. OnOpen draws the offer from
 * SkinTrials and keeps it in offer_, so what is granted is what was shown. A completed video leads
 * to Grant and then Finish, while "no thanks" goes straight to Finish, which closes the page and
 * calls onDone. decided_ marks the visit as answered and videoPending_ marks a video under way;
 * both are reset at each opening.
 */
#include "game/shop/TrialOfferPage.hpp"

#include <string>

#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/shop/ItemShowcase.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
// The alpha of 0 makes the text start invisible; OnOpen fades it to kNoThanksAlpha.
const Color kNoThanksGrey{183 / 255.0f, 183 / 255.0f, 183 / 255.0f, 0.0f};
constexpr float kDashPulse = 0.6f;
}  // namespace

TrialOfferPage::TrialOfferPage(PageServices services, SkinTrials& trials, GameData& data,
                               FEventSDK& analytics, RewardedVideos& videos, Resources& resources)
    : Page(services, kName),
      trials_(trials),
      data_(data),
      analytics_(analytics),
      videos_(videos),
      showcase_(std::make_unique<ItemShowcase>(resources, data)) {}

TrialOfferPage::~TrialOfferPage() = default;

void TrialOfferPage::OnBuild() {
    panel_ = Need("Panel");
    model_ = Need("Panel/ShowModle");
    showcase_->Attach(Need("Panel/ShowModle/Preview"));
    label_.name = Need("Panel/ShowModle/SkinNameText");
    label_.quality = Need("Panel/ShowModle/SkinNameText/Quality");
    label_.qualityText = Need("Panel/ShowModle/SkinNameText/Quality/QualityText");
    dash_ = Need("Panel/MiddlePanel");
    dashIcon_ = Need("Panel/MiddlePanel/N2OIcon");
    watch_ = Need("Panel/WatchBtn");
    noThanks_ = Need("Panel/NOTHANKSBtn");
    noThanksText_ = Need("Panel/NOTHANKSBtn/Text");
    OnClick("Panel/WatchBtn", [this] { OnTryWatchVideoBtn(); });
    OnClick("Panel/NOTHANKSBtn", [this] { OnNOTHANKSBtn(); });
}

void TrialOfferPage::OnOpen() {
    videoPending_ = false;
    decided_ = false;
    // Drawing an offer restarts the results count, so it is done once per opening.
    offer_ = trials_.MakeOffer();
    ShowOffer();
    SetInteractable(watch_, true);
    // "No thanks" fades in late and cannot be pressed before it has.
    SetInteractable(noThanks_, false);
    if (noThanksText_ && noThanksText_->text()) {
        noThanksText_->text()->color = kNoThanksGrey;
        Color shown = kNoThanksGrey;
        shown.a = kNoThanksAlpha;
        TextColorTo(s_.tweens, noThanksText_->owner(), *noThanksText_, shown, kNoThanksFade)
            .SetDelay(kNoThanksDelay);
    }
    const int visit = currentVisit();
    // Timed from the opening, like the fade: the button unlocks at 2 s, when the text starts to
    // appear, and the text reaches its final alpha at 3 s.
    s_.scheduler.Invoke(root().owner(), kNoThanksDelay, [this, visit] {
        if (visit == currentVisit() && !decided_) SetInteractable(noThanks_, true);
    });
    ScaleIn(panel_, 0.0f);
}

void TrialOfferPage::ShowOffer() {
    const ItemEntity* item = offer_.dash() ? nullptr : data_.GetItemById(offer_.itemId);
    // Exactly one of the two areas is visible.
    Show(model_, item != nullptr);
    Show(dash_, item == nullptr);
    showcase_->Show(item);
    if (item) {
        label_.Show(*item, data_);
    } else if (dashIcon_) {
        // The dash icon breathes while it is on offer.
        ScaleTo(s_.tweens, dashIcon_->owner(), *dashIcon_, 1.15f, kDashPulse).SetLoops(-1, LoopType::Yoyo);
    }
}

void TrialOfferPage::OnClose() {
    videoPending_ = false;
    if (dashIcon_) dashIcon_->owner().StopAll();
    showcase_->Show(nullptr);  // the models are not kept while nobody sees them
}

void TrialOfferPage::Update(float dt) {
    if (shown()) showcase_->Update(dt);
}

void TrialOfferPage::OnTryWatchVideoBtn() {
    if (decided_ || videoPending_) return;
    if (offer_.dash()) {
        analytics_.LogADEvent(analytics::adType::tryN2O);
    } else {
        analytics_.LogADEvent(analytics::adType::trySkin, std::to_string(offer_.itemId));
    }
    videoPending_ = true;
    SetInteractable(watch_, false);
    const int visit = currentVisit();
    videos_.Play("try", [this, visit](bool completed) {
        // The decided_ test covers a player who pressed "no thanks" while the video was pending,
        // since that button does not wait for the video.
        if (visit != currentVisit() || decided_) return;  // the page has gone: nothing is granted
        videoPending_ = false;
        // An aborted video decides nothing: the page stays open and the player may try again or
        // decline.
        if (!completed) {
            SetInteractable(watch_, true);
            return;
        }
        trials_.Grant(offer_);
        // Called after Grant, so the listener reads the new equipment. The dash changes no slot
        // and needs no call.
        if (!offer_.dash() && onEquipmentChanged) onEquipmentChanged();
        Finish();
    });
}

void TrialOfferPage::OnNOTHANKSBtn() {
    if (decided_) return;
    Finish();
}

void TrialOfferPage::Finish() {
    // Set before Close and onDone, so that a press or video answer arriving during either is
    // ignored.
    decided_ = true;
    Close();
    if (onDone) onDone();
}

bool TrialOfferPage::AutoAnswer(const AutoAnswerPolicy&) {
    // Autoplay declines: it never spends a video on a trial.
    return Press(noThanks_);
}

}  // namespace fr
