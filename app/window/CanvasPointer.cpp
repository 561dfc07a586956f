#include "app/window/CanvasPointer.hpp"

#include "ui/Canvas.hpp"

namespace fr {

void CanvasPointer::OnTouch(TouchPhase phase, Vec2 pixels) {
    switch (phase) {
        case TouchPhase::down:
            held_ = true;
            canvas_.PointerDown(pixels);
            break;
        case TouchPhase::move:
            if (held_) canvas_.PointerMove(pixels);  // drags only: a hovering mouse is not a finger
            break;
        case TouchPhase::up:
            if (!held_) break;
            held_ = false;
            canvas_.PointerUp(pixels);
            break;
    }
}

}  // namespace fr
