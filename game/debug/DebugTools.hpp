#pragma once
// Puts the debug tools into a running Game when its debug settings switched them on: the cheat
// panel (registered as "GMUI", so the menu's GM button shows, while the profile's IsOpenGM also
// allows it), the overlay ("DebugInfo") and the frame-rate readout ("Fps_Count"), both opened at
// once over every page. With the tools off (no debug settings file, or CloseDebug) it adds nothing.
#include <functional>

namespace fr {

class Game;

class DebugTools {
  public:
    struct Hooks {
        // Completes the quest in slot 0..3 (the quest system); unset: the command does nothing.
        std::function<void(int slot)> completeQuest;
    };

    // Call once, after the main scene is built. True when the tools were added.
    static bool Register(Game& game, Hooks hooks = {});
};

}  // namespace fr
