#pragma once
// The page's main loop, one browser animation frame per call: first the start-up loader (settings,
// the profile from local storage, the table-bundle download) drawn as the loading page, then the
// Game built inside one frame, then the game at a fixed 60 Hz with the finger from the touch
// screen. A page has one thread, so what the desktop runs on its loader thread runs here frame by
// frame.
#include <memory>
#include <optional>
#include <string>

#include "app/gfx/RenderFxHost.hpp"
#include "app/gfx/Renderer.hpp"
#include "app/window/CanvasPointer.hpp"
#include "app/window/FixedStepper.hpp"
#include "app/window/LoadingScreen.hpp"
#include "engine/core/Log.hpp"
#include "game/Game.hpp"
#include "ui/render/DrawList.hpp"
#include "web/platform/FetchHttpClient.hpp"
#include "web/platform/TouchInput.hpp"
#include "web/platform/WebGameOptions.hpp"

namespace fr {

class LoadingManager;
class Catalogue;
class BotPointer;
class Autoplay;

class WebApp {
  public:
    static constexpr const char* kCanvas = "#canvas";

    WebApp();
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Creates the WebGL 2 context and the renderer; false (with `error`) when the browser has none.
    bool Start(std::string& error);
    void Frame(double nowMs);
    // The page was hidden or shown (tab switch, screen off, closing): hidden saves the profile.
    void OnVisibility(bool visible);

    // What the tests of the page read: the phase, the loading bar, the race and the wallet.
    std::string ProbeJson() const;

  private:
    void FitCanvas();
    void LoadingFrame();
    void BuildGame();
    void GameFrame(double elapsedSeconds, double nowMs);

    PageQuery query_;
    int width_ = 0;  // canvas pixels
    int height_ = 0;
    std::unique_ptr<RenderFxHost> fx_;
    RenderFxHost* effects_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    TouchInput touch_;

    // The loading phase.
    struct Loading;
    std::unique_ptr<Loading> loading_;
    std::unique_ptr<LoadingScreen> loadingScreen_;
    float loadingBar_ = 0;
    bool bundleAccepted_ = false;  // the loader took a downloaded (or cached) table bundle

    // The playing phase. A demo run (?autoplay=1) rides with the bot, which answers the pages too;
    // the bot outlives the game, whose race holds it as its finger.
    std::unique_ptr<BotPointer> bot_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<Autoplay> autoplay_;
    ManualPointer* finger_ = nullptr;
    std::unique_ptr<CanvasPointer> canvasPointer_;
    DrawList widgets_;
    FixedStepper stepper_;
    double startMs_ = 0;
    double lastMs_ = 0;
    double firstLoadingFrameMs_ = -1;
    double firstGameFrameMs_ = -1;
    double buildGameMs_ = -1;
    long gameFrames_ = 0;
    bool visible_ = true;
};

}  // namespace fr
