#pragma once
// A clickable widget: a click is a pointer pressed and released on the same button (or
// Canvas::Tap). The widget's image is tinted while pressed or when not interactable.
#include <functional>

#include "engine/math/Color.hpp"

namespace fr {

class Button {
  public:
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

  private:
    friend class Canvas;
    bool pressed_ = false;
};

}  // namespace fr
