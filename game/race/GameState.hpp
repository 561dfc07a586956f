#pragma once
// Where the current race stands. Between races it stays at `end` (after a finished race) or
// `pause` (after a race left at the revive offer) until the next start; only a fresh launch is
// `none`.
#include <cstdint>

namespace fr {

enum class GameState : int32_t {
    none = 0,     // no race has started since launch
    playing = 1,  // a race is running
    pause = 2,    // the player crashed; the race is frozen while the revive offer is open
    end = 3,      // the player crossed the finish line
};

}  // namespace fr
