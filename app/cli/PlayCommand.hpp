#pragma once
// `flipride` (no command): opens the window and plays. `--autoplay` lets the bot ride;
// `--frames`, `--screenshot` and `--stats` make a run measurable and checkable. Without a display
// the game says so and rides one headless race instead.
#include <optional>
#include <string>

#include "app/cli/CommonOptions.hpp"

namespace fr {

struct PlayArgs {
    bool autoplay = false;
    bool noVsync = false;
    std::optional<int> frames;              // quit after this many game frames (60 Hz ticks)
    std::optional<std::string> screenshot;  // PNG of the last frame
    bool stats = false;                     // one JSON line of timings at exit
    std::optional<int> width;
    std::optional<int> height;
    std::optional<std::string> size;  // "WxH"
    // Quit 2.5 s (of game time) after this page first shows: a screenshot of it, for checks.
    std::optional<std::string> quitOnPage;
    // Quit a moment after the player first knocks a rider down: a screenshot of the sparks.
    bool quitOnKnockout = false;
    // "low", "middle" or "high" instead of the level this machine rates.
    std::optional<std::string> graphicsLevel;
};

// Window size from --size or --width/--height (540x960 by default); an error text when unusable.
struct WindowSize {
    int width = 540;
    int height = 960;
    std::string error;
};
WindowSize ResolveWindowSize(const PlayArgs& args);

// Returns the exit code: 0 played (or the headless fallback ran), 1 the renderer failed or the
// screenshot could not be written, 2 bad arguments.
int RunPlayCommand(const PlayArgs& args, const CommonOptions& common);

}  // namespace fr
