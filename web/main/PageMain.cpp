// The game in a browser page: one WebApp driven by the browser's animation frames. The page's
// script calls the exported functions below for visibility changes and for its tests.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "web/platform/WebApp.hpp"

namespace {

std::unique_ptr<fr::WebApp> app;
std::string probe;

void OnAnimationFrame() {
    app->Frame(emscripten_get_now());
}

}  // namespace

extern "C" {

// The page went to the background (0) or came back (1).
EMSCRIPTEN_KEEPALIVE void fr_visibility(int visible) {
    if (app) app->OnVisibility(visible != 0);
}

// The app's state as JSON, for the page's tests; the text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* fr_probe() {
    probe = app ? app->ProbeJson() : "{}";
    return probe.c_str();
}

}  // extern "C"

int main() {
    app = std::make_unique<fr::WebApp>();
    std::string error;
    if (!app->Start(error)) {
        std::fprintf(stderr, "flipride: %s\n", error.c_str());
        EM_ASM(
            {
                if (Module.onStartFailed) Module.onStartFailed(UTF8ToString($0));
            },
            error.c_str());
        return 1;
    }
    // The browser's frame rate drives the loop; the game keeps its fixed 60 Hz inside.
    emscripten_set_main_loop(OnAnimationFrame, 0, false);
    return 0;
}
