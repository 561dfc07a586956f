#pragma once
// A vertically (and optionally horizontally) scrolling area: the `content` child moves inside the
// scroll view's rect by dragging, the mouse wheel or by setting its position. The content never
// leaves the view: when taller than the view its edges stay outside the view's edges, when
// shorter it sits at the top. Put a Mask on the scroll view (or its viewport child) to clip rows.
#include <string>

#include "engine/math/Vec2.hpp"

namespace fr {

class Widget;

class ScrollView {
  public:
    explicit ScrollView(Widget& widget) : widget_(widget) {}

    std::string content = "Viewport/Content";  // child path
    bool vertical = true;
    bool horizontal = false;
    float wheelStep = 120.0f;  // canvas units per wheel notch

    Widget* contentWidget() const;
    // Moves the content by a delta in canvas units (y up), clamped.
    void ScrollBy(Vec2 delta);
    // 1 = top, 0 = bottom (0 or 1 when everything fits). Valid after a layout.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float t);
    // Clamps the content's anchoredPosition into the allowed range (the canvas calls it in Layout).
    void Clamp();

  private:
    // Offsets (canvas units) by which the content may still move; computed from the laid-out rects.
    struct Range {
        Vec2 min, max;
    };
    Range AllowedShift() const;

    Widget& widget_;
};

}  // namespace fr
