#pragma once
// Coin and diamond icons that fly from where they were earned (a results row, the reward panel) to
// the counter that takes them, on a page of their own above every other page. A few icons are
// kept and reused, so crediting never builds widgets twice.
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/time/Owner.hpp"

namespace fr {

class Canvas;
class TweenManager;
class Widget;

class FlyingIcons {
  public:
    static constexpr float kSeconds = 0.6f;
    static constexpr int kMaxIcons = 4;

    FlyingIcons(Canvas& canvas, TweenManager& tweens);

    // Nothing flies when either end is missing or hidden: the credit itself does not wait for it.
    void Fly(const Widget* from, const Widget* to, std::string_view sprite, Color color);
    // Icons in flight.
    int flying() const;

  private:
    Widget& Layer();
    Widget* FreeIcon();
    // The centre of a laid-out widget in the layer's units (y up from the bottom-left).
    Vec2 CentreOf(const Widget& w) const;

    Canvas& canvas_;
    TweenManager& tweens_;
    Owner owner_;
    Widget* layer_ = nullptr;
    std::vector<Widget*> icons_;
};

}  // namespace fr
