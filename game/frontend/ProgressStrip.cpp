/*
 * Shows a count as label text and as the x scale of a cover, using two children looked up once at
 * construction.
 */
#include "game/frontend/ProgressStrip.hpp"

#include <algorithm>
#include <string>

#include "ui/Widget.hpp"

namespace fr {

ProgressStrip::ProgressStrip(Widget* strip) {
    if (!strip) return;
    tips_ = strip->Find("Tips");
    cover_ = strip->Find("cover");
}

void ProgressStrip::UpdateData(int cur, int max) {
    if (tips_ && tips_->text()) tips_->text()->text = std::to_string(cur) + "/" + std::to_string(max);
    const bool reached = cur >= max;
    // 3 of 5 gives 0.6; 7 of 5 gives 1.4, clamped to 1 below. A max of 0 skips the division.
    const float ratio = max > 0 ? static_cast<float>(cur) / static_cast<float>(max) : (reached ? 1.0f : 0.0f);
    SetFill(std::clamp(ratio, 0.0f, 1.0f));
    if (cover_ && cover_->image()) cover_->image()->color = reached ? kDoneColour : kGoingColour;
}

void ProgressStrip::SetString(std::string_view text) {
    if (tips_ && tips_->text()) tips_->text()->text = std::string(text);
    SetFill(0.0f);
}

void ProgressStrip::SetFill(float scaleX) {
    if (cover_) cover_->rect.localScale.x = scaleX;
}

}  // namespace fr
