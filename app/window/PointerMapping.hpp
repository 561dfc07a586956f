#pragma once
// Where the mouse (or a touch, which GLFW reports as the mouse) lands as the game's finger. The
// rider steers by finger x over a 1080-pixel-wide reference screen, so window pixels are scaled
// to that width; y is flipped to the finger's bottom-left origin.
#include "engine/math/Vec2.hpp"

namespace fr {

class PointerMapping {
  public:
    static constexpr float kReferenceWidth = 1080.0f;

    // Cursor position in window coordinates (top-left origin) -> finger position.
    static Vec2 ToFinger(double cursorX, double cursorY, int windowWidth, int windowHeight) {
        const float k = Scale(windowWidth);
        return {static_cast<float>(cursorX) * k, static_cast<float>(windowHeight - cursorY) * k};
    }
    // The finger's screen: the reference width and the window's shape.
    static Vec2 ScreenSize(int windowWidth, int windowHeight) {
        const float k = Scale(windowWidth);
        return {static_cast<float>(windowWidth) * k, static_cast<float>(windowHeight) * k};
    }

  private:
    static float Scale(int windowWidth) {
        return windowWidth > 0 ? kReferenceWidth / static_cast<float>(windowWidth) : 1.0f;
    }
};

}  // namespace fr
