#include "app/cli/PlayCommand.hpp"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/cli/Commands.hpp"
#include "app/gfx/RenderFxHost.hpp"
#include "app/gfx/Renderer.hpp"
#include "app/platform/DesktopStartup.hpp"
#include "app/window/FixedStepper.hpp"
#include "app/window/FrameStats.hpp"
#include "app/window/Window.hpp"
#include "game/Game.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/input/BotPointer.hpp"

namespace fr {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;
constexpr float kBotSkill = 0.8f;

double Milliseconds(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Time since the kernel started this process (exec, loading and all), from /proc; negative when
// it cannot be read.
double MillisecondsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');  // the command name may hold spaces
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = -1.0;
    uptimeFile >> uptime;
    if (close == std::string::npos || uptime < 0) return -1.0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Fields after the name start at 3 (state); the start time is field 22.
    for (int i = 3; i < 22 && fields >> field;) ++i;
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1.0;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0) return -1.0;
    return (uptime - static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond)) * 1000.0;
}

std::string CheckSide(const char* what, int value) {
    if (value < kMinSide || value > kMaxSide)
        return std::string(what) + " must lie between " + std::to_string(kMinSide) + " and " +
               std::to_string(kMaxSide) + " pixels (got " + std::to_string(value) + ")";
    return {};
}

// ---------------------------------------------------------------------------------------------
// TEMPORARY until the start screen and the end screens exist: a race starts at once and, when
// it ends, is settled and restarted with the same steps the headless simulator takes (the
// player's part on the results page: plain settlement and the win bookkeeping, then back to the
// menu and straight into the next race).
class RaceLoop {
  public:
    RaceLoop(Game& game, BotPointer* bot) : game_(game), bot_(bot) {
        if (game_.clock().frameCount() == 0) game_.Tick();  // derives the flight values
        auto scene = std::make_unique<RaceScene>(RaceScene::ContextOf(game_, bot_), game_.prefs());
        scene_ = scene.get();
        game_.AttachRace(std::move(scene));
        scene_->Start();
        if (bot_) bot_->Attach(scene_->context());
        WireHooks();
        scene_->StartRace();
    }

    // One 60 Hz frame of the whole game; a race that has ended is settled and the next one begun.
    void Step() {
        game_.Tick();
        if (ending_ != Ending::none) Restart();
    }

    // The race outlives this loop (the Game owns it): it must not call back into it.
    ~RaceLoop() { UnwireHooks(); }
    RaceLoop(const RaceLoop&) = delete;
    RaceLoop& operator=(const RaceLoop&) = delete;

    RaceScene& scene() { return *scene_; }

  private:
    enum class Ending { none, results, rewardLevel, tutorial, left };

    void WireHooks() {
        GameManager& gm = scene_->gameManager();
        gm.hooks.showResultUI = [this] { End(Ending::results); };
        gm.hooks.showRateUI = [this] { End(Ending::results); };  // rated later, then the results
        gm.hooks.showTutorialEnd = [this] { End(Ending::tutorial); };
        gm.hooks.showLuckyBox = [this] { End(Ending::rewardLevel); };
        gm.hooks.showRewardLevelEnd = [this] { End(Ending::rewardLevel); };
        GameUI& ui = scene_->ui();
        ui.revivePolicy = RevivePolicy::Accept;
        ui.rewardedVideo = [](std::string_view, std::function<void(bool)> done) { done(true); };
        ui.waitingReturn = [this] { End(Ending::left); };
    }

    void UnwireHooks() {
        GameManager& gm = scene_->gameManager();
        gm.hooks.showResultUI = gm.hooks.showRateUI = gm.hooks.showTutorialEnd = nullptr;
        gm.hooks.showLuckyBox = gm.hooks.showRewardLevelEnd = nullptr;
        scene_->ui().waitingReturn = nullptr;
    }

    void End(Ending ending) { ending_ = ending; }

