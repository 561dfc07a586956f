/*
 * Steps the top-level tweens once a frame and drops those that have ended. Nested tweens are
 * passed over by the loops and leave the list at the end of Advance. Callbacks may add tweens in
 * mid-loop, so each loop fixes its count first, walks by index and holds its own shared_ptr.
 */
#include "engine/tween/TweenManager.hpp"

#include <algorithm>
#include <exception>
#include <string>

namespace fr {

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) {
    // Only the tweens that exist now: callbacks may create more, which start next frame.
    if (advancing_) return;
    advancing_ = true;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> tween = tweens_[i];  // a callback may grow the list
        if (!tween->IsNested()) StepOne(*tween, deltaTime, unscaledDeltaTime);
    }
    advancing_ = false;
    std::erase_if(
        tweens_, [](const std::shared_ptr<Tween>& tween) { return tween->IsNested() || !tween->IsActive(); });
}

bool TweenManager::StepOne(Tween& tween, float deltaTime, float unscaledDeltaTime) {
    try {
        return tween.Step(tween.IsIndependentOfTimeScale() ? unscaledDeltaTime : deltaTime);
    } catch (const std::exception& e) {
        if (log_) log_->Error(std::string("Tween stopped by an error: ") + e.what());
    } catch (...) {
        if (log_) log_->Error("Tween stopped by an unknown error");
    }
    // Reached only after a throw: killing the tween keeps it from failing again each frame.
    tween.Kill();
    return false;
}

void TweenManager::KillAll(bool complete) {
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> tween = tweens_[i];
        if (!tween->IsNested()) tween->Kill(complete);
    }
    // When a tween callback calls this, Advance is still indexing the list, so removal is left to
    // its sweep.
    if (!advancing_) {
        std::erase_if(tweens_, [](const std::shared_ptr<Tween>& tween) { return !tween->IsActive(); });
    }
}

std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) {
        return !tween->IsNested() && tween->IsActive();
    }));
}

}  // namespace fr
