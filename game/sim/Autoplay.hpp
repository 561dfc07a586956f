#pragma once
// Answers the open pages each frame the way a player would: each page says which of its buttons a
// player presses now (the start button, the revive offer by `policy`, the plain settlement, collect,
// the tutorial's end). The simulator and the window's demo mode drive whole runs with it; a button
// is pressed only once it is fully shown and nothing modal (the transition mask) covers it.
#include "game/race/GameUI.hpp"

namespace fr {

class PageStack;

class Autoplay {
  public:
    Autoplay(PageStack& pages, RevivePolicy policy) : pages_(pages), policy(policy) {}

    // Once per frame after the Game's tick; true when it pressed a button.
    bool Update();
    int taps() const { return taps_; }

  private:
    PageStack& pages_;

  public:
    RevivePolicy policy;

  private:
    int taps_ = 0;
};

}  // namespace fr
