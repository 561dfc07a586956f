/*
 * Turns elapsed time into a loop number and eased progress, and hands both to the virtual Render.
 * Step adds a frame's seconds for a top-level tween, while a sequence calls GotoElapsed directly
 * with a time that may also run backwards. Begin comes once, before the first render. Completion
 * can be undone by an earlier time, but a kill is final.
 */
#include "engine/tween/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fr {

namespace {
// Elapsed time is a sum of float frame steps; a 0.3 s tween should end on its 18th 1/60 s frame.
constexpr double TimeSlack = 1e-6;
}  // namespace

Tween::Tween(Owner::Token owner, float duration)
    : duration_(std::max(0.0f, duration)), owner_(std::move(owner)) {}

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    ease_ = ease;
    overshoot_ = overshoot;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    loops_ = count < 0 ? -1 : std::max(1, count);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
    independent_ = independentOfTimeScale;
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

bool Tween::IsActive() const {
    return !killed_ && !complete_ && !owner_.expired();
}

// A delay of 0.5 with three loops of 2 s gives 6.5. A sequence reads this when the tween is
// placed, so set delay and loops before that.
float Tween::FullDuration() const {
    return delay_ + duration_ * static_cast<float>(loops_ < 0 ? 1 : loops_);
}

int64_t Tween::LoopCount() const {
    return loops_ < 0 ? -1 : loops_;
}

// Completing this way skips OnUpdate. The complete flag is set before OnComplete runs, so a
// Kill(true) from inside that callback does not run it again.
void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_ && !owner_.expired()) {
        if (!started_) {
            started_ = true;
            Begin();
        }
        RenderFinal();
        complete_ = true;
        if (onComplete_) onComplete_();
    }
    killed_ = true;
}

bool Tween::Step(double seconds) {
    if (!IsActive()) return false;
    // A paused tween gathers no time but still counts as unfinished.
    if (paused_) return true;
    elapsed_ += seconds;
    GotoElapsed(elapsed_);
    return IsActive();
}

void Tween::GotoElapsed(double elapsed) {
    if (killed_ || owner_.expired()) return;
    if (elapsed < delay_) {
        Rewind();
        return;
    }
    if (!started_) {
        started_ = true;
        Begin();
    }
    atStart_ = false;
    const double played = elapsed - delay_;
    const int64_t loops = LoopCount();
    // A zero duration with a finite loop count ends here as soon as the delay is over.
    if (loops > 0 && played + TimeSlack >= static_cast<double>(duration_) * static_cast<double>(loops)) {
        if (complete_) return;  // already showing the final state
        RenderFinal();
        complete_ = true;
        if (onUpdate_) onUpdate_();
        if (onComplete_) onComplete_();
        return;
    }
    complete_ = false;
    // Only endless loops get here with a zero duration; the branch avoids dividing by it.
    if (duration_ <= 0) {
        RenderLoop(0, 1.0f);
    } else {
        // With a 2 s duration, 5 s played gives loop 2 at progress 0.5.
        const auto loop = static_cast<int64_t>(std::floor(played / duration_));
        RenderLoop(loop, static_cast<float>((played - static_cast<double>(loop) * duration_) / duration_));
    }
    if (onUpdate_) onUpdate_();
}

void Tween::Rewind() {
    complete_ = false;
    // Before Begin there is no start value to show, and a tween already at its start need not be
    // rendered again.
    if (!started_ || atStart_) return;
    atStart_ = true;
    RenderLoop(0, 0.0f);
}

void Tween::RenderLoop(int64_t loop, float t) {
    const bool backward = loopType_ == LoopType::Yoyo && loop % 2 == 1;
    // Flipping before easing makes the way back retrace the same curve.
    if (backward) t = 1.0f - t;
    Render(Easing::Evaluate(ease_, t, overshoot_), loop, backward);
}

void Tween::RenderFinal() {
    const int64_t loops = LoopCount();
    // With two yoyo loops this is loop 1 at its end, flipped to 0, so the tween finishes on its
    // start value.
    RenderLoop(loops > 0 ? loops - 1 : 0, 1.0f);
}

}  // namespace fr
