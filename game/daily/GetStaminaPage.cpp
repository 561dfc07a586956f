/*
 * Runs the offer that gives stamina for a video or for diamonds. OnOpen() clears the state of the
 * last showing and draws the options, and each button leads to BeginClose(), which shrinks the
 * panel and then raises the close event. `closing_` and `videoPending_` block further presses
 * meanwhile. Delayed callbacks remember the visit they began in, so they do not act on a later
 * showing of the same page object.
 */
#include "game/daily/GetStaminaPage.hpp"

#include <string>

#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/daily/StaminaSystem.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
// One name is used for the click, the playback and the completion, so all three are reported under
// the same placement.
constexpr const char* kPlacement = "stamina";
}  // namespace

GetStaminaPage::GetStaminaPage(PageServices services, StaminaSystem& stamina, GameData& data,
                               FEventSDK& analytics, RewardedVideos& videos)
    : Page(services, "GetStaminaUI"),
      stamina_(stamina),
      data_(data),
      analytics_(analytics),
      videos_(videos) {}

void GetStaminaPage::OnBuild() {
    panel_ = Need("Panel");
    ad_ = Need("Panel/ADBtn");
    diamond_ = Need("Panel/DiamondBtn");
    diamondGray_ = Need("Panel/DiamondBtnGray");
    close_ = Need("Panel/CloseBtn");
    Need("Panel/DiamondBtn/Price");
    Need("Panel/DiamondBtnGray/Price");
    OnClick("Panel/ADBtn", [this] { OnADBtn(); });
    OnClick("Panel/DiamondBtn", [this] { OnDiamondBtn(); });
    OnClick("Panel/CloseBtn", [this] { OnCloseBtn(); });
}

void GetStaminaPage::OnOpen() {
    // Both flags are cleared on opening and not in OnClose(), because DailySystems reads them
    // after the close event.
    isClickLookADBtn = false;
    isClickUseDiamond = false;
    closing_ = false;
    videoPending_ = false;
    autoTriedVideo_ = false;
    ShowOptions();
    if (panel_) {
        ScaleTo(s_.tweens, owner_, *panel_, 1.0f, kOpenSeconds).From(Vec3{0, 0, 1}).SetEase(Ease::OutBack);
    }
}

void GetStaminaPage::OnClose() {
    closing_ = false;
}

void GetStaminaPage::ShowOptions() {
    Show(ad_, data_.IsShowADBtn);
    SetInteractable(ad_, true);
    const std::string price = std::to_string(stamina_.exchangeCost());
    SetText(diamond_ ? diamond_->Find("Price") : nullptr, price);
    SetText(diamondGray_ ? diamondGray_->Find("Price") : nullptr, price);
    // With a price of 20 and an exchange left, 25 diamonds show the live button and 15 the grey
    // one. With no exchange left both are hidden, whatever the player holds.
    const bool exchangesLeft = stamina_.CurDayStaminaExchangeTimes > 0;
    const bool affordable = data_.Diamond >= stamina_.exchangeCost();
    Show(diamond_, exchangesLeft && affordable);
    Show(diamondGray_, exchangesLeft && !affordable);
}

void GetStaminaPage::OnADBtn() {
    if (closing_ || videoPending_) return;
    analytics_.LogADEvent(analytics::adType::getStamina);
    videos_.sdk().adClick(kPlacement);
    // Set on the press and not on the result, so a failed video also counts as the player's
    // choice.
    isClickLookADBtn = true;
    videoPending_ = true;
    SetInteractable(ad_, false);
    // The answer may come after the page has closed or opened again. Comparing visits keeps an old
    // answer from unlocking the buttons of a new showing or closing it.
    const int visit = currentVisit();
    videos_.Play(kPlacement, [this, visit](bool completed) {
        const bool samePage = visit == currentVisit() && !closing_;
        if (samePage) {
            videoPending_ = false;
            SetInteractable(ad_, true);
        }
        if (!completed) return;  // a failed video grants nothing and leaves the page as it was
        // The stamina belongs to the player, not the page: a video that pays after the page
        // closed still pays.
        stamina_.GetStaminaBecauseADLooked();
        analytics_.LogADCompletedEvent(analytics::adType::getStamina);
        videos_.sdk().adComplete(kPlacement);
        if (samePage) BeginClose();
    });
}

void GetStaminaPage::OnDiamondBtn() {
    if (closing_ || videoPending_) return;
    stamina_.UseDiamondExchangeStamina();
    // Set before the close event is raised, since that event is when the flag is read.
    isClickUseDiamond = true;
    BeginClose();
}

void GetStaminaPage::OnCloseBtn() {
    if (closing_) return;
    BeginClose();
}

void GetStaminaPage::BeginClose() {
    // From here on the buttons do nothing: the page is on its way out.
    closing_ = true;
    if (panel_) ScaleTo(s_.tweens, owner_, *panel_, 0.0f, kCloseSeconds).SetEase(Ease::InBack);
    const int visit = currentVisit();
    // The delay equals the length of the shrink, so the page leaves the stack when the panel has
    // reached zero scale. The visit test drops the call if the page has been opened anew by then.
    s_.scheduler.Invoke(owner_, kCloseSeconds, [this, visit] {
        if (visit != currentVisit()) return;
        s_.events.UIClicked.Raise(UIClickType::closeGetStamina);
    });
}

bool GetStaminaPage::AutoAnswer(const AutoAnswerPolicy&) {
    if (closing_ || videoPending_) return false;
    // The video is tried at most once per opening. Without `autoTriedVideo_` a video that keeps
    // failing would be pressed again and again, and the close button below would not be reached.
    if (!autoTriedVideo_ && videos_.Ready() && Ready(ad_)) {
        autoTriedVideo_ = true;
        return Press(ad_);
    }
    return Press(close_);
}

}  // namespace fr
