#include "game/riders/feel/SlowMotion.hpp"

#include <algorithm>

#include "engine/time/Clock.hpp"

namespace fr {

void SlowMotion::Start(float scale, int frames) {
    if (frames <= 0) return;
    // Someone else holds the clock (the tutorial): leave it to them.
    if (!active() && clock_.timeScale() != 1.0f) return;
    scale_ = std::clamp(scale, 0.1f, 1.0f);
    frames_ = frames;
    left_ = frames;
    clock_.SetTimeScale(scale_);
}

void SlowMotion::Update() {
    if (!active()) return;
    --left_;
    if (left_ <= 0) {
        clock_.SetTimeScale(1.0f);
        return;
    }
    // Slow at first, then back to speed ever faster: a beat of weight, then the race rushes on.
    const float t = 1.0f - static_cast<float>(left_) / static_cast<float>(frames_);
    clock_.SetTimeScale(scale_ + (1.0f - scale_) * t * t);
}

void SlowMotion::Cancel() {
    if (!active()) return;
    left_ = 0;
    clock_.SetTimeScale(1.0f);
}

}  // namespace fr
