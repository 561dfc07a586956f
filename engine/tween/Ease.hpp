#pragma once
// Easing curves for tweens: map linear progress t in [0, 1] to eased progress. The back eases
// overshoot (below 0 or above 1) by an amount set by `overshoot`.
#include <optional>
#include <string_view>

namespace fr {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InBack,
    OutBack,
    InOutBack
};

namespace Easing {

// The classic back-ease constant: about 10% overshoot.
inline constexpr float DefaultOvershoot = 1.70158f;

float Evaluate(Ease ease, float t, float overshoot = DefaultOvershoot);

// Names as written in data files ("OutBack"); nullopt for an unknown name.
std::optional<Ease> Parse(std::string_view name);
std::string_view Name(Ease ease);

}  // namespace Easing

}  // namespace fr
