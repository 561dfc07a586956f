#pragma once
// Owns every running tween and advances them once per frame, after the timers and routines.
// Tweens created during a frame first move at that frame's Advance (or the next one when created
// inside a tween callback). A tween whose Owner dies stops without touching its target again.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/time/Owner.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/ValueTween.hpp"

namespace fr {

class TweenManager {
  public:
    explicit TweenManager(Log* log = nullptr) : log_(log) {}
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Drives a value from its current value (read when the delay ends) to `end`.
    template <class T>
    ValueTween<T>& To(Owner& owner, std::type_identity_t<std::function<T()>> getter,
                      std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
        return Add<ValueTween<T>>(owner, std::move(getter), std::move(setter), end, duration);
    }
    // The same for a plain variable that outlives the owner's tweens.
    template <class T>
    ValueTween<T>& To(Owner& owner, T& value, std::type_identity_t<T> end, float duration) {
        T* target = &value;
        return To<T>(
            owner, [target] { return *target; }, [target](T v) { *target = v; }, end, duration);
    }
    Sequence& CreateSequence(Owner& owner) { return Add<Sequence>(owner, log_); }

    // Adds a tween of a custom kind; its constructor takes the owner token first.
    template <class TweenType, class... Args>
    TweenType& Add(Owner& owner, Args&&... args) {
        static_assert(std::is_base_of_v<Tween, TweenType>);
        auto tween = std::make_shared<TweenType>(owner.token(), std::forward<Args>(args)...);
        TweenType& result = *tween;
        tweens_.push_back(std::move(tween));
        return result;
    }

    // Moves every tween on: scaled ones by deltaTime, time-scale-independent ones by the real step.
    void Advance(float deltaTime, float unscaledDeltaTime);
    // Kills every tween (with complete = true each jumps to its end first).
    void KillAll(bool complete = false);
    // Tweens still playing or waiting, sequences counted once with their contents.
    std::size_t ActiveCount() const;

  private:
    bool StepOne(Tween& tween, float deltaTime, float unscaledDeltaTime);

    Log* log_;
    bool advancing_ = false;  // the list is only shrunk when no callback is running
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace fr
