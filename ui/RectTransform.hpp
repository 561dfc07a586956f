#pragma once
// Where a widget sits inside its parent, in canvas units (the 1080x1920 reference space).
// Layout space is y-up with (0, 0) at the parent's bottom-left, so anchors, pivots and positions
// read like an anchored layout tool's: anchorMin (0, 0) is the bottom-left corner, (1, 1) the
// top-right. The canvas turns the result into screen pixels (origin top-left, y down).
//
// Rules: the anchors pick two points inside the parent rect; when they coincide the widget has
// the size `sizeDelta`, when they differ it stretches between them and `sizeDelta` is added to
// that span (negative insets it). `anchoredPosition` moves the pivot away from the anchor point
// that the pivot picks between the anchors. Scale and z rotation turn about the pivot and carry
// down to the children.
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec3 localScale{1.0f, 1.0f, 1.0f};  // x and y are used
    float rotation = 0.0f;              // degrees about z, counter-clockwise

    // Fills the parent exactly (a full-screen background or a page root).
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        anchoredPosition = {0, 0};
        sizeDelta = {0, 0};
    }
};

}  // namespace fr
