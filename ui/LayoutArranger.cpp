/*
 * Sizes widgets to their content and places the children of layout groups by rewriting their
 * RectTransform and layoutShift_. Measuring is recursive: Preferred asks ContentSize about a
 * group, which asks ChildSize about each active child, which returns to Preferred when that child
 * has a fitter. Arrange reads the group's localRect, so that rect must be current when it runs.
 * Linear measuring and placing use the same child-size rules, and both grid paths share ShapeOf; a
 * change to one side has to be made on the other, or a fitted group no longer matches its
 * contents.
 */
#include "ui/LayoutArranger.hpp"

#include <algorithm>
#include <cmath>

#include "ui/Widget.hpp"

namespace fr {

namespace {

float Get(Vec2 v, int axis) {
    return axis ? v.y : v.x;
}

void Set(Vec2& v, int axis, float value) {
    (axis ? v.y : v.x) = value;
}

// The size a widget has now on an axis: its sizeDelta when its anchors meet there, else what the
// last layout gave it.
float CurrentSize(const Widget& w, int axis) {
    const RectTransform& rt = w.rect;
    // A negative sizeDelta on meeting anchors counts as size 0, so it can't pull later siblings
    // backwards.
    if (Get(rt.anchorMin, axis) == Get(rt.anchorMax, axis)) return std::max(0.0f, Get(rt.sizeDelta, axis));
    return axis ? w.localRect().h : w.localRect().w;
}

bool FitsOn(const Widget& w, int axis) {
    const ContentSizeFitter* fitter = w.sizeFitter();
    return fitter && (axis ? fitter->vertical : fitter->horizontal) == FitMode::PreferredSize;
}

struct GridShape {
    int columns = 0, rows = 0;
};

// Rounds up so that every child gets a cell: 5 children with a fixed row count of 2 give (5 + 1) /
// 2 = 3 columns and (5 + 2) / 3 = 2 rows. No children gives 0 x 0, which ArrangeGrid tests for.
GridShape ShapeOf(const LayoutGroup& g, int count, float innerWidth) {
    if (count <= 0) return {};
    const int fixed = std::max(1, g.constraintCount);
    int columns = 1;
    if (g.constraint == GridConstraint::FixedColumnCount) {
        columns = fixed;
    } else if (g.constraint == GridConstraint::FixedRowCount) {
        columns = (count + fixed - 1) / fixed;
    } else {
        // n columns need only n - 1 gaps, so one gap is added to the width before dividing: width
        // 320, cell 100 and gap 10 give 330 / 110 = 3. A step of zero or less keeps the single
        // column.
        const float step = g.cellSize.x + g.cellSpacing.x;
        if (step > 0) columns = static_cast<int>(std::floor((innerWidth + g.cellSpacing.x) / step));
    }
    // At least one column even when no cell fits, and no more than there are children, so
    // alignment works on columns that are really filled.
    columns = std::clamp(columns, 1, count);
    return {columns, (count + columns - 1) / columns};
}

// Must skip the same children as the loop in ArrangeGrid, since the grid's shape comes from this
// count.
int ActiveChildCount(const Widget& w) {
    int n = 0;
    for (const auto& child : w.children()) n += child->activeSelf() ? 1 : 0;
    return n;
}

}  // namespace

// Only a fitter makes a child follow its content; a label or nested group without one keeps its
// current size.
float LayoutArranger::ChildSize(const Widget& child, int axis, float width) const {
    return FitsOn(child, axis) ? Preferred(child, axis, width) : CurrentSize(child, axis);
}

float LayoutArranger::Preferred(const Widget& w, int axis, float width) const {
    // With no width given, the widget's current one is used, so flexible grids and wrapped text
    // have a real width to break at.
    if (width >= unbounded) width = CurrentSize(w, 0);
    if (const LayoutGroup* group = w.layoutGroup())
        return Get(ContentSize(w, *group, {width, CurrentSize(w, 1)}), axis);
    // Width is measured on unwrapped text, height on text wrapped at the given width. A layout
    // group on the same widget takes precedence.
    if (const Text* text = w.text())
        return Get(text->PreferredSize(font_, localization_, axis ? width : unbounded), axis);
    return CurrentSize(w, axis);
}

Vec2 LayoutArranger::ContentSize(const Widget& w, const LayoutGroup& g, Vec2 box) const {
    const UiPadding& p = g.padding;
    const float innerW = box.x - p.left - p.right, innerH = box.y - p.top - p.bottom;
    if (g.kind == LayoutKind::Grid) {
        const GridShape shape = ShapeOf(g, ActiveChildCount(w), innerW);
        const auto cols = static_cast<float>(shape.columns), rows = static_cast<float>(shape.rows);
        return {p.left + p.right + cols * g.cellSize.x + std::max(0.0f, cols - 1) * g.cellSpacing.x,
                p.top + p.bottom + rows * g.cellSize.y + std::max(0.0f, rows - 1) * g.cellSpacing.y};
    }
    const bool vertical = g.kind == LayoutKind::Vertical;
    float along = 0, across = 0;
    int n = 0;
    for (const auto& c : w.children()) {
        if (!c->activeSelf()) continue;
        ++n;
        if (vertical) {
            const float cw = g.childForceExpandWidth ? innerW : ChildSize(*c, 0, unbounded);
            along += ChildSize(*c, 1, cw);
            across = std::max(across, cw);
        } else {
            const float cw = ChildSize(*c, 0, unbounded);
            along += cw;
            across = std::max(across, g.childForceExpandHeight ? innerH : ChildSize(*c, 1, cw));
        }
    }
    // The max keeps an empty group from subtracting a gap. Three 40-high children with spacing 5
    // and padding 10 at top and bottom give 20 + 120 + 10 = 150.
    along += g.spacing * static_cast<float>(std::max(0, n - 1));
    return vertical ? Vec2{p.left + p.right + across, p.top + p.bottom + along}
                    : Vec2{p.left + p.right + along, p.top + p.bottom + across};
}

void LayoutArranger::Fit(Widget& w, Vec2 parentSize) const {
    RectTransform& rt = w.rect;
    for (int axis = 0; axis < 2; ++axis) {
        if (!FitsOn(w, axis)) continue;
        // sizeDelta is the size beyond the anchor span. With anchors 0 to 1 in a 500-wide parent,
        // a wanted width of 300 is stored as -200; with meeting anchors the span is 0 and it is
        // stored as is.
        const float span = (Get(rt.anchorMax, axis) - Get(rt.anchorMin, axis)) * Get(parentSize, axis);
        // Heights of wrapped labels depend on the width, which the x pass has just settled.
        const float width = (rt.anchorMax.x - rt.anchorMin.x) * parentSize.x + rt.sizeDelta.x;
        const float wanted = Preferred(w, axis, axis ? std::max(0.0f, width) : unbounded);
        Set(rt.sizeDelta, axis, wanted - span);
    }
}

void LayoutArranger::Arrange(Widget& w) const {
    const LayoutGroup* group = w.layoutGroup();
    if (!group) return;
    if (group->kind == LayoutKind::Grid) {
        ArrangeGrid(w, *group);
    } else {
        ArrangeLinear(w, *group);
    }
}

void LayoutArranger::ArrangeLinear(Widget& w, const LayoutGroup& g) const {
    const UiPadding& p = g.padding;
    const bool vertical = g.kind == LayoutKind::Vertical;
    const float innerW = w.localRect().w - p.left - p.right, innerH = w.localRect().h - p.top - p.bottom;
    const bool expandAlong = vertical ? g.childForceExpandHeight : g.childForceExpandWidth;
    const bool expandAcross = vertical ? g.childForceExpandWidth : g.childForceExpandHeight;
    // Sizes of a child (along the stacking axis, across it).
    auto sizes = [&](const Widget& c) -> Vec2 {
        if (vertical) {
            // Width comes first because a fitted child's height may depend on it.
            const float cw = expandAcross ? innerW : ChildSize(c, 0, unbounded);
            return {ChildSize(c, 1, cw), cw};
        }
        const float cw = ChildSize(c, 0, unbounded);
        return {cw, expandAcross ? innerH : ChildSize(c, 1, cw)};
    };
    // The whole stack is measured before anything is placed, since both the extra share and the
    // alignment offset need the total.
    int n = 0;
    float total = 0;
    for (const auto& c : w.children()) {
        if (!c->activeSelf()) continue;
        ++n;
        total += sizes(*c).x;
    }
    if (n == 0) return;
    const float gaps = g.spacing * static_cast<float>(n - 1);
    const float innerAlong = vertical ? innerH : innerW;
    // Leftover space is split equally: children of 100 and 80 with a gap of 20 in 400 get (400 -
    // 180 - 20) / 2 = 100 more each. When the children don't fit, the share is 0 and they overflow
    // instead of shrinking.
    const float extra =
        expandAlong ? std::max(0.0f, innerAlong - total - gaps) / static_cast<float>(n) : 0.0f;
    const float block = total + extra * static_cast<float>(n) + gaps;
    // Distance from the start edge (top or left) to the next child's start edge.
    float at = (vertical ? p.top : p.left) + (innerAlong - block) * (vertical ? g.AlignY() : g.AlignX());
    for (const auto& child : w.children()) {
        if (!child->activeSelf()) continue;
        Widget& c = *child;
        RectTransform& rt = c.rect;
        const Vec2 s = sizes(c);
        const float along = s.x + extra, across = s.y;
        if (vertical) {
            rt.anchorMin.y = rt.anchorMax.y = 1;
            rt.sizeDelta.y = along;
            // y points up from the parent's top edge, hence the minus. With at = 10, along = 40
            // and pivot 0.5 the pivot lands at -30.
            rt.anchoredPosition.y = -(at + (1 - rt.pivot.y) * along);
            // Assigned afresh on each run, not added to, so the shift doesn't build up over
            // frames.
            c.layoutShift_ = {AcrossX(rt, p, innerW, across, g.AlignX(), expandAcross), 0};
        } else {
            rt.anchorMin.x = rt.anchorMax.x = 0;
            rt.sizeDelta.x = along;
            rt.anchoredPosition.x = at + rt.pivot.x * along;
            c.layoutShift_ = {0, AcrossY(rt, p, innerH, across, g.AlignY(), expandAcross)};
        }
        at += along + g.spacing;
    }
}

// Places a child across a vertical group (x) and returns the offset that does it; the child's
// anchoredPosition.x is left alone and moves it from there.
float LayoutArranger::AcrossX(RectTransform& rt, const UiPadding& p, float innerW, float width, float align,
                              bool expand) {
    if (expand) {
        rt.anchorMin.x = 0;
        rt.anchorMax.x = 1;
        rt.sizeDelta.x = -(p.left + p.right);
        // Puts the pivot at its place inside the padded area: left 30, right 10 and pivot 0.5 give
        // 30 - 20 = 10, so in a 400-wide parent it sits at 210, the middle of 30 to 390.
        return p.left - rt.pivot.x * (p.left + p.right);
    }
    if (rt.anchorMin.x != rt.anchorMax.x) return 0;  // stretched by its own anchors
    rt.anchorMin.x = rt.anchorMax.x = 0;
    rt.sizeDelta.x = width;
    // For example left 20, inner width 300, width 100, align 0.5 and pivot 0.5 give 20 + 100 + 50
    // = 170 from the parent's left edge.
    return p.left + (innerW - width) * align + rt.pivot.x * width;
}

// The same across a horizontal group (y up, measured from the parent's top).
float LayoutArranger::AcrossY(RectTransform& rt, const UiPadding& p, float innerH, float height, float align,
                              bool expand) {
    if (expand) {
        rt.anchorMin.y = 0;
        rt.anchorMax.y = 1;
        rt.sizeDelta.y = -(p.top + p.bottom);
        // Starts from the bottom padding, not the top, because y grows upwards.
        return p.bottom - rt.pivot.y * (p.top + p.bottom);
    }
    if (rt.anchorMin.y != rt.anchorMax.y) return 0;
    rt.anchorMin.y = rt.anchorMax.y = 1;
    rt.sizeDelta.y = height;
    return -(p.top + (innerH - height) * align + (1 - rt.pivot.y) * height);
}

void LayoutArranger::ArrangeGrid(Widget& w, const LayoutGroup& g) const {
    const UiPadding& p = g.padding;
    const float innerW = w.localRect().w - p.left - p.right, innerH = w.localRect().h - p.top - p.bottom;
    const GridShape shape = ShapeOf(g, ActiveChildCount(w), innerW);
    if (shape.columns == 0) return;
    const Vec2 cell{std::max(0.0f, g.cellSize.x), std::max(0.0f, g.cellSize.y)};
    const auto cols = static_cast<float>(shape.columns), rows = static_cast<float>(shape.rows);
    const float blockW = cols * cell.x + (cols - 1) * g.cellSpacing.x;
    const float blockH = rows * cell.y + (rows - 1) * g.cellSpacing.y;
    // The block is measured with full rows, so a short last row starts at the same left edge as
    // the others.
    const float left0 = p.left + (innerW - blockW) * g.AlignX();
    const float top0 = p.top + (innerH - blockH) * g.AlignY();
    int i = 0;
    for (const auto& child : w.children()) {
        if (!child->activeSelf()) continue;
        RectTransform& rt = child->rect;
        // Fills row by row, counting active children only: with 3 columns, i = 4 goes to column 1,
        // row 1.
        const auto col = static_cast<float>(i % shape.columns), row = static_cast<float>(i / shape.columns);
        const float left = left0 + col * (cell.x + g.cellSpacing.x);
        const float top = top0 + row * (cell.y + g.cellSpacing.y);
        rt.anchorMin = rt.anchorMax = {0, 1};
        rt.sizeDelta = cell;
        // Unlike in a linear group, both axes of anchoredPosition are overwritten, so a child
        // can't keep an offset of its own here.
        rt.anchoredPosition = {left + rt.pivot.x * cell.x, -(top + (1 - rt.pivot.y) * cell.y)};
        // Clears any shift a linear group left on the child, which would otherwise still move it.
        child->layoutShift_ = {0, 0};
        ++i;
    }
}

}  // namespace fr
