/*
 * Runs the crash offer from showing it to the player's choice. `Offer` stores what `GameUI`
 * grants, `OnOpen` lays out the buttons from that stored offer, and the click handlers end in
 * `Revive` or in the decline. `decided_` closes the offer after the first choice, and
 * `videoPending_` blocks both video and decline while a video is undecided. Delayed and video
 * callbacks carry the visit number they started with, so one left over from an earlier showing
 * does nothing.
 */
#include "game/frontend/RevivePage.hpp"

#include <string>

#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/race/GameUI.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
// Alpha starts at 0, so the label is invisible until `OnOpen` fades it in to 0.8 for a video
// offer.
const Color kNoThanksGrey{183.0f / 255.0f, 183.0f / 255.0f, 183.0f / 255.0f, 0.0f};
// A moment to consider the video before leaving becomes possible.
constexpr float kNoThanksDelay = 2.0f;
}  // namespace

RevivePage::RevivePage(PageServices services, GameUI& ui, GameData& data, FEventSDK& analytics,
                       RewardedVideos& videos)
    : Page(services, "ReviveUI"), ui_(ui), data_(data), analytics_(analytics), videos_(videos) {}

void RevivePage::OnBuild() {
    middle_ = Need("Middle");
    coins_ = Need("Middle/ReviveCoinsText");
    diamonds_ = Need("Middle/ReviveDiamondText");
    stage_ = Need("LevelPlane/StageText");
    free_ = Need("FreeReviveBtn");
    video_ = Need("ReviveBtn");
    back_ = Need("ReturnBtn");
    noThanks_ = Need("NOTHANKSBtn");
    OnClick("FreeReviveBtn", [this] { OnFreeReviveBtn(); });
    OnClick("ReviveBtn", [this] { OnReviveBtn(); });
    OnClick("NOTHANKSBtn", [this] { OnNOTHANKSBtn(); });
    OnClick("ReturnBtn", [this] { OnNOTHANKSBtn(); });
}

// Must run before the page opens, because `OnOpen` takes its buttons from the stored `offer_` and
// does not ask `ui_` again.
bool RevivePage::Offer() {
    offer_ = ui_.ShowReviveUI();
    return offer_.shown;
}

void RevivePage::OnOpen() {
    autoTriedVideo_ = false;
    const ReviveOffer& offer = offer_;
    videoPending_ = false;
    decided_ = false;
    SetText(coins_, std::to_string(ui_.coinsAdditions));
    SetText(diamonds_, std::to_string(ui_.diamondCollect));
    SetText(stage_, "STAGE " + std::to_string(data_.CurrentStageLevel));
    // The panel starts at y -100 and 30% size, then rises to y 80 at full size within 0.3 s.
    if (middle_) {
        middle_->rect.anchoredPosition = {0, -100};
        middle_->rect.localScale = {0.3f, 0.3f, 1};
        MoveTo(s_.tweens, middle_->owner(), *middle_, {0, 80}, 0.3f);
        ScaleTo(s_.tweens, middle_->owner(), *middle_, 1.0f, 0.3f);
    }
    Widget* noThanksText = noThanks_ ? noThanks_->Find("Label") : nullptr;
    if (noThanksText && noThanksText->text()) noThanksText->text()->color = kNoThanksGrey;
    Show(noThanks_, true);
    Show(free_, offer.free);
    Show(video_, offer.video);
    Show(back_, offer.returnOnly);
    if (offer.free) ScaleIn(free_, 0.5f);
    if (offer.video) {
        ScaleIn(video_, 0.5f);
        if (noThanksText)
            TextColorTo(s_.tweens, noThanksText->owner(), *noThanksText,
                        Color{kNoThanksGrey.r, kNoThanksGrey.g, kNoThanksGrey.b, 0.8f}, 1.0f)
                .SetDelay(kNoThanksDelay);
        // The label fade and this timer both wait 2 s, so the text starts to appear as the button
        // begins to work. The timer must check the state again: by then the page may be on another
        // visit, a video may be running or a choice may have been made.
        const int visit = currentVisit();
        s_.scheduler.Invoke(root().owner(), kNoThanksDelay, [this, visit] {
            if (visit == currentVisit() && !videoPending_ && !decided_) SetInteractable(noThanks_, true);
        });
    }
    if (offer.returnOnly) ScaleIn(back_, 0.5f);
    // Disabled for every kind of offer; with a video offer the timer above enables it later.
    SetInteractable(noThanks_, false);
    const bool ready = videos_.Ready();
    SetInteractable(video_, ready);  // the skin greys the button out until a video is ready
}

// `decided_` is set before the calls out, so a handler reached from `OnRevival` or `onRevived`
// already finds the offer closed.
void RevivePage::Revive() {
    decided_ = true;
    ui_.OnRevival();
    if (onRevived) onRevived();
}

void RevivePage::OnFreeReviveBtn() {
    if (!ui_.reviveShown || decided_) return;
    Revive();
}

void RevivePage::OnReviveBtn() {
    if (!ui_.reviveShown || decided_ || videoPending_) return;
    SDKTool& sdk = videos_.sdk();
    sdk.adClick("revive");
    analytics_.LogADEvent(analytics::adType::revive);
    SetInteractable(video_, false);
    SetInteractable(noThanks_, false);  // no leaving while the video decides
    // Set before `Play`, since a player function may answer at once, inside the call; the callback
    // must then find the pending flag and visit number in place.
    videoPending_ = true;
    const int visit = currentVisit();
    videos_.Play("revive", [this, visit](bool completed) {
        if (visit != currentVisit()) return;  // the offer is gone: nothing to revive
        videoPending_ = false;
        // Even a completed video revives nothing once `ui_` has withdrawn the offer.
        if (!completed || !ui_.reviveShown || decided_) {
            // A video that fails leaves the page as it was.
            SetInteractable(video_, videos_.Ready());
            // Leaving is possible again at once; the 2 s wait is not repeated after a failed
            // video.
            SetInteractable(noThanks_, true);
            return;
        }
        Revive();
        analytics_.LogADCompletedEvent(analytics::adType::revive);
        videos_.sdk().adComplete("revive");
    });
    sdk.TrackingSetEvent("event_5");
}

// Serves both the decline button and the return button, so leaving takes the same path whichever
// of them was offered.
void RevivePage::OnNOTHANKSBtn() {
    if (!ui_.reviveShown || decided_ || videoPending_) return;
    decided_ = true;
    for (const char* e : {"event_7", "event_10", "event_11", "event_12"}) videos_.sdk().TrackingSetEvent(e);
    Show(noThanks_, false);
    Show(video_, false);
    Show(back_, false);
    // Records the decline and, after 2 s, opens the key chest page or leaves.
    ui_.OnNOTHANKSBtn();
}

bool RevivePage::AutoAnswer(const AutoAnswerPolicy& policy) {
    // The very first crash offers only the free revive: every player takes it.
    if (Press(free_)) return true;
    // The video is tried once per opening. If it fails, `autoTriedVideo_` makes the next call fall
    // through to the return or decline button, so a run cannot loop on failing videos.
    const bool wantsVideo = policy.revive == RevivePolicy::Accept && !autoTriedVideo_;
    if (wantsVideo && Ready(video_)) {
        autoTriedVideo_ = true;
        return Press(video_);
    }
    if (Press(back_)) return true;
    if (wantsVideo && Ready(video_)) return false;
    return Press(noThanks_);
}

}  // namespace fr
