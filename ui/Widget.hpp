#pragma once
// A node of the retained widget tree: a name, a RectTransform, an active flag, a group alpha that
// multiplies down the tree, children it owns (drawn in order, later siblings on top) and at most
// one component of each kind (image, text, button, toggle, slider, input field, scroll view, mask,
// layout group, content-size fitter, toggle group, scene view).
//
// Layout results (size, screen rect, transform) are written by Canvas::Layout and are valid until
// the tree or a rect changes again.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/Owner.hpp"
#include "ui/Affine2.hpp"
#include "ui/RectTransform.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/ContentSizeFitter.hpp"
#include "ui/components/Image.hpp"
#include "ui/components/InputField.hpp"
#include "ui/components/LayoutGroup.hpp"
#include "ui/components/Mask.hpp"
#include "ui/components/SceneView.hpp"
#include "ui/components/ScrollView.hpp"
#include "ui/components/Slider.hpp"
#include "ui/components/Text.hpp"
#include "ui/components/Toggle.hpp"
#include "ui/components/ToggleGroup.hpp"
#include "ui/render/DrawList.hpp"

namespace fr {

class Widget {
  public:
    explicit Widget(std::string name = "Widget");
    ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    std::string name;
    RectTransform rect;
    // Group alpha: this widget and everything below it are drawn with the product of the alphas
    // on the way down. Fully transparent subtrees are not drawn (they still take pointer hits).
    float alpha = 1.0f;
    // false: neither this widget nor anything below it takes pointer hits.
    bool blocksRaycasts = true;
    // Lays this widget out inside the canvas's safe area instead of its parent (page roots).
    bool fitSafeArea = false;
    // A page root that takes all input while it is shown: nothing below it in drawing order gets
    // pointer hits or Canvas::Tap (pop-ups over the menu). See Canvas::IsReachable.
    bool modal = false;

    // ---- active state ----
    void SetActive(bool active) { active_ = active; }
    bool activeSelf() const { return active_; }
    // Active and every ancestor active too.
    bool activeInHierarchy() const;

    // ---- hierarchy ----
    Widget* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Widget* GetChild(int i) const;  // nullptr out of range
    const std::vector<std::unique_ptr<Widget>>& children() const { return children_; }
    // Takes ownership and appends; nullptr (child left with the caller) for an empty pointer or
    // when it would put a widget inside itself.
    Widget* AddChild(std::unique_ptr<Widget>&& child);
    // Creates and appends an empty child.
    Widget& AddChild(std::string childName);
    std::unique_ptr<Widget> DetachChild(Widget* child);
    bool DestroyChild(Widget* child);
    void DestroyChildren();
    int siblingIndex() const;
    void SetSiblingIndex(int index);  // clamped; the last index draws on top
    void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }
    bool IsChildOf(const Widget& ancestor) const;

    // Child path lookup below this widget, "Panel/Bottom/GMBtn"; inactive widgets are found too.
    Widget* Find(std::string_view path) const;
    // Depth-first search by exact name over this widget and everything below it.
    Widget* FindDeep(std::string_view name);
    // Names from the root down to this widget, "Loading/Logo/1".
    std::string Path() const;

    // Deep copy (rects, flags, components' settings); callbacks are not copied, so a copied row
    // never calls into the template's handlers.
    std::unique_ptr<Widget> Clone() const;

    // ---- components: nullptr when absent; Add* creates one (or returns the present one) ----
    Image* image() const { return image_.get(); }
    Text* text() const { return text_.get(); }
    Button* button() const { return button_.get(); }
    Toggle* toggle() const { return toggle_.get(); }
    Slider* slider() const { return slider_.get(); }
    InputField* input() const { return input_.get(); }
    ScrollView* scrollView() const { return scroll_.get(); }
    Mask* mask() const { return mask_.get(); }
    LayoutGroup* layoutGroup() const { return layout_.get(); }
    ContentSizeFitter* sizeFitter() const { return fitter_.get(); }
    ToggleGroup* toggleGroup() const { return toggleGroup_.get(); }
    SceneView* sceneView() const { return sceneView_.get(); }
    Image& AddImage();
    Text& AddText();
    Button& AddButton();
    Toggle& AddToggle();
    Slider& AddSlider();
    InputField& AddInput();
    ScrollView& AddScrollView();
    Mask& AddMask();
    LayoutGroup& AddLayoutGroup();
    ContentSizeFitter& AddSizeFitter();
    ToggleGroup& AddToggleGroup();
    SceneView& AddSceneView();

    // ---- layout results ----
    // Laid-out size in canvas units (before scale).
    Vec2 size() const { return {localRect_.w, localRect_.h}; }
    // The widget's rect in its own space (canvas units, y up, origin at the pivot).
    const UiRect& localRect() const { return localRect_; }
    // Own space to screen pixels (y down).
    const Affine2& localToScreen() const { return toScreen_; }
    // Axis-aligned bounds on screen, pixels, origin top-left.
    const UiRect& screenRect() const { return screenRect_; }
    bool ContainsScreenPoint(Vec2 px) const;
    Vec2 ScreenToLocal(Vec2 px) const;

    // Stops with the widget: tweens and callbacks tied to it end when it is destroyed.
    Owner& owner() { return owner_; }
    // Expires when the widget is destroyed (the canvas keeps these for the widget under a press).
    Owner::Token lifeToken() const { return owner_.token(); }

  private:
    friend class Canvas;
    friend class LayoutArranger;
    void CopyInto(Widget& copy) const;

    Widget* parent_ = nullptr;
    bool active_ = true;
    std::vector<std::unique_ptr<Widget>> children_;
    std::unique_ptr<Image> image_;
    std::unique_ptr<Text> text_;
    std::unique_ptr<Button> button_;
    std::unique_ptr<Toggle> toggle_;
    std::unique_ptr<Slider> slider_;
    std::unique_ptr<InputField> input_;
    std::unique_ptr<ScrollView> scroll_;
    std::unique_ptr<Mask> mask_;
    std::unique_ptr<LayoutGroup> layout_;
    std::unique_ptr<ContentSizeFitter> fitter_;
    std::unique_ptr<ToggleGroup> toggleGroup_;
    std::unique_ptr<SceneView> sceneView_;
    // Set by the parent's layout group: moves the widget across the group's stacking axis without
    // touching its anchoredPosition (used only while the parent has a group).
    Vec2 layoutShift_;

    UiRect localRect_;
    Affine2 toScreen_;
    UiRect screenRect_;
    Owner owner_;
};

}  // namespace fr
