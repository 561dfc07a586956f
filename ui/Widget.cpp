/*
 * Implements the widget tree: each widget owns its children through unique_ptr and points back to
 * its parent with a raw pointer. AddChild and DetachChild keep the two directions in step, and
 * lookups, paths and the active state are found by walking those links. Components are created on
 * first request and then stay for the widget's life. Hit tests read the stored layout results, so
 * they are only as fresh as the last layout. Clone rebuilds a subtree through the same Add calls.
 */
#include "ui/Widget.hpp"

#include <algorithm>

namespace fr {

Widget::Widget(std::string name_) : name(std::move(name_)) {}
Widget::~Widget() = default;

// Computed by walking up on each call, so switching an ancestor off and on again leaves the
// widget's own flag as it was.
bool Widget::activeInHierarchy() const {
    for (const Widget* w = this; w; w = w->parent_) {
        if (!w->active_) return false;
    }
    return true;
}

Widget* Widget::GetChild(int i) const {
    return i >= 0 && i < childCount() ? children_[static_cast<std::size_t>(i)].get() : nullptr;
}

// A widget counts as a child of itself; AddChild relies on that to refuse adding a widget to
// itself.
bool Widget::IsChildOf(const Widget& ancestor) const {
    for (const Widget* w = this; w; w = w->parent_) {
        if (w == &ancestor) return true;
    }
    return false;
}

// Ownership moves only at push_back, so after a refusal the caller's pointer still holds the
// child. The null test must come first because IsChildOf dereferences the pointer. Asking whether
// this widget lies below the child prevents a cycle, which would make each walk up the parents
// endless.
Widget* Widget::AddChild(std::unique_ptr<Widget>&& child) {
    if (!child || IsChildOf(*child)) return nullptr;
    if (child->parent_) return nullptr;  // still owned elsewhere; detach it first
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

// The dereference holds because a widget just made is not null, has no parent and cannot be an
// ancestor of this one.
Widget& Widget::AddChild(std::string childName) {
    return *AddChild(std::make_unique<Widget>(std::move(childName)));
}

// Searches direct children only; a grandchild or a null pointer gives nullptr. The slot is emptied
// before it is erased so that the widget survives, and clearing the parent lets AddChild accept it
// again.
std::unique_ptr<Widget> Widget::DetachChild(Widget* child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Widget> detached = std::move(*it);
    children_.erase(it);
    detached->parent_ = nullptr;
    return detached;
}

// The detached pointer is a temporary, so the child and everything below it are destroyed before
// this returns.
bool Widget::DestroyChild(Widget* child) {
    return DetachChild(child) != nullptr;
}

void Widget::DestroyChildren() {
    // Moved out first so that a destructor looking at the tree never sees half a list.
    auto doomed = std::move(children_);
    children_.clear();
}

// A linear search among the siblings. A root also answers 0, so 0 alone does not prove that there
// is a parent.
int Widget::siblingIndex() const {
    if (!parent_) return 0;
    const auto& list = parent_->children_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

// The target counts positions after the removal. In [A, B, C, D], moving A to 2 first leaves [B,
// C, D] and then gives [B, C, A, D]. The list holds at least this widget, so the clamp's upper
// bound is never below 0, and the huge index from SetAsLastSibling becomes 3 here.
void Widget::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    const int from = siblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    auto self = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(self));
}

Widget* Widget::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Widget* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Widget* next = nullptr;
        // The first sibling with the name wins and there is no going back: if two children are
        // called "Row" and only the second has "Icon", "Row/Icon" is not found.
        for (const auto& child : at->children_) {
            if (child->name == part) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        // Without a further slash the rest becomes empty and ends the loop. A trailing slash does
        // the same, so "Panel/" finds "Panel".
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Widget*>(at);
}

// Tests this widget before its children and finishes one child's subtree before the next, so the
// first match in drawing order is returned.
Widget* Widget::FindDeep(std::string_view wanted) {
    if (name == wanted) return this;
    for (auto& child : children_) {
        if (Widget* found = child->FindDeep(wanted)) return found;
    }
    return nullptr;
}

std::string Widget::Path() const {
    std::vector<const Widget*> chain;
    for (const Widget* w = this; w; w = w->parent_) chain.push_back(w);
    std::string path;
    // The canvas root is nameless and left out: paths read as the canvas's Find takes them.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Only a nameless root is skipped; a nameless widget further down still adds an empty
        // part, as in "Panel//Row".
        if (!(*it)->parent_ && (*it)->name.empty()) continue;
        if (!path.empty()) path += '/';
        path += (*it)->name;
    }
    return path;
}

