/*
 * Shows the lucky box and turns taps into calls on LuckyBox, which draws and pays the prize; the
 * widgets only mirror its state. A visit runs from the closed box through a delayed Reveal to the
 * buttons, then through StartClose to the rules' Continue. Delayed steps and video answers capture
 * the visit number and give up when it has changed, so a late one leaves a newer visit alone. The
 * tap handlers work only while interactive_ is set, and finishing_ tells OnClose that the page is
 * ending by its own timer.
 */
#include "game/rewards/LuckyBoxPage.hpp"

#include <string>

#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/frontend/FlyingIcons.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
const Color kCoinColour{1.0f, 0.82f, 0.12f, 1.0f};
const Color kDiamondColour{0.3f, 0.91f, 1.0f, 1.0f};
// The literals in Reveal count on this length: `ready` is the last fade's start plus 0.4 s, so a
// change here has to be carried over to them.
constexpr float kFade = 0.4f;
}  // namespace

LuckyBoxPage::LuckyBoxPage(PageServices services, LuckyBox& rules, FlyingIcons& icons)
    : Page(services, "LuckyBox"), rules_(rules), icons_(icons) {}

void LuckyBoxPage::OnBuild() {
    boxView_ = Need("BoxView");
    box_ = Need("BoxView/box");
    smoke_ = Need("smoke");
    prizeView_ = Need("PrizeView");
    title_ = Need("PrizeView/Title");
    prize_ = Need("PrizeView/Prize");
    diamond_ = Need("PrizeView/Prize/diamond");
    diamondText_ = Need("PrizeView/Prize/diamond/text");
    coin_ = Need("PrizeView/Prize/coin");
    coinText_ = Need("PrizeView/Prize/coin/text");
    double_ = Need("PrizeView/DoubleBtn");
    again_ = Need("PrizeView/AgainBtn");
    collect_ = Need("PrizeView/CollectBtn");
    nothx_ = Need("PrizeView/Nothx");
    // The built positions are kept because Reveal places collect_ relative to them.
    if (again_) againPos_ = again_->rect.anchoredPosition;
    if (double_) doublePos_ = double_->rect.anchoredPosition;
    OnClick("BoxView/box", [this] { TapScreen(); });
    OnClick("PrizeView/DoubleBtn", [this] { Double(); });
    OnClick("PrizeView/AgainBtn", [this] { SecondPage(); });
    OnClick("PrizeView/CollectBtn", [this] { Collect(); });
    OnClick("PrizeView/Nothx", [this] { NoTHX(); });
}

void LuckyBoxPage::OnOpen() {
    closing_ = false;
    Show(boxView_, true);
    Show(prizeView_, false);
    Show(smoke_, false);
    SetInteractable(box_, true);
    interactive_ = true;
    root().alpha = 0.0f;
    FadeTo(s_.tweens, root().owner(), root(), 1.0f, 0.5f);
}

void LuckyBoxPage::OnClose() {
    // Closed from outside (before a closing button, or during the close): the prize shown is
    // still the player's, and the flow belongs to whoever closed the page.
    if (rules_.open() && !finishing_) rules_.Abandon();
}

void LuckyBoxPage::TapScreen() {
    if (!interactive_) return;
    // The prize is drawn before the animation starts, so a page closed during the smoke already
    // has a prize for Abandon to pay.
    const std::optional<LuckyBox::Layout> layout = rules_.TapScreen();
    if (!layout) return;
    interactive_ = false;
    Show(boxView_, false);
    if (smoke_) {
        Show(smoke_, true);
        smoke_->alpha = 1.0f;
        smoke_->rect.localScale = {1, 1, 1};
        ScaleTo(s_.tweens, smoke_->owner(), *smoke_, 2.0f, kRevealDelay);
        FadeTo(s_.tweens, smoke_->owner(), *smoke_, 0.0f, kRevealDelay + 0.2f);
    }
    const int visit = currentVisit();
    const LuckyBox::Layout shown = *layout;
    s_.scheduler.Invoke(root().owner(), kRevealDelay, [this, visit, shown] {
        if (visit == currentVisit() && !closing_) Reveal(shown);
    });
}

void LuckyBoxPage::ShowPrize() {
    SetText(diamondText_, std::to_string(rules_.diamondAward()));
    SetText(coinText_, std::to_string(rules_.goldAward()));
    Show(coin_, rules_.goldAward() > 0);
}

void LuckyBoxPage::FadeIn(Widget* w, float at) {
    if (!w) return;
    // Cleared at once and not when the tween starts, so the widget stays unseen through its delay.
    w->alpha = 0.0f;
    FadeTo(s_.tweens, w->owner(), *w, 1.0f, kFade).SetDelay(at);
}

