/*
 * Shows the first race's hints by copying the rider's tutorial state onto widgets. OnBuild finds
 * the widgets and their rest positions; OnOpen and then each Update run Sway and Mirror. Data
 * flows one way, from the rider to the page.
 */
#include "game/frontend/UserGuidePage.hpp"

#include <cmath>
#include <string>

#include "game/riders/PlayerController.hpp"
#include "ui/Widget.hpp"

namespace fr {

UserGuidePage::UserGuidePage(PageServices services, PlayerController& player)
    : Page(services, "UserGuide"), player_(player) {}

void UserGuidePage::OnBuild() {
    for (int i = 0; i < kGuides; ++i) guide_[i] = Need("guide" + std::to_string(i + 1));
    hand_ = Need("guide1/hand");
    indicator_ = Need("guide2/indicator");
    bg_ = Need("bg");
    bar_ = Need("bar");
    progress_ = Need("bar/progress");
    // Sway adds its offset to this stored position rather than to the current one, so the hand
    // cannot drift.
    if (hand_) handX_ = hand_->rect.anchoredPosition.x;
    if (indicator_) indicatorX_ = indicator_->rect.anchoredPosition.x;
    // The rider steers through the hints: whatever the prefab says, nothing here takes a press.
    NoRaycasts(root());
}

void UserGuidePage::NoRaycasts(Widget& w) {
    w.blocksRaycasts = false;
    if (w.image()) w.image()->raycastTarget = false;
    if (w.text()) w.text()->raycastTarget = false;
    for (const auto& child : w.children()) NoRaycasts(*child);
}

void UserGuidePage::OnOpen() {
    cnt_ = 0.0f;
    Sway();
    Mirror();
}

void UserGuidePage::Update(float /*dt*/) {
    cnt_ += kPhaseStep;
    Sway();
    Mirror();
}

// At 0.05 per frame a full swing of the hand takes about 126 frames (2π / 0.05), and the
// indicator, at three times the phase, about 42.
void UserGuidePage::Sway() {
    if (hand_) hand_->rect.anchoredPosition.x = handX_ + std::sin(cnt_) * kHandSway;
    if (indicator_)
        indicator_->rect.anchoredPosition.x = indicatorX_ + std::sin(3.0f * cnt_) * kIndicatorSway;
}

void UserGuidePage::Mirror() {
    const PlayerController::TutorialOverlay& tut = player_.tut;
    for (int i = 0; i < kGuides; ++i) Show(guide_[i], tut.shown && tut.guide[static_cast<size_t>(i)]);
    Show(bg_, tut.shown && tut.bg);
    // The hold bar belongs to the hint that waits for the finger to let go.
    Show(bar_, tut.shown && tut.bar && tut.guide[2]);
    if (progress_ && progress_->image()) progress_->image()->fillAmount = tut.progress;
}

}  // namespace fr
