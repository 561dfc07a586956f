#pragma once
// The root of the widget tree: lays it out for the window, turns it into a draw list and routes
// the pointer to the widget under it.
//
// Scaling: widgets are authored in a 1080x1920 (portrait) reference space. The canvas scale is the
// geometric mean of width ratio and height ratio (match width-or-height 0.5), so a wider or
// taller window than 9:16 neither crops nor shrinks one axis alone; the root rect then covers the
// whole window in canvas units (screen size / scale).
//
// Pointer: positions are screen pixels, origin top-left, y down (as in the draw list). The widget
// hit is the top-most one (last in drawing order) whose image or text takes raycasts, inside every
// mask above it, under active parents that block raycasts, on no page below an active modal page
// (which takes every press itself otherwise); the event goes to the nearest button,
// toggle, slider, input field or scroll view at or above it. A click is a press and a release on the
// same button; moving a press over a scroll view by more than the drag threshold turns it into a
// scroll instead.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec2.hpp"
#include "engine/time/Owner.hpp"
#include "ui/Widget.hpp"
#include "ui/render/DrawList.hpp"

namespace fr {

class Font;
class LayoutArranger;
class Localization;
class Log;

class Canvas {
  public:
    static constexpr Vec2 referenceResolution{1080.0f, 1920.0f};
    // Pixels a press may move before it counts as a drag (scroll views take it over).
    static constexpr float dragThresholdPx = 12.0f;

    // font and localization may be null: no glyphs drawn / terms shown as their `text`.
    explicit Canvas(Log& log, Font* font = nullptr, Localization* localization = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Widget& root() { return *root_; }
    const Widget& root() const { return *root_; }

    // ---- screen ----
    // The window's drawable size in pixels (the app calls it on resize); defaults to 1080x1920.
    void SetScreenSize(Vec2 pixels);
    Vec2 screenSize() const { return screen_; }
    // The part of the screen free of notches and rounded corners, in pixels (top-left origin);
    // defaults to the whole screen. Widgets with fitSafeArea lay out inside it.
    void SetSafeArea(UiRect pixels);
    UiRect safeArea() const;
    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The root's size in canvas units.
    Vec2 canvasSize() const;

    // ---- pages ----
    // Attaches a page (a sub-tree loaded from JSON or built in code) on top of the others.
    Widget* AddPage(std::unique_ptr<Widget> page);
    // Hands a page back (nullptr when it is not a direct child of the root).
    std::unique_ptr<Widget> RemovePage(Widget* page);
    bool DestroyPage(Widget* page);
    // Path from the root: "ReviveUI/FreeReviveBtn" (the first name is the page's).
    Widget* Find(std::string_view path) const { return root_->Find(path); }
    Widget* FindDeep(std::string_view name) { return root_->FindDeep(name); }

    // ---- frame ----
    // Computes every active widget's rect; cheap enough to run each frame.
    void Layout();
    // Lays out, then fills `out` (cleared first) with the quads of every visible widget in drawing
    // order, culling inactive, fully transparent and fully clipped ones.
    void BuildDrawList(DrawList& out);

    // ---- pointer ----
    // Each returns true when the pointer is over (or captured by) the UI, so the game ignores it.
    bool PointerDown(Vec2 screenPx);
    bool PointerMove(Vec2 screenPx);
    bool PointerUp(Vec2 screenPx);
    // Mouse wheel over a scroll view: positive notches (wheel turned away from the user) bring
    // earlier rows into view, towards the top of the list.
    bool Wheel(Vec2 screenPx, float notches);
    // The top-most widget taking raycasts under the point, or nullptr.
    Widget* HitTest(Vec2 screenPx);
    bool IsPointerOverUi(Vec2 screenPx) { return HitTest(screenPx) != nullptr; }
    // Clicks a button (or flips a toggle) by path if it is active in the hierarchy, interactable
    // and reachable; returns whether it did. For tests and the autoplay driver.
    bool Tap(std::string_view path);
    // False when an active modal page is drawn above the widget's page (a later direct child of
    // the root with Widget::modal set), or when the widget is not on this canvas. A modal page
    // also stops hit testing: presses anywhere go to it or its children, never below.
    bool IsReachable(const Widget& w) const;

    // ---- keyboard (for the focused input field) ----
    void TypeText(std::string_view utf8);
    void Backspace();
    // Enter: ends editing (onEndEdit) and drops the focus.
    void Submit();
    InputField* focusedInput() const;
    void Focus(InputField* field);

    // ---- images ----
    // Id of a texture name, the same for the canvas's lifetime (1, 2, ...; 0 = none).
    uint32_t ImageId(std::string_view sprite);
    // Names by id - 1; the renderer loads the textures by these names.
    const std::vector<std::string>& imageNames() const { return imageNames_; }

    Font* font() const { return font_; }
    Localization* localization() const { return localization_; }

  private:
    struct Tracked {
        Widget* widget = nullptr;
        Owner::Token life;
        Widget* Get() const;
    };
    struct Clip;
    class Builder;

    void LayoutWidget(const LayoutArranger& arranger, Widget& w, const UiRect& parentRect,
                      const Affine2& parentToScreen);
    Widget* HitWidget(Widget& w, Vec2 px);
    static Widget* Handler(Widget* hit);
    static Widget* ScrollAncestor(Widget* w);
    void DragSlider(Widget& w, Vec2 px);
    void ScrollDrag(Vec2 px);
    void ClearPress();
    void Activate(Widget& w);
    Affine2 RootToScreen() const;

    Log& log_;
    Font* font_;
    Localization* localization_;
    std::unique_ptr<Widget> root_;
    Vec2 screen_{1080.0f, 1920.0f};
    UiRect safeArea_{0, 0, 0, 0};
    bool hasSafeArea_ = false;

    Tracked pressed_;  // the button / toggle / input under the press
    Tracked slider_;   // a slider being dragged
    Tracked scroll_;   // a scroll view that may take the press over or is dragging
    Tracked focused_;  // the input field taking keys
    bool scrolling_ = false;
    Vec2 downPx_;
    Vec2 lastPx_;
    bool pointerDown_ = false;

    std::vector<std::string> imageNames_;
    std::map<std::string, uint32_t, std::less<>> imageIds_;
};

}  // namespace fr
