/*
 * Drives a canvas with pointer, wheel and keyboard calls and checks which widget reacts. Button
 * handlers append a letter or store a row index, so a test can read afterwards what was clicked
 * and in which order. The pointer fixture lays out one page with a spot for each hit-testing rule,
 * and the scroll fixture builds a masked list whose content offset is the state that drags, wheel
 * and layout change. The last test takes a toggle, a slider and an input field through their life
 * on one page, where keyboard calls go to the field focused by a click.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"

namespace fr {
namespace {

using test::Box;
using test::Px;

// A page of overlapping widgets covering each hit-testing rule.
class UiPointer : public ::testing::Test {
  protected:
    // Positions are box centres measured from the middle of the page, y up. A spans x -400 to -200
    // and B -350 to -150, so they share -350 to -200. Under and Disabled have the same rectangle,
    // as have G and Ghost, so for them sibling order and flags alone decide the hit.
    UiPointer() {
        Widget& page = test::Page(canvas, "Page");
        Box(page, "Bg", {0, 0}, {1080, 1920}).image()->raycastTarget = false;
        Box(page, "A", {-300, 0}, {200, 200}).AddButton().onClick = [this] { clicks += "A"; };
        Box(page, "B", {-250, 0}, {200, 200}).AddButton().onClick = [this] { clicks += "B"; };
        Widget& hidden = page.AddChild("Hidden");
        hidden.SetActive(false);
        Box(hidden, "H", {300, 0}, {200, 200}).AddButton().onClick = [this] { clicks += "H"; };
        Box(page, "Under", {0, 400}, {200, 200}).AddButton().onClick = [this] { clicks += "U"; };
        Button& off = Box(page, "Disabled", {0, 400}, {200, 200}).AddButton();
        off.interactable = false;
        off.onClick = [this] { clicks += "D"; };
        Widget& mask = Box(page, "Masked", {0, -400}, {100, 100});
        mask.AddMask();
        // Big is 400 wide under a mask of 100, so it reaches x = 200 while only -50 to 50 can be
        // hit.
        Box(mask, "Big", {0, 0}, {400, 400}).AddButton().onClick = [this] { clicks += "M"; };
        Box(page, "G", {300, -400}, {200, 200}).AddButton().onClick = [this] { clicks += "G"; };
        Box(page, "Ghost", {300, -400}, {200, 200}).image()->raycastTarget = false;
        Widget& group = Box(page, "Group", {300, 400}, {200, 200});
        group.blocksRaycasts = false;
        // This button has no flag of its own. It must be passed over because blocksRaycasts is off
        // on its parent.
        Box(group, "Inside", {0, 0}, {100, 100}).AddButton();
    }

    // Turns a miss into an empty string, so a table can expect "no hit" in the same column as the
    // names.
    std::string HitName(Vec2 px) {
        Widget* hit = canvas.HitTest(px);
        return hit ? hit->name : "";
    }
    void Click(Vec2 down, Vec2 up) {
        canvas.PointerDown(down);
        canvas.PointerUp(up);
    }

    Log log;
    // Built from log, so it has to stay below it in the member order.
    Canvas canvas{log};
    std::string clicks;
};

TEST_F(UiPointer, HitTestTakesTheTopMostTargetThatTheRulesAllow) {
    struct Case {
        const char* what;
        Vec2 at;
        const char* hit;
    } cases[] = {
        {"only A", Px(-380, 0), "A"},
        {"A and B overlap: later sibling on top", Px(-300, 0), "B"},
        {"inactive parent", Px(300, 0), ""},
        {"non-interactable button still blocks", Px(0, 400), "Disabled"},
        {"inside the mask", Px(0, -400), "Big"},
        {"clipped by the mask", Px(150, -400), ""},
        {"raycastTarget off lets the button below take it", Px(300, -400), "G"},
        {"group that blocks no raycasts", Px(300, 400), ""},
        {"background without raycast target", Px(0, 800), ""},
    };
    // For example, x = -380 lies in A alone, 30 short of B's left edge, while x = 150 at the
    // mask's height lies in Big but 100 outside the mask.
    for (const auto& c : cases) EXPECT_EQ(HitName(c.at), c.hit) << c.what;
}

// Press and release points are given separately. The release at x = -200 is still within B, which
// ends at -150, so "down on A, up on B" really ends on another button and must click neither.
TEST_F(UiPointer, ClickNeedsDownAndUpOnTheSameInteractableButton) {
    struct Case {
        const char* what;
        Vec2 down, up;
        const char* clicks;
    } cases[] = {
        {"down and up on A", Px(-380, 0), Px(-390, 10), "A"},
        {"down on A, up on B", Px(-380, 0), Px(-200, 0), ""},
        {"down on B, up outside", Px(-300, 0), Px(0, 0), ""},
        {"down outside, up on A", Px(0, 0), Px(-380, 0), ""},
        {"disabled button over another", Px(0, 400), Px(0, 400), ""},
        {"masked child inside the mask", Px(0, -400), Px(0, -400), "M"},
        {"through a ghost image", Px(300, -400), Px(300, -400), "G"},
    };
    for (const auto& c : cases) {
        // Handlers append to the string, so letters of the previous case would otherwise count in
        // this one.
        clicks.clear();
        Click(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

// The press stays tied to A while the pointer is away: leaving clears the tint, coming back
// restores it, and a release over A still clicks. x = -380 and -385 are both left of B's edge at
// -350, so B is not involved.
TEST_F(UiPointer, PressedTintFollowsThePointer) {
    Button* a = canvas.Find("Page/A")->button();
    EXPECT_TRUE(canvas.PointerDown(Px(-380, 0)));
    EXPECT_TRUE(a->pressed());
    canvas.PointerMove(Px(0, 0));
    EXPECT_FALSE(a->pressed());
    canvas.PointerMove(Px(-385, 0));
    EXPECT_TRUE(a->pressed());
    canvas.PointerUp(Px(-385, 0));
    EXPECT_FALSE(a->pressed());
    EXPECT_EQ(clicks, "A");
    // The point is covered by Bg alone, whose raycastTarget is off. The false result tells the
    // caller that the UI did not take the press.
    EXPECT_FALSE(canvas.PointerDown(Px(0, 800))) << "nothing of the UI under the pointer";
    canvas.PointerUp(Px(0, 800));
}

// A's centre at x = -300 lies under B, yet the tap on A has to work, so Tap does not simply press
// the widget's middle. The final "AM" shows that the refused paths ran no handler, not even the
// disabled button's.
TEST_F(UiPointer, TapClicksOnlyActiveInteractableButtons) {
    struct Case {
        const char* path;
        bool tapped;
    } cases[] = {{"Page/A", true},     {"Page/Hidden/H", false}, {"Page/Disabled", false},
                 {"Page/Nope", false}, {"Page/Bg", false},       {"Page/Masked/Big", true}};
    for (const auto& c : cases) EXPECT_EQ(canvas.Tap(c.path), c.tapped) << c.path;
    EXPECT_EQ(clicks, "AM");
}

TEST_F(UiPointer, HandlerMayDestroyItsOwnPage) {
    Widget& popup = test::Page(canvas, "Popup");
    // Destroying the page also destroys the button and the very handler that is running, so the
    // canvas must not touch either once the handler returns. The handler itself uses none of its
    // captures after the call.
    Box(popup, "Close", {0, 0}, {200, 200}).AddButton().onClick = [this, &popup] {
        canvas.DestroyPage(&popup);
    };
    Click(Px(0, 0), Px(0, 0));
    EXPECT_EQ(canvas.Find("Popup"), nullptr);
    // A page destroyed between press and release is forgotten, not touched.
    Widget& second = test::Page(canvas, "Second");
    Box(second, "Btn", {0, 0}, {200, 200}).AddButton();
    canvas.PointerDown(Px(0, 0));
    canvas.DestroyPage(&second);
    canvas.PointerMove(Px(5, 0));
    // The release is still reported as taken by the UI, although the button pressed is gone.
    EXPECT_TRUE(canvas.PointerUp(Px(0, 0)));
}

// A 400x400 masked list of 16 rows, 100 units each, with a button on every row.
class UiScroll : public ::testing::Test {
  protected:
    UiScroll() {
        Widget& page = test::Page(canvas, "Page");
        view = &Box(page, "List", {0, 0}, {400, 400});
        view->AddMask();
        view->AddScrollView().content = "Content";
        content = &view->AddChild("Content");
        // Anchored along the view's top edge with its pivot there too, so an offset of 0 shows the
        // first row and a larger y moves the content up. The width of 0 is relative to the anchors
        // and means as wide as the view.
        content->rect.anchorMin = {0, 1};
        content->rect.anchorMax = {1, 1};
        content->rect.pivot = {0.5f, 1};
        content->rect.sizeDelta = {0, rows * 100.0f};
        for (int i = 0; i < rows; ++i) {
            Widget& row = Box(*content, "Row" + std::to_string(i), {0, 0}, {0, 100});
            row.rect.anchorMin = {0, 1};
            row.rect.anchorMax = {1, 1};
            row.rect.pivot = {0.5f, 1};
            // Rows hang from the top of the content, so row 3 starts 300 below it.
            row.rect.anchoredPosition = {0, -100.0f * i};
            row.AddButton().onClick = [this, i] { clicked = i; };
        }
        // Rectangles have to be worked out before the first pointer call or offset check.
        canvas.Layout();
    }
    float Offset() const { return content->rect.anchoredPosition.y; }
    // dyPx is in screen pixels with y down, unlike the arguments of Px. Two moves make a gesture
    // with a step in between, and the release is at the last position so that it adds no movement.
    void Drag(float dyPx) {
        canvas.PointerDown(Px(0, 0));
        canvas.PointerMove(Px(0, 0) + Vec2{0, dyPx * 0.5f});
        canvas.PointerMove(Px(0, 0) + Vec2{0, dyPx});
        canvas.PointerUp(Px(0, 0) + Vec2{0, dyPx});
    }

    static constexpr int rows = 16;
    Log log;
    Canvas canvas{log};
    Widget* view = nullptr;
    Widget* content = nullptr;
    int clicked = -1;
};

// Offsets carry over from step to step. 16 rows of 100 in a view of 400 leave a range of 1600 -
// 400 = 1200, so -5000 stops at 1200, 200 back gives 1000, and 5000 stops at 0. The first step
// also shows that the full 300 counts, with nothing lost to the drag threshold.
TEST_F(UiScroll, DragMovesTheContentAndClampsAtBothEnds) {
    struct Step {
        float dragPx;  // screen pixels, negative = finger up = content up
        float offset;  // expected content offset afterwards
    } steps[] = {{-300, 300}, {-5000, 1200}, {200, 1000}, {5000, 0}, {100, 0}};
    for (const auto& s : steps) {
        Drag(s.dragPx);
        EXPECT_NEAR(Offset(), s.offset, 0.01f) << "after a drag of " << s.dragPx;
    }
    EXPECT_EQ(clicked, -1) << "a drag is not a click";
}

// The normalized position runs from 1 at the top to 0 at the bottom, opposite to the offset, which
// runs from 0 to 1200.
TEST_F(UiScroll, PositionByValueAndWheelStayInRange) {
    ScrollView& scroll = *view->scrollView();
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-4f);
    scroll.SetVerticalNormalizedPosition(0);
    canvas.Layout();
    EXPECT_NEAR(Offset(), 1200, 0.01f);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-4f);
    canvas.Wheel(Px(0, 0), 1);  // one notch back towards the top
    EXPECT_NEAR(Offset(), 1200 - scroll.wheelStep, 0.01f);
    content->rect.anchoredPosition.y = -50;  // set out of range by code: the layout pulls it back
    canvas.Layout();
    EXPECT_NEAR(Offset(), 0, 0.01f);

    // With 200 of content in a view of 400 the range would be negative, so the offset has to
    // settle at 0 and not at -200.
    content->rect.sizeDelta.y = 200;  // shorter than the view: sits at the top
    content->rect.anchoredPosition.y = 30;
    canvas.Layout();
    EXPECT_NEAR(Offset(), 0, 0.01f);
}

TEST_F(UiScroll, StillPressOnARowClicksItAndHiddenRowsTakeNoHits) {
    canvas.PointerDown(Px(0, 150));  // second row from the top of the view
    canvas.PointerMove(Px(0, 145));  // within the drag threshold
    canvas.PointerUp(Px(0, 145));
    // The view's top edge is at y = 200, so row 0 covers 200 to 100 and holds both 150 and 145.
    EXPECT_EQ(clicked, 0);
    Drag(-300);
    // Reset so that the next click is proved by its own value.
    clicked = -1;
    canvas.PointerDown(Px(0, 150));
    canvas.PointerUp(Px(0, 150));
    EXPECT_EQ(clicked, 3) << "rows moved up by three";
    // Scrolled by 300, row 2 covers y 300 to 200. It lies under this point but above the mask's
    // edge.
    EXPECT_EQ(canvas.HitTest(Px(0, 250)), nullptr) << "rows above the view are clipped";
}

TEST(UiControls, ToggleSliderAndInputField) {
    Log log;
    Canvas canvas(log);
    Widget& page = test::Page(canvas, "Page");
    Widget& toggleW = Box(page, "Sound", {0, 600}, {100, 100});
    Toggle& toggle = toggleW.AddToggle();
    // The check mark lies over the toggle and would otherwise take the press meant for it.
    Box(toggleW, "Check", {0, 0}, {60, 60}).image()->raycastTarget = false;
    toggle.graphic = "Check";
    // Brings the graphic in line with the state after its name is set; the toggle starts off, so
    // Check is hidden.
    toggle.Refresh();
    std::vector<bool> seen;
    toggle.onValueChanged = [&](bool on) { seen.push_back(on); };
    EXPECT_FALSE(toggleW.Find("Check")->activeSelf());
    canvas.PointerDown(Px(0, 600));
    canvas.PointerUp(Px(0, 600));
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(toggleW.Find("Check")->activeSelf());
    EXPECT_TRUE(canvas.Tap("Page/Sound"));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    // The track spans x -200 to 200, so a press at -100 is 100 / 400 = 0.25 of the way, or 2.5 in
    // the range 0 to 10. The fill has no size of its own: its width comes from anchorMax.x, which
    // follows the value as a fraction.
    Widget& sliderW = Box(page, "Volume", {0, 300}, {400, 40});
    Slider& slider = sliderW.AddSlider();
    Widget& fill = Box(sliderW, "Fill", {0, 0}, {0, 0});
    fill.rect.anchorMin = {0, 0};
    fill.rect.anchorMax = {0, 1};
    slider.fill = "Fill";
    slider.SetRange(0, 10);
    slider.wholeNumbers = true;
    float last = -1;
    slider.onValueChanged = [&](float v) { last = v; };
    canvas.PointerDown(Px(-100, 300));  // a quarter along
    EXPECT_FLOAT_EQ(slider.value(), 3) << "2.5 rounds to a whole number";
    // The drag goes on outside the track, and the value stops at the end of the range.
    canvas.PointerMove(Px(500, 300));  // past the end
    canvas.PointerUp(Px(500, 300));
    EXPECT_FLOAT_EQ(last, 10);
    EXPECT_FLOAT_EQ(fill.rect.anchorMax.x, 1);
    // Comparisons with NaN are false, so an ordinary clamp would let it through.
    slider.SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider.value(), 0) << "a NaN value falls back to the minimum";

    Widget& inputW = Box(page, "Name", {0, 0}, {400, 80});
    InputField& input = inputW.AddInput();
    input.characterLimit = 4;
    inputW.AddChild("Text").AddText();
    Box(inputW, "Placeholder", {0, 0}, {400, 80}, false);
    std::string ended;
    input.onEndEdit = [&](const std::string& t) { ended = t; };
    canvas.TypeText("ignored");  // nothing has the focus yet
    canvas.PointerDown(Px(0, 0));
    canvas.PointerUp(Px(0, 0));
    ASSERT_EQ(canvas.focusedInput(), &input);
    canvas.TypeText("中a\n\xFF");  // a newline is dropped, an invalid byte becomes U+FFFD
    canvas.TypeText("bcd");
    // 中, a and U+FFFD make three characters, which leaves room for the b alone. The limit counts
    // characters, not bytes: this text is eight bytes long.
    EXPECT_EQ(input.text(),
              "中a\xEF\xBF\xBD"
              "b")
        << "cut at four characters";
    // Each call removes a whole character: first b, then the three bytes of U+FFFD.
    canvas.Backspace();
    canvas.Backspace();
    EXPECT_EQ(input.text(), "中a");
    EXPECT_EQ(inputW.Find("Text")->text()->text, "中a");
    EXPECT_FALSE(inputW.Find("Placeholder")->activeSelf());
    canvas.Backspace();
    canvas.Backspace();
    // Two characters were left, so this third call meets an empty field and must do nothing.
    canvas.Backspace();
    EXPECT_EQ(input.text(), "");
    EXPECT_TRUE(inputW.Find("Placeholder")->activeSelf());
    canvas.TypeText("<b>");
    canvas.Submit();
    // The text is handed over as typed, tags included, and submitting also gives up the focus.
    EXPECT_EQ(ended, "<b>");
    EXPECT_EQ(canvas.focusedInput(), nullptr);
}

}  // namespace
}  // namespace fr
