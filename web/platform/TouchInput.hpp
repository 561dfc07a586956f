#pragma once
// The finger on the page's canvas, from the browser's touch events (and the mouse, for a desktop
// browser): one finger at a time, in canvas pixels (CSS pixels times the canvas's pixel ratio).
// Each event goes both to the rider's finger and, as it happens, to the widget tree. The events
// are consumed, so the page neither scrolls nor zooms under the finger.
#include <functional>
#include <string>

#include "app/window/Window.hpp"
#include "engine/math/Vec2.hpp"

namespace fr {

class ManualPointer;

class TouchInput {
  public:
    using Listener = std::function<void(TouchPhase phase, Vec2 canvasPixels)>;

    explicit TouchInput(std::string canvasSelector);
    ~TouchInput();
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;

    void AttachFinger(ManualPointer* finger) { finger_ = finger; }
    void SetListener(Listener listener) { listener_ = std::move(listener); }
    // One event at CSS pixels (x, y) from the canvas's top-left corner.
    void Deliver(TouchPhase phase, double cssX, double cssY);
    // Drops the finger (the page lost focus mid-drag): a release where it was.
    void Cancel();

    // Touch identifier of the finger down, -1 for the mouse, kNone when nothing is held.
    static constexpr long kNone = -2;
    long activeTouch = kNone;

  private:
    Vec2 ToCanvasPixels(double cssX, double cssY, int& width, int& height) const;

    std::string selector_;
    ManualPointer* finger_ = nullptr;
    Listener listener_;
    Vec2 last_{};
};

}  // namespace fr
