#pragma once
// The full-screen mask of the way back to the menu: it fades in over the end pages, the race is
// reset behind it, and it fades out over the menu. It takes the pointer while it shows.
#include <functional>

#include "engine/time/Owner.hpp"
#include "engine/time/Routine.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class OverMaskPage : public Page {
  public:
    static constexpr float kFade = 0.6f;

    // What happens behind the mask, in order.
    struct Steps {
        std::function<void()> atDark;     // the screen is black: close the race's pages, reset
        std::function<bool()> mayGoOn;    // held here (a page over the mask) until true
        std::function<void()> atFadeOut;  // the mask starts to fade: show the menu
        std::function<void()> atEnd;      // the mask is gone
    };

    explicit OverMaskPage(PageServices services);

    // Starts the transition; false (nothing done) while one runs.
    bool Run(Steps steps);
    bool running() const { return running_; }

  private:
    Routine Transition(Steps steps);

    Owner owner_;
    bool running_ = false;
};

}  // namespace fr
