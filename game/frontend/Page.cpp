/*
 * Gives a page its widget tree, path lookups and setters that accept null, so one missing object
 * does not stop the rest. The tree is built on first need, hidden, and stays on the canvas until
 * the page is destroyed. For autoplay, Press checks that a player could use the button, then taps
 * it through the canvas by its path.
 */
#include "game/frontend/Page.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/EventManager.hpp"
#include "game/frontend/PageStack.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

Page::Page(PageServices services, std::string prefab) : s_(services), name_(std::move(prefab)) {}

Page::~Page() {
    // Listen subscribes with the page as key; removing by that key keeps events from calling a
    // destroyed page.
    s_.events.RemoveAll(this);
    if (root_) s_.canvas.DestroyPage(root_);
}

void Page::Build() {
    if (root_) return;
    std::unique_ptr<Widget> tree = s_.prefabs.Load(name_);
    if (!tree) {
        // Without its prefab the page is an empty stand-in: the flow still goes on.
        s_.log.Error(UiPages::FileName(name_) + ": the page could not be loaded; it shows nothing");
        tree = std::make_unique<Widget>(name_);
    }
    tree->name = name_;
    tree->SetActive(false);
    // root_ must be set before OnBuild: Need calls root(), which would otherwise build the page a
    // second time.
    root_ = s_.canvas.AddPage(std::move(tree));
    OnBuild();
}

Widget& Page::root() {
    Build();
    return *root_;
}

bool Page::shown() const {
    return root_ && root_->activeSelf();
}

// Both lists hold a path once, so asking again neither repeats the entry nor the warning.
Widget* Page::Need(std::string_view path) {
    if (std::find(required_.begin(), required_.end(), path) == required_.end()) required_.emplace_back(path);
    Widget* w = root().Find(path);
    if (!w && std::find(missing_.begin(), missing_.end(), path) == missing_.end()) {
        missing_.emplace_back(path);
        s_.log.Warning(UiPages::FileName(name_) + ": the object \"" + std::string(path) + "\" is missing");
    }
    return w;
}

bool Page::OnClick(std::string_view path, std::function<void()> onClick) {
    Widget* w = Need(path);
    if (!w) return false;
    w->AddButton().onClick = [this, onClick = std::move(onClick)] {
        // The stack is read at the time of the click, so a page bound before it was attached still
        // gets the sound.
        if (stack_ && stack_->clickSound) stack_->clickSound();
        if (onClick) onClick();
    };
    return true;
}

void Page::SetText(Widget* w, std::string_view text) {
    if (w && w->text()) w->text()->text.assign(text);  // keeps the string's buffer
}

void Page::SetSprite(Widget* w, std::string_view sprite) {
    if (w && w->image()) w->image()->sprite.assign(sprite);
}

void Page::Show(Widget* w, bool show) {
    if (w) w->SetActive(show);
}

void Page::SetInteractable(Widget* w, bool on) {
    if (w && w->button()) w->button()->interactable = on;
}

void Page::ScaleIn(Widget* w, float delay) {
    if (!w) return;
    // Scaled to 0 right away, so the widget stays invisible through the delay. With a delay of 0.2
    // it is at full size after 0.2 + 0.3 + 0.2 = 0.7 s.
    w->rect.localScale = {0, 0, 1};
    Sequence& seq = s_.tweens.CreateSequence(w->owner());
    seq.AppendInterval(delay);
    seq.Append(ScaleTo(s_.tweens, w->owner(), *w, 1.2f, 0.3f));
    seq.Append(ScaleTo(s_.tweens, w->owner(), *w, 1.0f, 0.2f));
}

bool Page::Ready(const Widget* w) {
    if (!w || !w->activeInHierarchy() || !w->button() || !w->button()->interactable) return false;
    // A player waits until the button has grown in and can be read.
    for (const Widget* p = w; p; p = p->parent()) {
        // Each ancestor is tested on its own: a button at scale 1 inside a panel at 0.5 is not
        // ready. An overshoot such as 1.2 passes.
        if (p->rect.localScale.x < 0.999f || p->rect.localScale.y < 0.999f || p->alpha < 0.5f) return false;
    }
    return true;
}

bool Page::Press(Widget* w) {
    if (!Ready(w)) return false;
    if (stack_ && !stack_->TakesPointer(*this)) return false;
    return s_.canvas.Tap(PathOf(*w));
}

// The result refers to the cached string, so it changes when another widget is pressed.
const std::string& Page::PathOf(const Widget& w) {
    // Checked against the canvas: a widget renamed, moved or gone gets its path again.
    if (pressed_ != &w || s_.canvas.Find(pressedPath_) != &w) {
        pressedPath_ = w.Path();
        pressed_ = &w;
    }
    return pressedPath_;
}

void Page::Close() {
    if (stack_) stack_->Close(*this);
}

}  // namespace fr
