#pragma once
// Runs layout groups and content-size fitters during Canvas::Layout: a fitter sizes its widget
// before the widget's rect is computed, a group places the widget's children right after it and
// before they are laid out. Works on the rects in place and allocates nothing, so running it every
// frame costs a walk over the grouped children (label sizes come from the labels' caches).
#include "engine/math/Vec2.hpp"

namespace fr {

class Font;
class LayoutGroup;
class Localization;
class Widget;
struct RectTransform;
struct UiPadding;

class LayoutArranger {
  public:
    // Axes: 0 = x (width), 1 = y (height).
    static constexpr float unbounded = 1e9f;

    LayoutArranger(const Font* font, const Localization* localization)
        : font_(font), localization_(localization) {}

    // Sets the widget's size on the axes its fitter controls; `parentSize` is the rect it sits in.
    void Fit(Widget& w, Vec2 parentSize) const;
    // Places the active children of a widget that has a layout group (its own rect laid out).
    void Arrange(Widget& w) const;
    // The size a widget asks for on an axis: its group's content, its label's text (wrapped at
    // `width`), or else its current size.
    float Preferred(const Widget& w, int axis, float width) const;

  private:
    float ChildSize(const Widget& child, int axis, float width) const;
    Vec2 ContentSize(const Widget& w, const LayoutGroup& group, Vec2 box) const;
    void ArrangeLinear(Widget& w, const LayoutGroup& group) const;
    void ArrangeGrid(Widget& w, const LayoutGroup& group) const;
    static float AcrossX(RectTransform& rt, const UiPadding& p, float innerW, float width, float align,
                         bool expand);
    static float AcrossY(RectTransform& rt, const UiPadding& p, float innerH, float height, float align,
                         bool expand);

    const Font* font_;
    const Localization* localization_;
};

}  // namespace fr