void LuckyBoxPage::Reveal(LuckyBox::Layout layout) {
    Show(smoke_, false);
    Show(prizeView_, true);
    ShowPrize();
    const bool second = layout == LuckyBox::Layout::Second;
    const bool ads = layout == LuckyBox::Layout::FirstWithAds;
    if (title_ && title_->text()) {
        title_->text()->term = second ? "LuckyBoxSecond" : "LuckyBoxFirst";
        title_->text()->text = second ? "EVEN MORE LUCK!" : "LUCKY YOU!";
    }
    Show(double_, ads || second);
    Show(again_, ads);
    Show(collect_, !ads);
    Show(nothx_, ads);
    // The second prize puts collect_ where the hidden again_ was. Otherwise it goes midway between
    // the two offers: with them at x = -100 and 100 it stands at 0. FirstWithAds needs that place
    // too, for when Double swaps both offers for collect_.
    if (collect_) collect_->rect.anchoredPosition = second ? againPos_ : (doublePos_ + againPos_) * 0.5f;
    ButtonsInteractable(false);
    FadeIn(title_, 0.0f);
    FadeIn(prize_, 0.2f);
    float ready = 0.6f;
    if (ads || second) {
        FadeIn(double_, 0.4f);
        FadeIn(collect_, 0.4f);
        FadeIn(again_, 0.8f);
        // again_ starts at 0.8 s and fades for 0.4 s, hence 1.2 s; without offers collect_ starts
        // at 0.4 s, hence 0.8 s.
        ready = 1.2f;
    } else {
        FadeIn(collect_, 0.4f);
        ready = 0.8f;
    }
    const int visit = currentVisit();
    s_.scheduler.Invoke(root().owner(), ready, [this, visit] {
        if (visit != currentVisit() || closing_) return;
        interactive_ = true;
        SetInteractable(double_, true);
        SetInteractable(again_, true);
        SetInteractable(collect_, true);
    });
    // "No thanks" comes last, so that the offers are seen first.
    if (ads) FadeIn(nothx_, ready + kNothxWait);
    // With offers this falls 1.2 + 0.8 + 0.4 = 2.4 s after the reveal, when the fade of nothx_
    // that began at 2.0 s has ended.
    s_.scheduler.Invoke(root().owner(), ready + kNothxWait + kFade, [this, visit] {
        if (visit == currentVisit() && !closing_) SetInteractable(nothx_, true);
    });
}

void LuckyBoxPage::ButtonsInteractable(bool on) {
    for (Widget* w : {double_, again_, collect_, nothx_}) SetInteractable(w, on);
}

void LuckyBoxPage::SecondPage() {
    if (!interactive_) return;
    const int visit = currentVisit();
    const bool nothx = nothx_ && nothx_->button() && nothx_->button()->interactable;
    const bool asked = rules_.SecondPage([this, visit, nothx](bool ok) {
        if (visit != currentVisit() || closing_) return;
        ButtonsInteractable(true);
        SetInteractable(nothx_, nothx);
        if (!ok) return;
        Show(prizeView_, false);
        Show(boxView_, true);
        // interactive_ is still true here, so a tap on this box passes the check in TapScreen and
        // runs the reveal again.
        SetInteractable(box_, true);
    });
    // A video that answered inside the call has already run the callback and set the buttons;
    // locking them now would leave them locked with no answer to come.
    if (asked && rules_.videoPending()) ButtonsInteractable(false);
}

void LuckyBoxPage::Double() {
    if (!interactive_) return;
    const int visit = currentVisit();
    const bool nothx = nothx_ && nothx_->button() && nothx_->button()->interactable;
    const bool asked = rules_.Double([this, visit, nothx](bool ok) {
        if (visit != currentVisit() || closing_) return;
        ButtonsInteractable(true);
        SetInteractable(nothx_, nothx);
        if (!ok) return;
        // A doubled prize can only be collected, so both offers go and ShowPrize reads the awards
        // again for the new amounts.
        Show(nothx_, false);
        Show(collect_, true);
        if (collect_) collect_->alpha = 1.0f;
        Show(double_, false);
        Show(again_, false);
        ShowPrize();
    });
    if (asked && rules_.videoPending()) ButtonsInteractable(false);
}

void LuckyBoxPage::Collect() {
    if (!interactive_) return;
    const int coins = rules_.goldAward();
    // False means the prize was already paid: no icons fly and no second close is timed.
    if (!rules_.Collect()) return;
    if (coins > 0) icons_.Fly(coin_, s_.canvas.Find("TopBar/Bar/coin"), "coin", kCoinColour);
    StartClose();
}

void LuckyBoxPage::NoTHX() {
    if (!interactive_) return;
    if (!rules_.NoTHX()) return;
    StartClose();
}

void LuckyBoxPage::StartClose() {
    icons_.Fly(diamond_, s_.canvas.Find("TopBar/Bar/diamond"), "diamond", kDiamondColour);
    interactive_ = false;
    closing_ = true;
    ButtonsInteractable(false);
    // Starts at 0.6 s and lasts 0.5 s, so the page is fully faded at 1.1 s, just when
    // kCloseSeconds runs out.
    FadeTo(s_.tweens, root().owner(), root(), 0.0f, 0.5f).SetDelay(0.6f);
    const int visit = currentVisit();
    s_.scheduler.Invoke(root().owner(), kCloseSeconds, [this, visit] {
        if (visit != currentVisit()) return;
        // Raised only around Close(), so that OnClose does not abandon a flow about to continue.
        // It drops before Continue, because the continuation may open this page again, and an
        // outside close of that visit must still reach Abandon.
        finishing_ = true;
        Close();
        finishing_ = false;
        rules_.Continue();
    });
}

// Presses at most one button a call and never one that asks for a video. collect_ is the fallback
// when nothx_ cannot be pressed.
bool LuckyBoxPage::AutoAnswer(const AutoAnswerPolicy&) {
    if (!rules_.open() || closing_ || !interactive_) return false;
    if (rules_.boxWaiting()) return Press(box_);
    return Press(nothx_) || Press(collect_);
}

}  // namespace fr
