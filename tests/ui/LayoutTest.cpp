/*
 * Checks the path from a widget's anchors to what is drawn: Canvas::Layout turns anchors, pivots
 * and sizes into screen rectangles, and Canvas::BuildDrawList turns the tree into quads. The first
 * table covers placement at several window sizes, and further tests cover scale, rotation, the
 * safe area and edits to the widget tree. The second table and the last test look at the quads
 * themselves: which widgets are left out, how they are clipped, and how alpha, fill and tint reach
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"
#include "ui/render/DrawList.hpp"

namespace fr {
namespace {

// Anchors and pivot are fractions with y growing upwards, and pos and size are in canvas units.
// The expected rectangle is in screen pixels with y growing downwards, so each case also tests the
// flip.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec2 screen;
    UiRect expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the label in place of
// the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.what;
}

// The width is 2160 / 1080 = 2 times the reference and the height 1920 / 1920 = 1 times, and the
// scale is the square root of their product. A 540x960 window gives sqrt(0.5 * 0.5) = 0.5 in the
// same way.
constexpr float R2 = 1.41421356f;  // scale of a 2160x1920 window: sqrt(2 * 1)

class LayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutCases, AnchorsPivotsAndStretchGiveTheScreenRect) {
    const LayoutCase& c = GetParam();
    Log log;
    Canvas canvas(log);
    // The size has to be set before Layout, because it fixes both the pixel scale and the canvas
    // area that the anchors refer to.
    canvas.SetScreenSize(c.screen);
    Widget& w = test::Page(canvas, "Page").AddChild("W");
    w.rect.anchorMin = c.anchorMin;
    w.rect.anchorMax = c.anchorMax;
    w.rect.pivot = c.pivot;
    w.rect.anchoredPosition = c.pos;
    w.rect.sizeDelta = c.size;
    canvas.Layout();
    const UiRect& r = w.screenRect();
    EXPECT_NEAR(r.x, c.expected.x, 0.05f) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 0.05f) << c.what;
    EXPECT_NEAR(r.w, c.expected.w, 0.05f) << c.what;
    EXPECT_NEAR(r.h, c.expected.h, 0.05f) << c.what;
}

// Where the anchors differ, size is added to the stretched span: -100 on 1080 gives 980, centred
// with 50 on each side. Where they meet, size is the real size: the top-right box starts at 1080 -
// 20 - 200 = 860. The bottom bar's top is 1920 - 40 - 120 = 1760. With a bottom-left pivot, the
// centre case has its lower edge 20 above the middle, at 940, so its top is 890. The wide cases
// apply the same sums with each unit worth R2 pixels.
INSTANTIATE_TEST_SUITE_P(
    UiLayout, LayoutCases,
    ::testing::Values(LayoutCase{"inset stretch",
                                 {0, 0},
                                 {1, 1},
                                 {0.5f, 0.5f},
                                 {0, 0},
                                 {-100, -200},
                                 {1080, 1920},
                                 {50, 100, 980, 1720}},
                      LayoutCase{"top-right corner",
                                 {1, 1},
                                 {1, 1},
                                 {1, 1},
                                 {-20, -30},
                                 {200, 100},
                                 {1080, 1920},
                                 {860, 30, 200, 100}},
                      LayoutCase{"bottom bar",
                                 {0, 0},
                                 {1, 0},
                                 {0.5f, 0},
                                 {0, 40},
                                 {-40, 120},
                                 {1080, 1920},
                                 {20, 1760, 1040, 120}},
                      LayoutCase{"centre, pivot bottom-left",
                                 {0.5f, 0.5f},
                                 {0.5f, 0.5f},
                                 {0, 0},
                                 {10, 20},
                                 {100, 50},
                                 {1080, 1920},
                                 {550, 890, 100, 50}},
                      LayoutCase{"half-size window",
                                 {1, 1},
                                 {1, 1},
                                 {1, 1},
                                 {-20, -30},
                                 {200, 100},
                                 {540, 960},
                                 {430, 15, 100, 50}},
                      // A wider window: the canvas is 1527 x 1358 units at sqrt(2) pixels each.
                      LayoutCase{"wide inset stretch",
                                 {0, 0},
                                 {1, 1},
                                 {0.5f, 0.5f},
                                 {0, 0},
                                 {-100, -200},
                                 {2160, 1920},
                                 {50 * R2, 100 * R2, 2160 - 100 * R2, 1920 - 200 * R2}},
                      LayoutCase{"wide top-right",
                                 {1, 1},
                                 {1, 1},
                                 {1, 1},
                                 {-20, -30},
                                 {200, 100},
                                 {2160, 1920},
                                 {2160 - 220 * R2, 30 * R2, 200 * R2, 100 * R2}},
                      LayoutCase{"wide bottom bar",
                                 {0, 0},
                                 {1, 0},
                                 {0.5f, 0},
                                 {0, 40},
                                 {-40, 120},
                                 {2160, 1920},
                                 {20 * R2, 1920 - 160 * R2, 2160 - 40 * R2, 120 * R2}},
                      LayoutCase{"wide centre",
                                 {0.5f, 0.5f},
                                 {0.5f, 0.5f},
                                 {0, 0},
                                 {10, 20},
                                 {100, 50},
                                 {2160, 1920},
                                 {1080 + 10 * R2, 960 - 70 * R2, 100 * R2, 50 * R2}}));

TEST(UiLayout, ScaleAndRotationCarryToChildren) {
    Log log;
    Canvas canvas(log);
    Widget& parent = test::Box(test::Page(canvas, "Page"), "Popup", {0, 0}, {400, 200});
    parent.rect.localScale = {0.5f, 0.5f, 1};
    Widget& child = parent.AddChild("Fill");
    // The child fills its parent and has no size of its own, so whatever it shows on screen comes
    // from the parent's 400x200 and its transform.
    child.rect.Stretch();
    child.AddImage();
    canvas.Layout();
    // Scaled by half about its centre, the 400-wide popup covers 200 pixels, from 540 - 100 to 540
    // + 100.
    EXPECT_NEAR(child.screenRect().x, 540 - 100, 0.01f);
    EXPECT_NEAR(child.screenRect().w, 200, 0.01f);
    EXPECT_NEAR(child.screenRect().h, 100, 0.01f);

    parent.rect.localScale = {1, 1, 1};
    parent.rect.rotation = 90;
    DrawList list;
    // No separate Layout call is made after the edit: building the list also brings the screen
    // rectangles up to date.
    canvas.BuildDrawList(list);
    // Turned a quarter: the bounds swap sides, the quads keep their size and carry the angle.
    EXPECT_NEAR(child.screenRect().w, 200, 0.01f);
    EXPECT_NEAR(child.screenRect().h, 400, 0.01f);
    // The popup and its fill each draw one quad, parent first, so index 1 is the child.
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_NEAR(list.quads[1].rect.w, 400, 0.01f);
    EXPECT_NEAR(list.quads[1].rotation, 90, 0.01f);
    // The hit test must follow the rotation. The turned shape reaches 200 up and down but only 100
    // to each side, so 190 above the centre is inside and 190 to the right is outside. Without the
    // turn both answers would be reversed.
    EXPECT_TRUE(child.ContainsScreenPoint({540, 960 - 190}));
    EXPECT_FALSE(child.ContainsScreenPoint({540 + 190, 960}));
}

TEST(UiLayout, SafeAreaPlacesPageRootsInsideIt) {
    Log log;
    Canvas canvas(log);
    canvas.SetSafeArea({0, 100, 1080, 1720});  // a notch at the top, a bar at the bottom
    Widget& page = test::Page(canvas, "Page");
    // The page asks for the safe area itself; its children then follow, since they are anchored to
    // the page and not to the screen.
    page.fitSafeArea = true;
    Widget& top = page.AddChild("Top");
    top.rect.anchorMin = top.rect.anchorMax = {0.5f, 1};
    top.rect.pivot = {0.5f, 1};
    canvas.Layout();
    EXPECT_NEAR(page.screenRect().y, 100, 0.01f);
    EXPECT_NEAR(page.screenRect().h, 1720, 0.01f);
    EXPECT_NEAR(top.screenRect().y, 100, 0.01f);

    // Capture must be on before the bad call, or the message would not be there to look for.
    log.SetCapture(true);
    // An area with no size is reported and replaced by the full screen, 1920 tall, rather than
    // kept or swapped for the earlier 1720.
    canvas.SetSafeArea({0, 0, 0, 0});
    EXPECT_TRUE(log.Contains("safe area"));
    EXPECT_NEAR(canvas.safeArea().h, 1920, 0.01f);
}

TEST(UiLayout, TreeEditsAndLookups) {
    Widget root("Root");
    Widget& panel = root.AddChild("Panel");
    Widget& bottom = panel.AddChild("Bottom");
    Widget& gm = bottom.AddChild("GMBtn");
    // Find takes a path below the widget it is called on, without that widget's own name, whereas
    // Path() starts with the root's name.
    EXPECT_EQ(root.Find("Panel/Bottom/GMBtn"), &gm);
    EXPECT_EQ(root.Find("Panel/Nope/GMBtn"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
    // FindDeep needs only the name and searches below the direct children.
    EXPECT_EQ(root.FindDeep("GMBtn"), &gm);
    EXPECT_EQ(gm.Path(), "Root/Panel/Bottom/GMBtn");
    bottom.SetActive(false);
    EXPECT_FALSE(gm.activeInHierarchy());
    EXPECT_EQ(root.Find("Panel/Bottom/GMBtn"), &gm) << "inactive widgets are still found";

    // A widget cannot be put inside its own subtree.
    auto detached = root.DetachChild(&panel);
    ASSERT_TRUE(detached);
    // The detached handle owns Panel, and GMBtn lies inside Panel, so accepting it would make the
    // subtree own itself. The refusal shows as a null result, and the test uses none of these
    // widgets afterwards.
    EXPECT_EQ(gm.AddChild(std::move(detached)), nullptr);

    Widget list("List");
    list.AddChild("A");
    list.AddChild("B");
    list.AddChild("C");
    // Moving A to the end shifts the others down by one, so the order becomes B, C, A.
    list.GetChild(0)->SetAsLastSibling();
    EXPECT_EQ(list.GetChild(2)->name, "A");
    EXPECT_EQ(list.GetChild(0)->name, "B");

    bool clicked = false;
    Widget row("Row");
    row.AddButton().onClick = [&] { clicked = true; };
    row.AddChild("Label").AddText().text = "x";
    // Clone copies components and children, as the label's text shows, but leaves the click
    // handler behind.
    auto copy = row.Clone();
    EXPECT_EQ(copy->Find("Label")->text()->text, "x");
    ASSERT_TRUE(copy->button());
    EXPECT_FALSE(copy->button()->onClick) << "a copied row must not call the template's handler";
}

struct DrawCase {
    const char* what;
    float alpha;
    bool active;
    Vec2 pos;   // of the child under the 200x200 mask at the centre
    int quads;  // quads drawn in all (mask + child)
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.what;
}

class DrawCases : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawCases, CullsInactiveTransparentAndClipped) {
    const DrawCase& c = GetParam();
    Log log;
    Canvas canvas(log);
    Widget& mask = test::Box(test::Page(canvas, "Page"), "Mask", {0, 0}, {200, 200});
    mask.AddMask();
    Widget& child = test::Box(mask, "Child", c.pos, {50, 50});
    child.alpha = c.alpha;
    child.SetActive(c.active);
    DrawList list;
    // The mask draws a quad of its own, so a culled child leaves one quad and a drawn child makes
    // two.
    canvas.BuildDrawList(list);
    EXPECT_EQ(static_cast<int>(list.quads.size()), c.quads) << c.what;
    if (c.quads == 2) {
        // The clip is the mask's full width, not the part of the child that shows; cutting the
        // quad down is left to drawing.
        EXPECT_NEAR(list.quads[1].clip.w, 200, 0.01f) << "clipped to the mask";
        EXPECT_NEAR(list.quads[1].color.a, c.alpha, 1e-5f);
    }
}

// The mask reaches 100 to each side of the centre. A 50-wide child at 110 spans 85 to 135, so 15
// units overlap and it is kept whole; at 400 it starts at 375 and is dropped.
INSTANTIATE_TEST_SUITE_P(UiDraw, DrawCases,
                         ::testing::Values(DrawCase{"visible", 1, true, {0, 0}, 2},
                                           DrawCase{"half transparent", 0.5f, true, {0, 0}, 2},
                                           DrawCase{"transparent", 0, true, {0, 0}, 1},
                                           DrawCase{"inactive", 1, false, {0, 0}, 1},
                                           DrawCase{"outside the mask", 1, true, {400, 0}, 1},
                                           DrawCase{"partly inside", 1, true, {110, 0}, 2}));

TEST(UiDraw, TreeOrderAlphaProductFillAndTint) {
    Log log;
    Canvas canvas(log);
    Widget& page = test::Page(canvas, "Page");
    // Alpha multiplies down the tree: the page's 0.5 times the bar's 0.5 gives the 0.25 expected
    // on the bar's quad.
    page.alpha = 0.5f;
    Widget& bar = test::Box(page, "Bar", {0, 0}, {400, 20});
    bar.image()->fillHorizontal = true;
    // A quarter of 400 leaves 100 pixels starting at 540 - 200 = 340. The texture width shrinks to
    // 0.25 as well, so the image is cut off and not squeezed.
    bar.image()->fillAmount = 0.25f;
    bar.alpha = 0.5f;
    Widget& button = test::Box(page, "Btn", {0, 300}, {200, 100});
    button.AddButton().interactable = false;
    button.image()->sprite = "btn_green";
    DrawList list;
    canvas.BuildDrawList(list);
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_NEAR(list.quads[0].rect.x, 340, 0.01f) << "fill keeps the left edge";
    EXPECT_NEAR(list.quads[0].rect.w, 100, 0.01f);
    EXPECT_NEAR(list.quads[0].uv.w, 0.25f, 1e-5f);
    EXPECT_NEAR(list.quads[0].color.a, 0.25f, 1e-5f);
    EXPECT_EQ(list.quads[1].color, (Color{0.78f, 0.78f, 0.78f, 0.25f})) << "disabled tint times group alpha";
    EXPECT_EQ(list.quads[1].texture, UiTexture::image);
    ASSERT_NE(list.images, nullptr);
    // Image ids count from one, so the name is found at id - 1 in the list's table.
    EXPECT_EQ(list.images->at(list.quads[1].imageId - 1), "btn_green");
}

}  // namespace
}  // namespace fr
