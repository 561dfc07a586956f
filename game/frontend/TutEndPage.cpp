/*
 * Ends a tutorial or reward-level race on one shared page. `Prepare` picks the mode, resets the
 * settlement and shows that mode's buttons; each handler then ignores presses that belong to the
 * other mode. A reward level is paid in `OnRewardLevelEndBtn`, reached directly or after a
 * completed video has raised the takings. `done_` lets the page finish only once per `Prepare`,
 * and `videoPending_` holds back payment while a video is undecided.
 */
#include "game/frontend/TutEndPage.hpp"

#include <string>

#include "game/data/GameData.hpp"
#include "game/frontend/FlyingIcons.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/frontend/TopBarPage.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/RaceScene.hpp"
#include "game/race/Settlement.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/Widget.hpp"

namespace fr {

namespace {
const Color kCoinColour{1.0f, 0.82f, 0.12f, 1.0f};
const Color kDiamondColour{0.3f, 0.91f, 1.0f, 1.0f};
}  // namespace

TutEndPage::TutEndPage(PageServices services, RaceEndServices race) : Page(services, "TutEnd"), r_(race) {}

void TutEndPage::OnBuild() {
    middle_ = Need("Middle");
    coin_ = Need("Middle/coin");
    diamond_ = Need("Middle/diamond");
    diamondIcon_ = Need("Middle/diamondicon");
    back_ = Need("ReturnMainBtn");
    dock_ = Need("btndock");
    twice_ = Need("btndock/doubleBtn");
    collect_ = Need("btndock/collectBtn");
    OnClick("ReturnMainBtn", [this] { OnTutEndBtn(); });
    OnClick("btndock/doubleBtn", [this] { OnRewardLevelDoubleBtn(); });
    OnClick("btndock/collectBtn", [this] { OnRewardLevelEndBtn(); });
}

void TutEndPage::ShowTakings() {
    const GameUI& ui = r_.race.ui();
    SetText(coin_, std::to_string(ui.coinsAdditions));
    SetText(diamond_, std::to_string(ui.diamondCollect));
}

// Builds first, because the steps below fill and switch the widgets that `OnBuild` looks up. It
// must run for each race: it alone clears `done_`, without which the buttons stay dead.
void TutEndPage::Prepare(Mode mode) {
    Build();
    mode_ = mode;
    done_ = false;
    videoPending_ = false;
    r_.settlement.Reset();
    ShowTakings();
    const bool tutorial = mode == Mode::Tutorial;
    // The diamond row appears only in a reward level that collected at least one diamond.
    const bool diamonds = !tutorial && r_.race.ui().diamondCollect > 0;
    Show(diamond_, diamonds);
    Show(diamondIcon_, diamonds);
    Show(back_, tutorial);
    Show(dock_, !tutorial);
    SetInteractable(back_, true);
    if (!tutorial) {
        Show(collect_, true);
        Show(twice_, r_.data.IsShowADBtn);
        root().blocksRaycasts = true;
        const bool ready = r_.videos.Ready();
        // Without a ready video the button stays visible at half alpha but cannot be pressed.
        if (twice_) twice_->alpha = ready ? 1.0f : 0.5f;
        SetInteractable(twice_, ready);
        SetInteractable(collect_, true);
    }
    ScaleIn(middle_, 0.0f);
}

void TutEndPage::OnClose() {
    videoPending_ = false;
}

// The tutorial's way out pays nothing here; it only reports that the player is done.
void TutEndPage::OnTutEndBtn() {
    if (done_ || mode_ != Mode::Tutorial) return;
    done_ = true;
    SetInteractable(back_, false);
    if (onTutorialDone) onTutorialDone();
}

void TutEndPage::OnRewardLevelDoubleBtn() {
    if (done_ || videoPending_ || mode_ != Mode::RewardLevel) return;
    SDKTool& sdk = r_.videos.sdk();
    sdk.adClick("doubleCoins");
    r_.analytics.LogADEvent(analytics::adType::rewardLvDouble);
    SetInteractable(twice_, false);
    SetInteractable(collect_, false);
    // Set together with the visit number before `Play`, which may answer before it returns.
    videoPending_ = true;
    const int visit = currentVisit();
    r_.videos.Play("doubleCoins", [this, visit](bool completed) {
        if (visit != currentVisit() || done_) return;  // the panel has gone: nothing is paid or booked
        // Must be cleared before `OnRewardLevelEndBtn` is called below, or its own pending check
        // would refuse the payment.
        videoPending_ = false;
        if (!completed) {
            SetInteractable(twice_, r_.videos.Ready());
            SetInteractable(collect_, true);
            return;
        }
        // The order matters: the takings are raised, then shown again, and only then paid out by
        // `OnRewardLevelEndBtn`.
        r_.settlement.TripleRewardLevel();
        ShowTakings();
        r_.analytics.LogADCompletedEvent(analytics::adType::rewardLvDouble);
        r_.videos.sdk().adComplete("doubleCoins");
        OnRewardLevelEndBtn();
    });
}

void TutEndPage::OnRewardLevelEndBtn() {
    if (done_ || videoPending_ || mode_ != Mode::RewardLevel) return;
    // Marked done before paying, so a second press cannot credit the same race twice.
    done_ = true;
    SetInteractable(twice_, false);
    SetInteractable(collect_, false);
    const Settlement::Credit credit = r_.settlement.PayRewardLevel();
    // Icons fly only for a currency that was really credited, from its amount on this page to its
    // counter in the top bar.
    if (credit.coins > 0) r_.icons.Fly(coin_, r_.counters.coinIcon(), "coin", kCoinColour);
    if (credit.diamonds > 0) r_.icons.Fly(diamond_, r_.counters.diamondIcon(), "diamond", kDiamondColour);
    if (onRewardPaid) onRewardPaid();
}

// `Prepare` shows either the collect button or the return button, so trying both covers both
// modes. The video button is never pressed automatically.
bool TutEndPage::AutoAnswer(const AutoAnswerPolicy&) {
    return Press(collect_) || Press(back_);
}

}  // namespace fr
