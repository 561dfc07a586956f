/*
 * Maps linear progress to eased progress with one closed formula per curve, and converts curves to
 * and from text through a single table. Nothing here keeps state, and t is not clamped. Apart from
 * float rounding, every curve gives 0 at t = 0 and 1 at t = 1.
 */
#include "engine/tween/Ease.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "engine/math/Mathf.hpp"

namespace fr::Easing {

namespace {

constexpr float HalfPi = Mathf::PI * 0.5f;

// Two back curves joined at the middle: doubling t gives each half a unit range, and both halves
// meet at 0.5 when t is 0.5.
float InOutBack(float t, float s) {
    s *= 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
    t -= 2.0f;
    return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}

// Parse and Name both search this table, so a curve without a row cannot be parsed and is named
// "Linear".
constexpr std::array<std::pair<Ease, std::string_view>, 10> Names{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
}};

}  // namespace

float Evaluate(Ease ease, float t, float s) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * HalfPi);
        case Ease::OutSine:
            return std::sin(t * HalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(Mathf::PI * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            // The second half mirrors the first: t = 0.75 gives 1 - 0.5 * 0.5 * 0.5 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f) * 0.5f;
        case Ease::InBack:
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack:
            return InOutBack(t, s);
    }
    return t;
}

// The match is exact, including case: "outback" finds nothing.
std::optional<Ease> Parse(std::string_view name) {
    for (const auto& [ease, text] : Names) {
        if (text == name) return ease;
    }
    return std::nullopt;
}

std::string_view Name(Ease ease) {
    for (const auto& [value, text] : Names) {
        if (value == ease) return text;
    }
    return "Linear";
}

}  // namespace fr::Easing
