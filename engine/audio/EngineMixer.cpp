/*
 * Turns the rider's speed and airborne state into a load, a pitch and a gain. SetLoad only stores
 * the inputs; Update then moves the three values towards targets worked out from them, while Snap
 * takes the targets over at once.
 */
#include "engine/audio/EngineMixer.hpp"

#include <algorithm>
#include <cmath>

namespace fr {
namespace {

// Moves `value` towards `target` as a first-order glide: never overshoots, never steps.
float Glide(float value, float target, float seconds) {
    // After 0.08 s a rise has covered about 63% of its gap, a fall only about 27%.
    const float tau = target > value ? EngineMixer::kRiseSeconds : EngineMixer::kFallSeconds;
    return value + (target - value) * (1.0f - std::exp(-seconds / tau));
}

}  // namespace

void EngineMixer::SetLoad(float speed01, bool airborne) {
    // NaN is tested first because clamp would pass it through.
    speed_ = std::isnan(speed01) ? 0.0f : std::clamp(speed01, 0.0f, 1.0f);
    airborne_ = airborne;
}

float EngineMixer::TargetLoad() const {
    // Even rolling slowly the engine pulls a little.
    return airborne_ ? kAirLoad : 0.25f + 0.75f * speed_;
}

float EngineMixer::TargetPitch() const {
    const float ground = kLowPitch + (kHighPitch - kLowPitch) * speed_;
    return airborne_ ? ground * kAirPitch : ground;
}

float EngineMixer::TargetGain() const {
    return airborne_ ? kAirGain : 0.8f + 0.2f * speed_;
}

void EngineMixer::Update(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return;
    load_ = Glide(load_, TargetLoad(), seconds);
    pitch_ = Glide(pitch_, TargetPitch(), seconds);
    gain_ = Glide(gain_, TargetGain(), seconds);
}

void EngineMixer::Snap() {
    load_ = TargetLoad();
    pitch_ = TargetPitch();
    gain_ = TargetGain();
}

}  // namespace fr
