/*
 * Builds small widget trees, lays them out and compares the resulting screen rectangles with
 * positions worked out by hand. A table of cases runs vertical, horizontal and grid groups over
 * the same three children, so only the group's settings differ from case to case. The tests after
 * the table cover edits between layouts, size fitters inside a scroll view and labels whose height
 * depends on wrapping. Each test changes the tree first, then calls Canvas::Layout, and only then
 * reads the rectangles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"

namespace fr {
namespace {

// The position is the top-left corner with y growing downwards, the same form as
// Widget::screenRect().
struct Expected {
    float x, y, w, h;  // screen pixels (1080x1920: one pixel per canvas unit)
};

struct GroupCase {
    const char* what;
    LayoutGroup group;
    Expected a, b, c;  // the three active children; a hidden one sits between A and B
};

// Gives every table case the same spacing, padding and cell size, so expected positions change
// only with kind, alignment, expansion and grid constraint.
LayoutGroup Group(LayoutKind kind, ChildAlignment align, bool expandW = false, bool expandH = false) {
    LayoutGroup g;
    g.kind = kind;
    g.childAlignment = align;
    g.spacing = 10;
    // The order is left, right, top, bottom. In a 400x600 widget, 20 and 30 leave 350 across,
    // while 40 and 0 leave 560 down. The unequal values make a swapped side show up in the
    // results.
    g.padding = {20, 30, 40, 0};
    g.childForceExpandWidth = expandW;
    g.childForceExpandHeight = expandH;
    g.cellSize = {100, 50};
    g.cellSpacing = {10, 5};
    return g;
}

// Leaves constraintCount alone, so the two-column cases rest on the default in LayoutGroup; the
// one-row case sets its own.
LayoutGroup Grid(GridConstraint constraint, ChildAlignment align = ChildAlignment::UpperLeft) {
    LayoutGroup g = Group(LayoutKind::Grid, align);
    g.constraint = constraint;
    return g;
}

class LayoutGroups : public ::testing::TestWithParam<GroupCase> {};

// The group's widget is 400x600 at the screen centre: its top-left corner is (340, 660), and the
// padded box starts at (360, 700) and is 350x560.
TEST_P(LayoutGroups, PlaceActiveChildrenInOrderFromTheTopLeft) {
    const GroupCase& c = GetParam();
    Log log;
    Canvas canvas(log);
    Widget& parent = test::Box(test::Page(canvas, "Page"), "List", {0, 0}, {400, 600});
    // The whole group is assigned over the new one, so any field a case leaves unset has the
    // default value of LayoutGroup.
    parent.AddLayoutGroup() = c.group;
    Widget& a = test::Box(parent, "A", {0, 0}, {100, 50});
    // Larger than the box on purpose: if a hidden child still took a slot or a gap, B and C would
    // land far from their expected places.
    test::Box(parent, "Hidden", {0, 0}, {500, 500}).SetActive(false);
    Widget& b = test::Box(parent, "B", {0, 0}, {200, 80});
    Widget& last = test::Box(parent, "C", {0, 0}, {60, 30});
    last.rect.pivot = {0, 0};                  // the child's pivot is kept and allowed for
    for (int frame = 0; frame < 2; ++frame) {  // the second layout starts from the first one's rects
        canvas.Layout();
        const std::pair<const Widget*, Expected> checks[] = {{&a, c.a}, {&b, c.b}, {&last, c.c}};
        for (const auto& [w, e] : checks) {
            const UiRect& r = w->screenRect();
            EXPECT_NEAR(r.x, e.x, 0.01f) << c.what << " " << w->name;
            EXPECT_NEAR(r.y, e.y, 0.01f) << c.what << " " << w->name;
            EXPECT_NEAR(r.w, e.w, 0.01f) << c.what << " " << w->name;
            EXPECT_NEAR(r.h, e.h, 0.01f) << c.what << " " << w->name;
        }
    }
    // The group must reach C's place by working around its bottom-left pivot, not by rewriting the
    // pivot.
    EXPECT_EQ(last.rect.pivot, (Vec2{0, 0}));
}

// The padded 560 less the children's 50 + 80 + 30 and two gaps of 10 leaves 380. Each child gets
// an equal third whatever its own size, so B starts at 700 + 50 + third + 10.
constexpr float third = 380.0f / 3;  // free height shared out by an expanding vertical group

// Lower right: the stack is 180 tall, so it starts at 700 + 560 - 180 = 1080, and A's x is 710 -
// 100 = 610. Middle centre: the row is 380 wide in a box of 350, so the excess of 30 is split and
// A starts at 360 - 15 = 345. Grids ignore the children's own sizes: two columns take 210, centred
// at 360 + 70 = 430, and the third child keeps to the left column. Flexible fits three columns, as
// 320 is within 350 and a fourth would need 430.
INSTANTIATE_TEST_SUITE_P(
    UiLayoutGroup, LayoutGroups,
    ::
        testing::Values(GroupCase{"vertical upper left",
                                  Group(LayoutKind::Vertical, ChildAlignment::UpperLeft),
                                  {360, 700, 100, 50},
                                  {360, 760, 200, 80},
                                  {360, 850, 60, 30}},
                        GroupCase{"vertical upper centre",
                                  Group(LayoutKind::Vertical, ChildAlignment::UpperCenter),
                                  {485, 700, 100, 50},
                                  {435, 760, 200, 80},
                                  {505, 850, 60, 30}},
                        GroupCase{"vertical lower right",
                                  Group(LayoutKind::Vertical, ChildAlignment::LowerRight),
                                  {610, 1080, 100, 50},
                                  {510, 1140, 200, 80},
                                  {650, 1230, 60, 30}},
                        GroupCase{"vertical, children as wide as the group",
                                  Group(LayoutKind::Vertical, ChildAlignment::UpperCenter, true),
                                  {360, 700, 350, 50},
                                  {360, 760, 350, 80},
                                  {360, 850, 350, 30}},
                        GroupCase{"vertical, free height shared out",
                                  Group(LayoutKind::Vertical, ChildAlignment::LowerLeft, false, true),
                                  {360, 700, 100, 50 + third},
                                  {360, 760 + third, 200, 80 + third},
                                  {360, 850 + 2 * third, 60, 30 + third}},
                        GroupCase{"horizontal upper left",
                                  Group(LayoutKind::Horizontal, ChildAlignment::UpperLeft),
                                  {360, 700, 100, 50},
                                  {470, 700, 200, 80},
                                  {680, 700, 60, 30}},
                        GroupCase{"horizontal middle centre (wider than the box)",
                                  Group(LayoutKind::Horizontal, ChildAlignment::MiddleCenter),
                                  {345, 955, 100, 50},
                                  {455, 940, 200, 80},
                                  {665, 965, 60, 30}},
                        GroupCase{"horizontal, children as tall as the group",
                                  Group(LayoutKind::Horizontal, ChildAlignment::UpperLeft, false, true),
                                  {360, 700, 100, 560},
                                  {470, 700, 200, 560},
                                  {680, 700, 60, 560}},
                        GroupCase{"grid of two columns",
                                  Grid(GridConstraint::FixedColumnCount),
                                  {360, 700, 100, 50},
                                  {470, 700, 100, 50},
                                  {360, 755, 100, 50}},
                        GroupCase{"grid of two columns, centred",
                                  Grid(GridConstraint::FixedColumnCount, ChildAlignment::UpperCenter),
                                  {430, 700, 100, 50},
                                  {540, 700, 100, 50},
                                  {430, 755, 100, 50}},
                        GroupCase{"flexible grid: as many columns as fit",
                                  Grid(GridConstraint::Flexible),
                                  {360, 700, 100, 50},
                                  {470, 700, 100, 50},
                                  {580, 700, 100, 50}},
                        GroupCase{
                            "grid of one row",
                            [] {
                                LayoutGroup g = Grid(GridConstraint::FixedRowCount);
                                // One row for three children means three columns, so the result
                                // matches the flexible grid although the count comes from the
                                // other axis.
                                g.constraintCount = 1;
                                return g;
                            }(),
                            {360, 700, 100, 50},
                            {470, 700, 100, 50},
                            {580, 700, 100, 50}}));

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.what;
}

TEST(UiLayoutGroup, RowsSlideAlongXWhileAVerticalGroupStacksThem) {
    Log log;
    Canvas canvas(log);
    Widget& list = test::Box(test::Page(canvas, "Page"), "List", {0, 0}, {400, 600});
    LayoutGroup& group = list.AddLayoutGroup();
    // Kind, alignment and spacing stay at their defaults, which here give a gapless vertical stack
    // from the upper left: x starts at 340 + 20 = 360 and Row's y is 660 + 50 = 710.
    group.padding = {20, 0, 0, 0};
    Widget& first = test::Box(list, "First", {0, 0}, {100, 50});
    Widget& row = test::Box(list, "Row", {-500, 0}, {100, 50});
    canvas.Layout();
    EXPECT_NEAR(row.screenRect().x, 360 - 500, 0.01f) << "the row's own x moves it off the aligned place";
    EXPECT_NEAR(row.screenRect().y, 710, 0.01f);
    EXPECT_EQ(row.rect.anchoredPosition.x, -500) << "the group never writes the axis it does not stack";

    row.rect.anchoredPosition.x = 216;  // where a slide-in tween ends
    // The next layout must discard this value: Row stays at 710 because its y comes from the stack
    // alone.
    row.rect.anchoredPosition.y = 999;  // the stacking axis belongs to the group
    canvas.Layout();
    EXPECT_NEAR(row.screenRect().x, 360 + 216, 0.01f);
    EXPECT_NEAR(row.screenRect().y, 710, 0.01f);

    first.SetActive(false);
    canvas.Layout();
    EXPECT_NEAR(row.screenRect().y, 660, 0.01f) << "hiding a row closes the gap";

    // Leaving the group drops the group's offset.
    Widget& page = *canvas.Find("Page");
    // DetachChild hands over ownership and AddChild takes it, so the widget itself moves and the
    // row reference stays usable.
    page.AddChild(list.DetachChild(&row));
    row.rect.anchorMin = row.rect.anchorMax = row.rect.pivot = {0.5f, 0.5f};
    row.rect.anchoredPosition = {0, 0};
    canvas.Layout();
    // Centred on the 1080-wide page, a 100-wide row starts at 540 - 50 = 490; any leftover group
    // offset would shift it.
    EXPECT_NEAR(row.screenRect().x, 490, 0.01f);
}

// A scroll view whose content has a vertical group and a vertical fitter: the content is as tall as
// its rows, so the list scrolls exactly to its last row.
TEST(UiLayoutGroup, FitterGrowsScrollContentWithItsRows) {
    Log log;
    Canvas canvas(log);
    Widget& view = test::Box(test::Page(canvas, "Page"), "Table", {0, 0}, {600, 585});
    view.AddMask();
    view.AddScrollView().content = "Content";
    Widget& content = view.AddChild("Content");
    // Anchored along the view's top edge with a top pivot, the content takes the view's width and
    // grows downwards as the fitter makes it taller. Its own height starts at zero, so the final
    // height can come only from the rows.
    content.rect.anchorMin = {0, 1};
    content.rect.anchorMax = {1, 1};
    content.rect.pivot = {0.5f, 1};
    content.rect.sizeDelta = {0, 0};
    LayoutGroup& group = content.AddLayoutGroup();
    group.padding = {0, 0, 5, 5};
    group.childForceExpandWidth = true;
    content.AddSizeFitter().vertical = FitMode::PreferredSize;
    // A template kept outside the tree; only its clones are laid out. Its width is zero because
    // childForceExpandWidth supplies the 600 checked below.
    Widget row("Row");
    row.rect.sizeDelta = {0, 65};
    row.AddImage();
    for (int i = 0; i < 16; ++i) content.AddChild(row.Clone());
    canvas.Layout();
    // Sixteen rows give 1040, and the top and bottom padding of 5 each make it 1050, which is 465
    // more than the view shows.
    EXPECT_NEAR(content.size().y, 16 * 65 + 10, 0.01f);
    EXPECT_NEAR(content.GetChild(15)->size().x, 600, 0.01f);

    // Zero is the bottom end of the scroll range. The position is applied by the layout that
    // follows, so the rectangle is read after it.
    view.scrollView()->SetVerticalNormalizedPosition(0);
    canvas.Layout();
    const UiRect last = content.GetChild(15)->screenRect();
    EXPECT_NEAR(last.y + last.h + 5, view.screenRect().y + view.screenRect().h, 0.01f)
        << "scrolled to the bottom, the last row ends at the view's bottom less the padding";

    // The hidden row must give up its 65 while the new one adds 100, so the content becomes 975 +
    // 100 + 10 = 1085 tall. This shows that the fitter measures again on every layout.
    content.GetChild(15)->SetActive(false);
    content.AddChild(row.Clone())->rect.sizeDelta.y = 100;
    canvas.Layout();
    EXPECT_NEAR(content.size().y, 15 * 65 + 100 + 10, 0.01f);
}

// Label heights come from their wrapped text when the labels carry fitters (headless metrics:
// Latin advances half the size, lines 1.2 times the size).
TEST(UiLayoutGroup, WrappedLabelsWithFittersStackByTheirHeight) {
    Log log;
    Canvas canvas(log);
    Widget& list = test::Box(test::Page(canvas, "Page"), "Quests", {0, 0}, {120, 600});
    // Heights here depend on widths: the group first has to give each label 120 - 20 = 100, then
    // the text wraps, then the label's fitter sets its height, and only then can the list fit
    // itself around both. One Layout call must settle the whole chain.
    LayoutGroup& group = list.AddLayoutGroup();
    group.padding = {10, 10, 0, 0};
    group.childForceExpandWidth = true;
    list.AddSizeFitter().vertical = FitMode::PreferredSize;
    for (const char* words : {"aaaa bbbb cccc", "short"}) {
        Widget& label = list.AddChild("Label");
        Text& text = label.AddText();
        text.text = words;
        text.fontSize = 20;
        text.wrap = TextWrap::Word;
        label.AddSizeFitter().vertical = FitMode::PreferredSize;
    }
    canvas.Layout();
    // At size 20 each character advances 10. "aaaa bbbb" takes 90 and fits in 100, while all three
    // words would take 140, so the last one wraps. Each line is 20 * 1.2 = 24 tall.
    EXPECT_NEAR(list.GetChild(0)->size().y, 2 * 24, 0.01f) << "two lines in a 100-wide label";
    EXPECT_NEAR(list.GetChild(1)->size().y, 24, 0.01f);
    EXPECT_NEAR(list.GetChild(1)->screenRect().y, list.screenRect().y + 48, 0.01f);
    // The list's initial height of 600 gives way to its fitter: 48 + 24 = 72, with no vertical
    // padding or spacing.
    EXPECT_NEAR(list.size().y, 72, 0.01f);
}

}  // namespace
}  // namespace fr
