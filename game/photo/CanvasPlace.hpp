#pragma once
// Where another widget lies, as the anchored position of a child centred on `page`: tweens move a
// picture onto a button of another page (or a grid cell) that way.
#include "engine/math/Vec2.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"

namespace fr {

inline Vec2 CanvasPlace(Canvas& canvas, const Widget& page, const Widget& target) {
    canvas.Layout();
    const UiRect t = target.screenRect();
    const UiRect p = page.screenRect();
    const float scale = canvas.scaleFactor() > 0 ? canvas.scaleFactor() : 1.0f;
    // Screen pixels (y down) to canvas units from the page's centre (y up).
    return {(t.x + t.w / 2 - (p.x + p.w / 2)) / scale, -(t.y + t.h / 2 - (p.y + p.h / 2)) / scale};
}

}  // namespace fr
