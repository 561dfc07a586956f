#pragma once
// The hints of the first race ("UserGuide"): which step's hint shows, the dim backdrop and the hold
// bar are the rider's tutorial state (`PlayerController::tut`), mirrored onto the widgets every
// frame; the page only adds the swaying hand and the bobbing indicator. It never takes the finger:
// no widget of it is a raycast target, so the rider steers through it.
#include "game/frontend/Page.hpp"

namespace fr {

class PlayerController;

class UserGuidePage : public Page {
  public:
    static constexpr int kGuides = 4;
    // Sway of the hand and the indicator around their rest positions, canvas units.
    static constexpr float kHandSway = 270.0f;
    static constexpr float kIndicatorSway = 40.0f;
    // The sway phase advances by this much each frame (per frame, not per second).
    static constexpr float kPhaseStep = 0.05f;

    UserGuidePage(PageServices services, PlayerController& player);

    void OnOpen() override;
    void Update(float dt) override;

    // Copies the rider's tutorial state onto the widgets (Update does it every frame).
    void Mirror();
    float phase() const { return cnt_; }

  protected:
    void OnBuild() override;

  private:
    void Sway();
    static void NoRaycasts(Widget& w);

    PlayerController& player_;
    Widget* guide_[kGuides] = {};
    Widget* hand_ = nullptr;
    Widget* indicator_ = nullptr;
    Widget* bg_ = nullptr;
    Widget* bar_ = nullptr;
    Widget* progress_ = nullptr;
    float handX_ = 0.0f;  // rest positions, read from the prefab
    float indicatorX_ = 0.0f;
    float cnt_ = 0.0f;
};

}  // namespace fr
