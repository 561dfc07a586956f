#pragma once
// The finger: held or not, and where, in screen pixels. The player rider reads one snapshot per
// frame. The window's mouse or touch is one source; the bot that plays races is another.
#include "engine/math/Vec2.hpp"

namespace fr {

struct PointerState {
    bool held = false;
    Vec2 position;  // screen pixels, origin bottom-left
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

class PointerSource {
  public:
    virtual ~PointerSource() = default;
    // Called once per frame, first thing, to take this frame's snapshot.
    virtual PointerState Sample() = 0;
    // Screen size in pixels; the design's values assume a 1080 px wide reference screen.
    virtual Vec2 ScreenSize() const = 0;
};

// A pointer set by hand: the window writes into it, tests drive it.
class ManualPointer : public PointerSource {
  public:
    explicit ManualPointer(Vec2 screenSize = Vec2{1080, 1920}) : screen_(screenSize) {}
    void Press(Vec2 at) {
        next_.held = true;
        next_.position = at;
    }
    void Move(Vec2 to) { next_.position = to; }
    void Release() { next_.held = false; }
    void SetScreenSize(Vec2 size) { screen_ = size; }

    PointerState Sample() override {
        PointerState s = next_;
        s.pressedThisFrame = s.held && !last_.held;
        s.releasedThisFrame = !s.held && last_.held;
        last_ = s;
        return s;
    }
    Vec2 ScreenSize() const override { return screen_; }

  private:
    PointerState next_, last_;
    Vec2 screen_;
};

}  // namespace fr
