/*
 * Draws the stamina amount, its bar and the recovery countdown by polling the stamina system.
 * Refresh does the drawing; Restart runs it at once and then on a repeating timer, and both the
 * StaminaChanged event and a return of focus go through Restart. The poll also picks up units that
 * recovery adds, since those raise no event.
 */
#include "game/daily/StaminaCounter.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/daily/StaminaSystem.hpp"
#include "game/data/EventManager.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

StaminaCounter::StaminaCounter(Widget& root, StaminaSystem& stamina, Scheduler& scheduler,
                               TweenManager& tweens, EventManager& events, Log& log)
    : stamina_(stamina), scheduler_(scheduler), tweens_(tweens), events_(events) {
    text_ = Need(root, "StaminaText", log);
    bar_ = Need(root, "StaminaBar", log);
    countdown_ = Need(root, "Countdown", log);
    // Registered under `this`, the tag the destructor passes to RemoveAll. A change during a pause
    // is not drawn here; the Restart on regained focus shows it.
    events_.StaminaChanged.Add(
        [this] {
            if (!paused_) Restart();
        },
        this);
    Restart();
}

StaminaCounter::~StaminaCounter() {
    events_.RemoveAll(this);
}

Widget* StaminaCounter::Need(Widget& root, const char* path, Log& log) {
    Widget* w = root.Find(path);
    if (!w) log.Warning("stamina counter: \"" + root.Path() + "\" has no \"" + path + "\"; it is not drawn");
    return w;
}

// Cancelling first keeps a single repeating timer however often stamina changes. It also puts the
// next tick a full interval after this drawing.
void StaminaCounter::Restart() {
    scheduler_.Cancel(timer_);
    Refresh();
    timer_ = scheduler_.InvokeRepeating(owner_, kRefreshSeconds, kRefreshSeconds, [this] { Refresh(); });
}

void StaminaCounter::OnApplicationFocus(bool hasFocus) {
    paused_ = !hasFocus;
    if (hasFocus) {
        Restart();
    } else {
        scheduler_.Cancel(timer_);
        timer_ = {};
    }
}

// Minutes are not carried into hours: 125 gives "2:05" and 3600 gives "60:00".
std::string StaminaCounter::CountdownText(int seconds) {
    const int s = std::max(0, seconds);
    const int rest = s % 60;
    return std::to_string(s / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

void StaminaCounter::Refresh() {
    const int cur = stamina_.CurStaminaAmount;
    const int cap = stamina_.cap();
    if (text_ && text_->text()) {
        text_->text()->text = std::to_string(cur) + "/" + std::to_string(cap);
        text_->text()->color = cur >= cap ? kAtCap : kBelowCap;
    }
    if (bar_) {
        // An amount above the cap fills the bar without stretching it: 3 of 5 gives 0.6, 7 of 5
        // gives 1. The division is sound because cap() returns at least 1.
        const float target = std::min(static_cast<float>(cur) / static_cast<float>(cap), 1.0f);
        if (barTarget_ < 0) {
            bar_->rect.localScale.x = target;  // the first drawing shows the amount at once
        } else if (target != barTarget_) {
            // A running fill is stopped so two tweens don't drive the same scale; the new one
            // starts from wherever the bar stands. barOwner_ is separate from owner_, so the
            // refresh timer is not stopped with it.
            barOwner_.StopAll();
            const Vec3 scale = bar_->rect.localScale;
            ScaleTo(tweens_, barOwner_, *bar_, Vec3{target, scale.y, scale.z}, kBarSeconds);
        }
        barTarget_ = target;
    }
    if (countdown_) {
        countdown_->SetActive(stamina_.InRecover);
        if (stamina_.InRecover && countdown_->text())
            countdown_->text()->text = CountdownText(stamina_.GetRecoverNeedTimeSeconds());
    }
}

}  // namespace fr
