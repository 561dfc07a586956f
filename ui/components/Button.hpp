#pragma once
// A clickable widget: a click is a pointer pressed and released on the same button (or
// Canvas::Tap). While pressed the button shrinks a little with everything on it and its image is
// tinted; when not interactable its image is drawn grey (its colour's brightness) times the
// disabled tint, so a green and a blue button look equally off.
#include <functional>

#include "engine/math/Color.hpp"

namespace fr {

class Button {
  public:
    static constexpr float pressedScale = 0.94f;

    bool interactable = true;
    std::function<void()> onClick;

    Color normalColor = Color::white;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Set by the canvas while a pointer holds the button down over it.
    bool pressed() const { return pressed_; }
    // The tint the image is drawn with right now.
    const Color& CurrentTint() const {
        return !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
    }
    // The colour an image of `base` colour is drawn with right now.
    Color Shade(const Color& base) const {
        if (interactable) return base * CurrentTint();
        const float grey = base.r * 0.3f + base.g * 0.59f + base.b * 0.11f;
        return Color{grey, grey, grey, base.a} * disabledColor;
    }

  private:
    friend class Canvas;
    bool pressed_ = false;
};

}  // namespace fr