    void Restart() {
        GameData& data = game_.data();
        GameManager& gm = scene_->gameManager();
        GameUI& ui = scene_->ui();
        const bool rewardLevel = ending_ == Ending::rewardLevel;
        if (ending_ == Ending::tutorial) {
            data.isNoviceGuide = 0;  // the coins were paid at the finish
        } else if (ending_ != Ending::left) {
            if (!rewardLevel) {
                if (data.IsFirstResult == 0) data.IsFirstResult = 1;
                data.IsOpenFreeTryReward += 1;
                gm.CompeRecord.isCompleted = true;
                gm.CompeRecord.playerRank = gm.PlayerRank;
            }
            if (ui.coinsAdditions > 0)
                data.coins = std::max(0, data.coins + (gm.useDoubleCoin ? 2 : 1) * ui.coinsAdditions);
            if (ui.diamondCollect > 0) data.Diamond = std::max(0, data.Diamond + ui.diamondCollect);
            if (rewardLevel) gm.PlayerRank = 1;  // the reward level always counts as a win
            CountWin();
        }
        gm.useDoubleCoin = false;
        gm.StopFpsReport();
        game_.events().CompleteGame.Raise(gm.CompeRecord);
        gm.ResetGame();
        ui.InitData();
        gm.checkAI();
        gm.IsMainPageOpened = true;
        game_.events().UIReturnToMain.Raise();
        ending_ = Ending::none;
        scene_->StartRace();
    }

    void CountWin() {
        GameData& data = game_.data();
        if (scene_->gameManager().PlayerRank >= 4) return;
        data.CurrentMapWinCount += 1;
        data.setCurrentMapWinCount();
        if (scene_->levelManager().isRewardLevel()) return;
        const StageEntity* stage = data.GetStageById(data.CurrentStageLevel);
        if (stage && data.CurrentMapWinCount >= stage->mapWinCount) {
            data.CurrentMapWinCount = 0;
            data.CurrentStageLevel += 1;
            data.setCurrentStageLevel();
            data.setCurrentMapWinCount();
        }
    }

    Game& game_;
    BotPointer* bot_;
    RaceScene* scene_ = nullptr;  // owned by the Game
    Ending ending_ = Ending::none;
};

// TEMPORARY until the race camera exists: keeps the camera behind and above the player, and
// steps aside for good the moment anything else moves the camera.
class FollowCamera {
  public:
    void Update(Camera& camera, const PlayerController& player) {
        if (retired_) return;
        if (placed_ && (camera.position != lastPosition_ || !(camera.rotation == lastRotation_))) {
            retired_ = true;
            return;
        }
        const Vec3 p{player.GetPositionX(), player.GetPositionY(), player.GetPositionZ()};
        const Vec3 want{p.x * 0.7f, p.y + 3.4f, p.z - 6.5f};
        // Follow y softly so jumps do not shake the whole picture.
        smoothY_ = placed_ ? smoothY_ + (want.y - smoothY_) * 0.12f : want.y;
        camera.position = {want.x, smoothY_, want.z};
        camera.LookAt({p.x * 0.85f, smoothY_ - 2.2f, p.z + 9.0f});
        lastPosition_ = camera.position;
        lastRotation_ = camera.rotation;
        placed_ = true;
    }

  private:
    bool placed_ = false, retired_ = false;
    float smoothY_ = 0.0f;
    Vec3 lastPosition_;
    Quat lastRotation_;
};
// ---------------------------------------------------------------------------------------------

bool SaveScreenshot(const std::string& path, int width, int height) {
    std::string error;
    if (ImageCapture::WritePng(Renderer::Capture(width, height), path, error)) return true;
    std::cerr << "flipride: --screenshot " << path << ": " << error << "\n";
    return false;
}

}  // namespace

WindowSize ResolveWindowSize(const PlayArgs& args) {
    WindowSize size;
    if (args.size) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        if (std::sscanf(args.size->c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) {
            size.error = "--size: expected WIDTHxHEIGHT such as 540x960 (got \"" + *args.size + "\")";
            return size;
        }
        size.width = w;
        size.height = h;
    }
    if (args.width) size.width = *args.width;
    if (args.height) size.height = *args.height;
    if (std::string e = CheckSide("the window width", size.width); !e.empty()) size.error = e;
    if (std::string e = CheckSide("the window height", size.height); !e.empty()) size.error = e;
    return size;
}

