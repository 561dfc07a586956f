#pragma once
// Places a widget's active children one after another (vertical, horizontal) or in cells (grid),
// inside the widget's rect less its padding. The first child sits at the top (vertical), at the
// left (horizontal) or in the top-left cell (grid); inactive children are skipped.
//
// Which fields of a child's rect the group owns:
// - along the stacking axis (y for vertical, x for horizontal, both for grid) the group writes the
//   child's anchors, anchoredPosition and size; a tween there fights the layout, so animate a
//   widget nested inside the child instead.
// - across it the group places the child by an offset of its own and leaves the child's
//   anchoredPosition alone, so rows can slide in along x while a vertical group stacks them. Only
//   when told to expand across (childForceExpandWidth for a vertical group) does it set that size.
//   A child stretched across by its own anchors keeps them.
// The child's pivot is kept (scale pops still turn about it). Sizes along the stacking axis are
// the children's own (sizeDelta), or their preferred size when they carry a ContentSizeFitter.
#include <cstdint>

#include "engine/math/Vec2.hpp"

namespace fr {

enum class LayoutKind : uint8_t { Vertical, Horizontal, Grid };

// Where the block of children sits when it is smaller than the padded rect.
enum class ChildAlignment : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Grids: columns from the width (flexible), or a fixed number of columns or rows.
enum class GridConstraint : uint8_t { Flexible, FixedColumnCount, FixedRowCount };

struct UiPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup {
  public:
    LayoutKind kind = LayoutKind::Vertical;
    UiPadding padding;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    // Vertical and horizontal groups: gap between neighbours along the stacking axis.
    float spacing = 0;
    // Vertical: children as wide as the padded rect. Horizontal: the free width is shared out.
    bool childForceExpandWidth = false;
    // Horizontal: children as tall as the padded rect. Vertical: the free height is shared out.
    bool childForceExpandHeight = false;

    // Grids: every child gets cellSize; cells are cellSpacing apart and filled row by row.
    Vec2 cellSize{100, 100};
    Vec2 cellSpacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;  // columns or rows for the fixed constraints (at least 1)

    // 0 left, 0.5 centre, 1 right.
    float AlignX() const { return static_cast<float>(static_cast<int>(childAlignment) % 3) * 0.5f; }
    // 0 upper, 0.5 middle, 1 lower (measured down from the top).
    float AlignY() const { return static_cast<float>(static_cast<int>(childAlignment) / 3) * 0.5f; }
};

}  // namespace fr
