/*
 * Shows the notification prompt and closes it by either of two buttons. The open button calls the
 * host and raises the close event at once, while the close button waits for the shrink to finish.
 * `closing_` lets only the first press of a showing act.
 */
#include "game/daily/NotifyPage.hpp"

#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/EventManager.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

NotifyPage::NotifyPage(PageServices services, SDKTool& sdk) : Page(services, "NotifyUI"), sdk_(sdk) {}

void NotifyPage::OnBuild() {
    panel_ = Need("Panel");
    close_ = Need("Panel/CloseBtn");
    OnClick("Panel/OpenBtn", [this] { OnOpenBtn(); });
    OnClick("Panel/CloseBtn", [this] { OnCloseBtn(); });
}

bool NotifyPage::StillDue() const {
    return sdk_.notification() && !shownThisRun_;
}

void NotifyPage::OnOpen() {
    closing_ = false;
    // DailySystems sets the same flag before opening the prompt; setting it here covers an opening
    // by another route.
    shownThisRun_ = true;
    if (panel_)
        ScaleTo(s_.tweens, owner_, *panel_, 1.0f, kAnimSeconds).From(Vec3{0, 0, 1}).SetEase(Ease::OutBack);
}

void NotifyPage::OnClose() {
    closing_ = false;
}

void NotifyPage::OnOpenBtn() {
    if (closing_) return;
    closing_ = true;
    sdk_.openNotification();
    s_.events.UIClicked.Raise(UIClickType::closeNotifyPage);
}

void NotifyPage::OnCloseBtn() {
    if (closing_) return;
    closing_ = true;
    if (panel_) ScaleTo(s_.tweens, owner_, *panel_, 0.0f, kAnimSeconds).SetEase(Ease::InBack);
    const int visit = currentVisit();
    // The visit is compared when the delay ends, so a close begun in one showing cannot close the
    // next.
    s_.scheduler.Invoke(owner_, kAnimSeconds, [this, visit] {
        if (visit == currentVisit()) s_.events.UIClicked.Raise(UIClickType::closeNotifyPage);
    });
}

bool NotifyPage::AutoAnswer(const AutoAnswerPolicy&) {
    // A player in a hurry dismisses the prompt.
    return !closing_ && Press(close_);
}

}  // namespace fr
