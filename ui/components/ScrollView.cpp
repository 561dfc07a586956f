#include "ui/components/ScrollView.hpp"

#include <algorithm>

#include "engine/math/Mathf.hpp"
#include "ui/Widget.hpp"

namespace fr {

namespace {

// The widget's rect as seen in another widget's space (axis-aligned bounds), from the layout.
UiRect RectIn(const Widget& w, const Widget& space) {
    const Affine2 map = space.localToScreen().Inverse() * w.localToScreen();
    const UiRect& r = w.localRect();
    const Vec2 corners[] = {map.Apply({r.x, r.y}), map.Apply({r.x + r.w, r.y}), map.Apply({r.x, r.y + r.h}),
                            map.Apply({r.x + r.w, r.y + r.h})};
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Allowed shift along one axis for content [c0, c1] in view [v0, v1]: content longer than the view
// keeps covering it; shorter content sits at the far end (`startAtHigh`: top for y, left for x).
void AxisRange(float c0, float c1, float v0, float v1, bool startAtHigh, float& lo, float& hi) {
    if (c1 - c0 > v1 - v0) {
        lo = v1 - c1;
        hi = v0 - c0;
    } else {
        lo = hi = startAtHigh ? v1 - c1 : v0 - c0;
    }
}

}  // namespace

Widget* ScrollView::contentWidget() const {
    return content.empty() ? nullptr : widget_.Find(content);
}

ScrollView::Range ScrollView::AllowedShift() const {
    Range range;
    Widget* c = contentWidget();
    if (!c) return range;
    const UiRect view = widget_.localRect();
    const UiRect box = RectIn(*c, widget_);
    AxisRange(box.x, box.x + box.w, view.x, view.x + view.w, false, range.min.x, range.max.x);
    AxisRange(box.y, box.y + box.h, view.y, view.y + view.h, true, range.min.y, range.max.y);
    return range;
}

void ScrollView::ScrollBy(Vec2 delta) {
    Widget* c = contentWidget();
    if (!c || !c->parent()) return;
    const Range range = AllowedShift();
    Vec2 shift{horizontal ? Mathf::Clamp(delta.x, range.min.x, range.max.x) : 0.0f,
               vertical ? Mathf::Clamp(delta.y, range.min.y, range.max.y) : 0.0f};
    if (shift == Vec2::zero) return;
    // The shift is in the scroll view's space; the content's position lives in its parent's.
    const Vec2 onScreen = widget_.localToScreen().ApplyVector(shift);
    const Vec2 inParent = c->parent()->localToScreen().Inverse().ApplyVector(onScreen);
    c->rect.anchoredPosition += inParent;
}

float ScrollView::verticalNormalizedPosition() const {
    const Range range = AllowedShift();
    const float span = range.max.y - range.min.y;
    if (span <= 1e-4f) return 1.0f;
    return Mathf::Clamp01(range.max.y / span);
}

void ScrollView::SetVerticalNormalizedPosition(float t) {
    const Range range = AllowedShift();
    const float span = range.max.y - range.min.y;
    if (span <= 1e-4f) return;
    const bool wasVertical = vertical;
    vertical = true;
    ScrollBy({0.0f, range.max.y - Mathf::Clamp01(t) * span});
    vertical = wasVertical;
}

void ScrollView::Clamp() {
    // A zero delta clamped into the allowed range is exactly the move back inside (on the axes
    // that scroll; a fixed axis stays where it was authored).
    ScrollBy(Vec2::zero);
}

}  // namespace fr
