#pragma once
// Answers the visible pages each frame the way a player would, by tapping their buttons: the
// start button, the revive offer (by `policy`), the plain settlement on the results page, collect
// on the reward-level panel, and the tutorial end panel. The simulator and the window's demo mode
// drive whole runs with it; a button is pressed only once it is fully shown (scaled in, interactive)
// and no transition mask covers the screen.
#include <string_view>

#include "game/race/GameUI.hpp"

namespace fr {

class Canvas;

class Autoplay {
  public:
    Autoplay(Canvas& canvas, RevivePolicy policy) : canvas_(canvas), policy(policy) {}

    // Once per frame after the Game's tick; true when it pressed a button.
    bool Update();
    int taps() const { return taps_; }

  private:
    bool Ready(std::string_view path) const;
    bool Press(std::string_view path);
    bool AnswerRevive();

    Canvas& canvas_;

  public:
    RevivePolicy policy;

  private:
    bool triedVideo_ = false;
    int taps_ = 0;
};

}  // namespace fr
