#pragma once
// Hands the window's pointer events to the widget tree: presses, drags and releases in the canvas's
// screen pixels (top-left origin), as they happen, so that a quick click between two frames still
// presses a button. The rider reads the same mouse through its own finger.
#include "app/window/Window.hpp"
#include "engine/math/Vec2.hpp"

namespace fr {

class Canvas;

class CanvasPointer {
  public:
    explicit CanvasPointer(Canvas& canvas) : canvas_(canvas) {}

    void OnTouch(TouchPhase phase, Vec2 pixels);

  private:
    Canvas& canvas_;
    bool held_ = false;
};

}  // namespace fr
