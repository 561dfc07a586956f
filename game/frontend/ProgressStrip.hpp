#pragma once
// A progress strip (a quest row's "3/5"): the "Tips" label and the "cover" fill, scaled along x,
// green when the goal is reached and yellow before. Works on a copy of the "ProgressStrip" part or
// any widget with those two children; a missing child is skipped.
#include <string_view>

#include "engine/math/Color.hpp"

namespace fr {

class Widget;

class ProgressStrip {
  public:
    static constexpr Color kDoneColour{6.0f / 255.0f, 1.0f, 0.0f, 1.0f};
    static constexpr Color kGoingColour{1.0f, 198.0f / 255.0f, 0.0f, 1.0f};

    explicit ProgressStrip(Widget* strip);

    // "cur/max" with the fill at cur / max (kept within 0..1; a goal of 0 or less counts as reached).
    void UpdateData(int cur, int max);
    // A plain text instead of a count; the fill is emptied.
    void SetString(std::string_view text);

  private:
    void SetFill(float scaleX);

    Widget* tips_ = nullptr;
    Widget* cover_ = nullptr;
};

}  // namespace fr
