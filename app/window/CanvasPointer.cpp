#include "app/window/CanvasPointer.hpp"

#include "ui/Canvas.hpp"

namespace fr {

Vec2 CanvasPointer::ToCanvas(Vec2 finger, Vec2 fingerScreen, Vec2 canvasScreen) {
    const float sx = fingerScreen.x > 0 ? canvasScreen.x / fingerScreen.x : 1.0f;
    const float sy = fingerScreen.y > 0 ? canvasScreen.y / fingerScreen.y : 1.0f;
    return {finger.x * sx, canvasScreen.y - finger.y * sy};
}

void CanvasPointer::Update(const ManualPointer& finger, Canvas& canvas, Vec2 canvasScreen) {
    const PointerState& state = finger.Peek();
    const Vec2 at = ToCanvas(state.position, finger.ScreenSize(), canvasScreen);
    if (state.held && !wasHeld_)
        canvas.PointerDown(at);
    else if (state.held)
        canvas.PointerMove(at);
    else if (wasHeld_)
        canvas.PointerUp(at);
    wasHeld_ = state.held;
}

}  // namespace fr