int RunPlayCommand(const PlayArgs& args, const CommonOptions& common) {
    const WindowSize size = ResolveWindowSize(args);
    if (!size.error.empty()) {
        std::cerr << "flipride: " << size.error << "\n";
        return 2;
    }
    if (args.frames && *args.frames < 1) {
        std::cerr << "flipride: --frames must be at least 1 (got " << *args.frames << ")\n";
        return 2;
    }

    // The loading scene (settings, store, table bundle) runs beside the window's start-up: it
    // mostly waits on its frame pacing and the network, the window mostly on the GL driver.
    std::future<GameOptions> loading = std::async(std::launch::async, [&common] { return StartUp(common); });

    Window window;
    std::string error;
    WindowOptions windowOptions;
    windowOptions.width = size.width;
    windowOptions.height = size.height;
    windowOptions.vsync = !args.noVsync;
    if (!window.Open(windowOptions, error)) {
        loading.get();  // let go of the store before the headless race opens it again
        std::cout << "flipride: no display to open a window on (" << error
                  << "); riding a headless race instead" << std::endl;
        Play(common);
        return 0;
    }
    auto fx = std::make_unique<RenderFxHost>();
    RenderFxHost* effects = fx.get();
    Renderer renderer(effects);
    if (!renderer.Init(error)) {
        loading.get();
        std::cerr << "flipride: the renderer could not start: " << error << "\n";
        return 1;
    }
    renderer.WarmUp(window.framebufferWidth(), window.framebufferHeight());

    GameOptions options = loading.get();
    options.fx = std::move(fx);
    auto mouse = std::make_unique<ManualPointer>();
    ManualPointer* finger = mouse.get();
    options.pointer = std::move(mouse);
    Game game(std::move(options));

    window.AttachPointer(finger);
    window.SetCallbacks({[&game](bool focused) { game.OnApplicationFocus(focused); }, nullptr, nullptr});

    std::unique_ptr<BotPointer> bot =
        args.autoplay ? std::make_unique<BotPointer>(game.random(), kBotSkill) : nullptr;
    RaceLoop race(game, bot.get());
    FollowCamera follow;
    FixedStepper stepper;
    FrameStats stats;

    const auto start = SteadyClock::now();
    auto last = start;
    auto lastShown = start;
    bool wiped = false;
    bool captured = false;
    bool screenshotFailed = false;
    for (int frame = 0; !window.ShouldClose() && !game.QuitRequested(); ++frame) {
        window.PollEvents();
        if (window.WipeKeysHeld() && !wiped) {
            wiped = true;
            game.data().OnDeleteAll();
            continue;
        }
        const auto now = SteadyClock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        // The first frame shows the game already running.
        const int steps = frame == 0 ? 1 : stepper.Advance(elapsed);
        for (int i = 0; i < steps; ++i) race.Step();
        follow.Update(game.camera(), race.scene().player());

        FrameInput input;
        input.scene = &game.sceneRoot();
        input.camera = &game.camera();
        input.environment = &game.environment();
        const PlayerController& player = race.scene().player();
        input.focus = {player.GetPositionX(), player.GetPositionY(), player.GetPositionZ()};
        input.seconds = static_cast<float>(elapsed);
        input.time = static_cast<float>(std::chrono::duration<double>(now - start).count());
        input.width = window.framebufferWidth();
        input.height = window.framebufferHeight();
        renderer.DrawFrame(input);

        const bool lastFrame = args.frames && frame + 1 >= *args.frames;
        if (lastFrame && args.screenshot) {
            captured = true;
            screenshotFailed = !SaveScreenshot(*args.screenshot, input.width, input.height);
        }
        window.SwapBuffers();
        const auto shown = SteadyClock::now();
        if (frame == 0)
            stats.SetStartup(MillisecondsSinceProcessStart());
        else
            stats.AddFrame(Milliseconds(shown - lastShown), renderer.drawCalls());
        lastShown = shown;
        if (lastFrame) break;
    }
    if (args.screenshot && !captured) {
        // Closed by hand: draw the last state once more and keep it.
        FrameInput input;
        input.scene = &game.sceneRoot();
        input.camera = &game.camera();
        input.environment = &game.environment();
        input.width = window.framebufferWidth();
        input.height = window.framebufferHeight();
        renderer.DrawFrame(input);
        screenshotFailed = !SaveScreenshot(*args.screenshot, input.width, input.height);
    }
    // Leaving the game is losing focus for good: the profile is saved.
    game.OnApplicationFocus(false);
    if (args.stats) std::cout << stats.ToJson(FrameStats::PeakResidentMb()).dump() << std::endl;
    return screenshotFailed ? 1 : 0;
}

}  // namespace fr
