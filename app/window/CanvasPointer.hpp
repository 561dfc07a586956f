#pragma once
// Hands the window's finger to the widget tree as well: presses, drags and releases in the canvas's
// screen pixels (top-left origin). The rider reads the same finger through its own samples, so the
// canvas only peeks at it and keeps the last state to find the edges.
#include "engine/input/PointerSource.hpp"
#include "engine/math/Vec2.hpp"

namespace fr {

class Canvas;

class CanvasPointer {
  public:
    // The finger's position (bottom-left origin, in its own screen size) as canvas pixels.
    static Vec2 ToCanvas(Vec2 finger, Vec2 fingerScreen, Vec2 canvasScreen);

    // Once per rendered frame, after the window's events were polled.
    void Update(const ManualPointer& finger, Canvas& canvas, Vec2 canvasScreen);

  private:
    bool wasHeld_ = false;
};

}  // namespace fr
