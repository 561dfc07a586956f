#pragma once
// A tween that drives one value through a getter/setter pair: float, Vec2, Vec3, Color or Quat
// (rotations turn along the short arc). Anything with a TweenLerp overload works too.
#include <functional>
#include <optional>
#include <utility>

#include "engine/math/Color.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/tween/Tween.hpp"

namespace fr {

// Unclamped, so that back eases can overshoot the end value.
inline float TweenLerp(float a, float b, float t) {
    return Mathf::LerpUnclamped(a, b, t);
}
inline Vec2 TweenLerp(Vec2 a, Vec2 b, float t) {
    return Vec2::LerpUnclamped(a, b, t);
}
inline Vec3 TweenLerp(Vec3 a, Vec3 b, float t) {
    return Vec3::LerpUnclamped(a, b, t);
}
inline Color TweenLerp(const Color& a, const Color& b, float t) {
    return Color::LerpUnclamped(a, b, t);
}
inline Quat TweenLerp(const Quat& a, const Quat& b, float t) {
    return Quat::SlerpUnclamped(a, b, t);
}

template <class T>
class ValueTween : public Tween {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Owner::Token owner, Getter getter, Setter setter, T end, float duration)
        : Tween(std::move(owner), duration),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          end_(end) {}

    // Starts from `start` instead of the value found when the delay ends, and shows it at once so
    // that nothing flashes at its old value during the delay (a page popping in from scale 0).
    ValueTween& From(T start) {
        start_ = start;
        if (setter_) setter_(start);
        return *this;
    }
    ValueTween& ChangeEnd(T end) {
        end_ = end;
        return *this;
    }

    const T& End() const { return end_; }
    // The start value, once known.
    const std::optional<T>& Start() const { return start_; }

  protected:
    void Begin() override {
        if (!start_) start_ = getter_ ? getter_() : end_;
        end_ = ResolveEnd(*start_, end_);
    }
    void Render(float eased, int64_t, bool) override {
        if (setter_) setter_(TweenLerp(*start_, end_, eased));
    }
    // Lets a tween adjust its end once the start is known (angles taking the short way round).
    virtual T ResolveEnd(const T&, const T& end) const { return end; }

  private:
    Getter getter_;
    Setter setter_;
    std::optional<T> start_;
    T end_;
};

}  // namespace fr
