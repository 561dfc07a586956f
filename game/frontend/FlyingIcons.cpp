/*
 * Sends small icons across the screen from one widget to another. Fly measures both ends, takes a
 * hidden icon from the pool or creates one, and tweens it to the target; completion hides the
 * icon, which returns it to the pool. The active flag is thus the sole record of which icons are
 * in use.
 */
#include "game/frontend/FlyingIcons.hpp"

#include <memory>
#include <string>

#include "engine/tween/TweenManager.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

FlyingIcons::FlyingIcons(Canvas& canvas, TweenManager& tweens) : canvas_(canvas), tweens_(tweens) {}

Widget& FlyingIcons::Layer() {
    if (!layer_) {
        auto page = std::make_unique<Widget>("FlyingIcons");
        page->rect.Stretch();
        page->blocksRaycasts = false;  // the buttons below stay pressable
        layer_ = canvas_.AddPage(std::move(page));
    }
    layer_->SetAsLastSibling();
    return *layer_;
}

Widget* FlyingIcons::FreeIcon() {
    for (Widget* icon : icons_)
        if (!icon->activeSelf()) return icon;
    // With four icons in flight a fifth request gets null, and Fly drops it.
    if (static_cast<int>(icons_.size()) >= kMaxIcons) return nullptr;
    Widget& icon = Layer().AddChild("Icon" + std::to_string(icons_.size()));
    // Anchored to the bottom-left corner, so anchoredPosition takes the result of CentreOf
    // directly.
    icon.rect.anchorMin = icon.rect.anchorMax = Vec2{0, 0};
    icon.rect.sizeDelta = Vec2{70, 70};
    icon.AddImage().raycastTarget = false;
    icons_.push_back(&icon);
    return &icon;
}

Vec2 FlyingIcons::CentreOf(const Widget& w) const {
    const UiRect r = w.screenRect();
    const float scale = canvas_.scaleFactor();
    const float height = canvas_.canvasSize().y;
    // Screen pixels run downwards, layer units upwards. At scale 2 and canvas height 1334, a rect
    // at (100, 200) sized 40 by 60 gives (60, 1219).
    return {(r.x + r.w / 2) / scale, height - (r.y + r.h / 2) / scale};
}

void FlyingIcons::Fly(const Widget* from, const Widget* to, std::string_view sprite, Color color) {
    if (!from || !to || !from->activeInHierarchy() || !to->activeInHierarchy()) return;
    canvas_.Layout();  // both ends where they are drawn now
    Widget* icon = FreeIcon();
    if (!icon) return;
    icon->image()->sprite = std::string(sprite);
    icon->image()->color = color;
    icon->rect.anchoredPosition = CentreOf(*from);
    icon->SetActive(true);
    MoveTo(tweens_, owner_, *icon, CentreOf(*to), kSeconds).SetEase(Ease::InQuad).OnComplete([icon] {
        icon->SetActive(false);
    });
}

int FlyingIcons::flying() const {
    int n = 0;
    for (const Widget* icon : icons_) n += icon->activeSelf() ? 1 : 0;
    return n;
}

}  // namespace fr
