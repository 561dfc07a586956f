/*
 * Runs one coroutine that fades the mask in, calls the caller's steps in a fixed order behind it,
 * fades it out and closes the page.
 */
#include "game/frontend/OverMaskPage.hpp"

#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/frontend/PageStack.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

OverMaskPage::OverMaskPage(PageServices services) : Page(services, "OverMask") {}

bool OverMaskPage::Run(Steps steps) {
    if (running_ || !stack()) return false;
    // Set before the coroutine starts, so a second Run is refused until the first has finished.
    running_ = true;
    s_.scheduler.Start(owner_, Transition(std::move(steps)));
    return true;
}

Routine OverMaskPage::Transition(Steps steps) {
    stack()->Open(name(), PageOptions{PageLayer::Mask, true, false, false});
    Widget& mask = root();
    mask.alpha = 0;
    FadeTo(s_.tweens, mask.owner(), mask, 1.0f, kFade);
    co_await Wait(kFade);

    if (steps.atDark) steps.atDark();
    // Without a hold the whole run takes 0.6 + 0.5 + 0.6 = 1.7 s.
    co_await Wait(0.5f);
    if (steps.mayGoOn && !steps.mayGoOn()) co_await WaitUntil(steps.mayGoOn);

    FadeTo(s_.tweens, mask.owner(), mask, 0.0f, kFade);
    if (steps.atFadeOut) steps.atFadeOut();
    co_await Wait(kFade);

    stack()->Close(*this);
    // Cleared before atEnd, so that step may start another Run.
    running_ = false;
    if (steps.atEnd) steps.atEnd();
}

}  // namespace fr
