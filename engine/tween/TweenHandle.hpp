#pragma once
// A weak reference to a tween that a feature can keep: every call is a harmless no-op once the
// tween has finished, been killed or been freed.
#include <memory>

#include "engine/tween/Tween.hpp"

namespace fr {

class TweenHandle {
  public:
    TweenHandle() = default;
    // Implicit, so that `TweenHandle h = tweens.To(...).SetEase(...);` reads naturally.
    TweenHandle(Tween& tween) : tween_(tween.weak_from_this()) {}  // NOLINT(google-explicit-constructor)

    Tween* get() const {
        auto tween = tween_.lock();
        return tween.get();
    }
    bool IsActive() const {
        auto tween = tween_.lock();
        return tween && tween->IsActive();
    }
    void Kill(bool complete = false) const {
        if (auto tween = tween_.lock()) tween->Kill(complete);
    }
    void Pause() const {
        if (auto tween = tween_.lock()) tween->Pause();
    }
    void Play() const {
        if (auto tween = tween_.lock()) tween->Play();
    }
    void Reset() { tween_.reset(); }

  private:
    std::weak_ptr<Tween> tween_;
};

}  // namespace fr
