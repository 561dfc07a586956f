/*
 * The setters all end in SetValue, which brings the value into range, moves the child widgets and
 * only then notifies. The children are placed through anchors set to the 0..1 position. A range
 * change passes notify as false, so it stays silent even when it moves the value.
 */
#include "ui/components/Slider.hpp"

#include <cmath>
#include <utility>

#include "engine/math/Mathf.hpp"
#include "ui/Widget.hpp"

namespace fr {

float Slider::normalizedValue() const {
    // An empty range gives 0 instead of dividing by zero.
    return max_ > min_ ? Mathf::Clamp01((value_ - min_) / (max_ - min_)) : 0.0f;
}

void Slider::SetRange(float minValue, float maxValue) {
    if (!std::isfinite(minValue) || !std::isfinite(maxValue)) return;
    if (maxValue < minValue) std::swap(minValue, maxValue);
    min_ = minValue;
    max_ = maxValue;
    SetValue(value_, false);
}

void Slider::SetValue(float value, bool notify) {
    if (!std::isfinite(value)) value = min_;
    value = Mathf::Clamp(value, min_, max_);
    // Rounding can step outside a fractional range, hence the second clamp: in 0..2.5, 2.5 rounds
    // to 3 and returns to 2.5.
    if (wholeNumbers) value = Mathf::Clamp(std::round(value), min_, max_);
    const bool changed = value != value_;
    value_ = value;
    // Needed even for an unchanged value: 5 moves from 0.5 to 0.25 when the range grows from 0..10
    // to 0..20.
    Refresh();
    if (changed && notify && onValueChanged) {
        auto callback = onValueChanged;  // the handler may destroy this slider
        callback(value);
    }
}

void Slider::SetNormalizedValue(float t, bool notify) {
    SetValue(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(t)), notify);
}

void Slider::Refresh() {
    const float t = normalizedValue();
    if (!fill.empty()) {
        if (Widget* bar = widget_.Find(fill)) bar->rect.anchorMax.x = t;
    }
    if (!handle.empty()) {
        if (Widget* knob = widget_.Find(handle)) knob->rect.anchorMin.x = knob->rect.anchorMax.x = t;
    }
}

}  // namespace fr