// Calling this again keeps the present settings, and the reference stays valid as long as the
// widget, since the component is never replaced. The other Add methods work the same way.
Image& Widget::AddImage() {
    if (!image_) image_ = std::make_unique<Image>();
    return *image_;
}
Text& Widget::AddText() {
    if (!text_) text_ = std::make_unique<Text>();
    return *text_;
}
Button& Widget::AddButton() {
    if (!button_) button_ = std::make_unique<Button>();
    return *button_;
}
// Some components are handed their widget. A Widget can be neither copied nor moved, so that
// address holds for the widget's whole life.
Toggle& Widget::AddToggle() {
    if (!toggle_) toggle_ = std::make_unique<Toggle>(*this);
    return *toggle_;
}
Slider& Widget::AddSlider() {
    if (!slider_) slider_ = std::make_unique<Slider>(*this);
    return *slider_;
}
InputField& Widget::AddInput() {
    if (!input_) input_ = std::make_unique<InputField>(*this);
    return *input_;
}
ScrollView& Widget::AddScrollView() {
    if (!scroll_) scroll_ = std::make_unique<ScrollView>(*this);
    return *scroll_;
}
Mask& Widget::AddMask() {
    if (!mask_) mask_ = std::make_unique<Mask>();
    return *mask_;
}

LayoutGroup& Widget::AddLayoutGroup() {
    if (!layout_) layout_ = std::make_unique<LayoutGroup>();
    return *layout_;
}
ContentSizeFitter& Widget::AddSizeFitter() {
    if (!fitter_) fitter_ = std::make_unique<ContentSizeFitter>();
    return *fitter_;
}
ToggleGroup& Widget::AddToggleGroup() {
    if (!toggleGroup_) toggleGroup_ = std::make_unique<ToggleGroup>(*this);
    return *toggleGroup_;
}
SceneView& Widget::AddSceneView() {
    if (!sceneView_) sceneView_ = std::make_unique<SceneView>();
    return *sceneView_;
}

// Tests in the widget's own space, so a rotated widget is hit by its real shape and not by its
// screen bounds. All four edges count as inside.
bool Widget::ContainsScreenPoint(Vec2 px) const {
    const Vec2 p = ScreenToLocal(px);
    const UiRect& r = localRect_;
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

Vec2 Widget::ScreenToLocal(Vec2 px) const {
    // A matrix this close to singular cannot be inverted usefully. The far-off point lies outside
    // any ordinary rect, so ContainsScreenPoint answers false.
    if (std::fabs(toScreen_.Determinant()) < 1e-12f) return {1e30f, 1e30f};  // scaled to nothing
    return toScreen_.Inverse().Apply(px);
}

std::unique_ptr<Widget> Widget::Clone() const {
    auto copy = std::make_unique<Widget>(name);
    CopyInto(*copy);
    return copy;
}

// Expects a fresh widget, since children are appended to whatever it already has. Layout results
// are copied too, so size and hit tests answer before the next layout. The owner is not copied:
// the copy has its own lifetime.
void Widget::CopyInto(Widget& copy) const {
    copy.rect = rect;
    copy.alpha = alpha;
    copy.blocksRaycasts = blocksRaycasts;
    copy.fitSafeArea = fitSafeArea;
    copy.modal = modal;
    copy.layoutShift_ = layoutShift_;
    copy.active_ = active_;
    copy.localRect_ = localRect_;
    copy.toScreen_ = toScreen_;
    copy.screenRect_ = screenRect_;
    if (image_) copy.AddImage() = *image_;
    if (text_) copy.AddText() = *text_;
    if (mask_) copy.AddMask() = *mask_;
    if (layout_) copy.AddLayoutGroup() = *layout_;
    if (fitter_) copy.AddSizeFitter() = *fitter_;
    if (sceneView_) copy.AddSceneView() = *sceneView_;  // the copy shows the same subject
    if (toggleGroup_) copy.AddToggleGroup().allowSwitchOff = toggleGroup_->allowSwitchOff;
    // Copied field by field, not by assignment, which leaves callbacks behind. A setting added to
    // one of these components needs its own line here, or clones get the default.
    if (button_) {
        Button& b = copy.AddButton();
        b.interactable = button_->interactable;
        b.normalColor = button_->normalColor;
        b.pressedColor = button_->pressedColor;
        b.disabledColor = button_->disabledColor;
    }
    if (toggle_) {
        Toggle& t = copy.AddToggle();
        t.interactable = toggle_->interactable;
        t.graphic = toggle_->graphic;
        t.SetIsOn(toggle_->isOn(), false);
    }
    if (slider_) {
        Slider& s = copy.AddSlider();
        s.interactable = slider_->interactable;
        s.wholeNumbers = slider_->wholeNumbers;
        s.fill = slider_->fill;
        s.handle = slider_->handle;
        // The range goes in before the value, so SetValue runs with the source's limits already in
        // place.
        s.SetRange(slider_->minValue(), slider_->maxValue());
        s.SetValue(slider_->value(), false);
    }
    if (input_) {
        InputField& f = copy.AddInput();
        f.interactable = input_->interactable;
        f.characterLimit = input_->characterLimit;
        f.textChild = input_->textChild;
        f.placeholderChild = input_->placeholderChild;
        f.text_ = input_->text_;
        f.caret_ = input_->caret_;
    }
    if (scroll_) {
        ScrollView& v = copy.AddScrollView();
        v.content = scroll_->content;
        v.vertical = scroll_->vertical;
        v.horizontal = scroll_->horizontal;
        v.wheelStep = scroll_->wheelStep;
    }
    // Recurses through Clone in sibling order, which keeps the drawing order; each clone is new
    // and has no parent, so AddChild accepts it.
    for (const auto& child : children_) copy.AddChild(child->Clone());
}

}  // namespace fr
