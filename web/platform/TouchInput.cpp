/*
 * The constructor registers the browser callbacks with this object as their user pointer. OnTouch
 * and OnMouse use activeTouch to decide who owns the drag, so a touch and the mouse cannot both
 * hold it. Accepted events go to Deliver(), which scales them to canvas pixels, remembers the
 * point, and calls the listener before the finger. Cancel() ends a drag without a browser event,
 * from the remembered point.
 */
#include "web/platform/TouchInput.hpp"

#include <emscripten/html5.h>

#include "app/window/PointerMapping.hpp"
#include "engine/input/PointerSource.hpp"

namespace fr {
namespace {

// The event also lists fingers that did not move, hence the isChanged test. Passing kNone matches
// any changed finger. The result points into the event and is valid only during the callback.
const EmscriptenTouchPoint* Changed(const EmscriptenTouchEvent& event, long id) {
    for (int i = 0; i < event.numTouches; ++i) {
        const EmscriptenTouchPoint& t = event.touches[i];
        if (t.isChanged && (id == TouchInput::kNone || t.identifier == id)) return &t;
    }
    return nullptr;
}

// Touch end and touch cancel share the last branch, so a touch the system takes away still
// releases the finger.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    auto& input = *static_cast<TouchInput*>(user);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        // A second finger while one is down is ignored: the rider follows the first.
        if (input.activeTouch == TouchInput::kNone) {
            if (const EmscriptenTouchPoint* t = Changed(*event, TouchInput::kNone)) {
                input.activeTouch = t->identifier;
                input.Deliver(TouchPhase::down, t->targetX, t->targetY);
            }
        }
        return EM_TRUE;
    }
    // The test for >= 0 keeps out the mouse (-1) and above all kNone (-2), which Changed() would
    // take as "any finger".
    const EmscriptenTouchPoint* t = input.activeTouch >= 0 ? Changed(*event, input.activeTouch) : nullptr;
    if (!t) return EM_TRUE;
    if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        input.Deliver(TouchPhase::move, t->targetX, t->targetY);
    } else {
        // Cleared before the delivery, so a Cancel() made from the listener finds nothing held and
        // sends no second release.
        input.activeTouch = TouchInput::kNone;
        input.Deliver(TouchPhase::up, t->targetX, t->targetY);
    }
    return EM_TRUE;
}

// Only button 0 drags; other buttons return EM_FALSE and keep their browser behaviour. Moves and
// releases count only while the mouse owns the drag, so hovering delivers nothing.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    auto& input = *static_cast<TouchInput*>(user);
    if (event->button != 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && input.activeTouch == TouchInput::kNone) {
        input.activeTouch = -1;
        input.Deliver(TouchPhase::down, event->targetX, event->targetY);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && input.activeTouch == -1) {
        input.Deliver(TouchPhase::move, event->targetX, event->targetY);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && input.activeTouch == -1) {
        input.activeTouch = TouchInput::kNone;
        input.Deliver(TouchPhase::up, event->targetX, event->targetY);
    }
    return EM_TRUE;
}

}  // namespace

TouchInput::TouchInput(std::string canvasSelector) : selector_(std::move(canvasSelector)) {
    const char* target = selector_.c_str();
    emscripten_set_touchstart_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(target, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(target, this, EM_TRUE, OnMouse);
    // A release outside the canvas still ends the drag.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
}

// The callbacks hold a raw pointer to this object, so each one registered must be removed here, on
// the same target.
TouchInput::~TouchInput() {
    const char* target = selector_.c_str();
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
}

// Also hands back the canvas size in pixels, which Deliver() needs. With a canvas 400 CSS pixels
// wide holding 800 pixels, the scale is 2 and x = 150 becomes 300. A canvas with no CSS size uses
// a scale of 1 instead of dividing by zero.
Vec2 TouchInput::ToCanvasPixels(double cssX, double cssY, int& width, int& height) const {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight);
    emscripten_get_canvas_element_size(selector_.c_str(), &width, &height);
    const double sx = cssWidth > 0 ? width / cssWidth : 1.0;
    const double sy = cssHeight > 0 ? height / cssHeight : 1.0;
    return {static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)};
}

void TouchInput::Deliver(TouchPhase phase, double cssX, double cssY) {
    int width = 0, height = 0;
    const Vec2 px = ToCanvasPixels(cssX, cssY, width, height);
    // Kept even with no listener or finger attached; Cancel() releases at this point.
    last_ = px;
    if (listener_) listener_(phase, px);
    if (!finger_) return;
    finger_->SetScreenSize(PointerMapping::ScreenSize(width, height));
    if (phase == TouchPhase::up) {
        finger_->Release();
        return;
    }
    const Vec2 at = PointerMapping::ToFinger(px.x, px.y, width, height);
    phase == TouchPhase::down ? finger_->Press(at) : finger_->Move(at);
}

// Calls the listener and finger directly because last_ is already in canvas pixels; Deliver()
// would scale it again. A later touch end from the same finger is ignored, since activeTouch is
// kNone by then.
void TouchInput::Cancel() {
    if (activeTouch == kNone) return;
    activeTouch = kNone;
    if (listener_) listener_(TouchPhase::up, last_);
    if (finger_) finger_->Release();
}

}  // namespace fr
