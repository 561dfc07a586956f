#pragma once
// Short scale animations on HUD widgets (pulses, scale-ins, shrinking hints) that run inside a race
// frame. The toolkit's widget tweens allocate a tween object per call; a running race frame must
// not allocate, so the in-race HUD keeps its few keyframed scales in a pre-sized list instead.
// Page-level animations outside the race use the widget tweens.
#include <array>
#include <vector>

#include "engine/time/Owner.hpp"
#include "engine/tween/Ease.hpp"

namespace fr {

class Widget;

class ScaleAnimator {
  public:
    explicit ScaleAnimator(size_t capacity = 64);

    // 1 → peak in 0.2 s, then back to 1 in 0.2 s after a 0.2 s hold.
    void Pulse(Widget& widget, float peak);
    // 0 → 1.2 in 0.3 s (after `delay`), then 1 in 0.2 s.
    void ScaleIn(Widget& widget, float delay = 0.0f);
    // `from` → 1 in `duration`.
    void ShrinkFrom(Widget& widget, float from, float duration);
    // 0 → 1 in `duration` with a back-out ease of `overshoot`.
    void PopIn(Widget& widget, float duration, float overshoot);
    void Stop(const Widget& widget);
    void Clear() { tracks_.clear(); }
    bool IsAnimating(const Widget& widget) const;

    void Update(float dt);

  private:
    struct Key {
        float time;
        float scale;
    };
    struct Track {
        Widget* widget = nullptr;
        Owner::Token life;
        std::array<Key, 4> keys{};
        int count = 0;
        float t = 0;
        Ease ease = Ease::OutQuad;
        float overshoot = Easing::DefaultOvershoot;
    };
    Track& Begin(Widget& widget);
    static float Sample(const Track& track);
    static void Apply(Widget& widget, float scale);

    std::vector<Track> tracks_;
};

}  // namespace fr
