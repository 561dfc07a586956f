#pragma once
// The shop's tutorial after the tutorial race, as steps without widgets: guide 1 sends the player to
// the rider tab, guide 2 waits until the rider list has been swiped on, guide 3 closes the tutorial.
// Ending it marks the profile's tutorial as done ("isNoviceGuide" = 0, saved at once) and reports
// "setSkinTestOver". A quit before the end leaves the mark at 1, and the next start plays the whole
// tutorial again from the race.
#include <functional>

namespace fr {

class FEventSDK;
class GameData;

class ShopTutorial {
  public:
    enum class Step { Off, Guide1, Guide2, Guide3 };

    // The hand's sway: an angle grows by this much every frame and the hand moves by kSway × sin.
    static constexpr float kSwayStep = 0.05f;
    static constexpr float kSway = 270.0f;

    ShopTutorial(GameData& data, FEventSDK& analytics);

    // Shows guide 1; false (nothing shown) when the profile's tutorial is not running.
    bool Start();
    Step step() const { return step_; }
    bool active() const { return step_ != Step::Off; }

    // A tap on the shown guide. Guide 2 takes it only once the rider list shows page `neededPage`
    // (the list's third page, or its last when it has fewer): `riderPage` is the page it shows.
    // True when the tutorial moved on.
    bool Tap(int riderPage = 0, int neededPage = 0);

    // One frame of the hand's sway; returns its offset from its start x.
    float SwayFrame();

    // Runs when guide 3 is tapped, after the profile is marked.
    std::function<void()> onOver;

  private:
    void Finish();

    GameData& data_;
    FEventSDK& analytics_;
    Step step_ = Step::Off;
    float angle_ = 0;
};

}  // namespace fr
