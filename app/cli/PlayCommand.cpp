#include "app/cli/PlayCommand.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "app/audio/OpenAlAudioHost.hpp"
#include "app/cli/Commands.hpp"
#include "app/gfx/GlFrameGrabber.hpp"
#include "app/gfx/RenderFxHost.hpp"
#include "app/gfx/Renderer.hpp"
#include "app/platform/DataFolder.hpp"
#include "app/platform/DesktopGame.hpp"
#include "app/platform/DesktopStartup.hpp"
#include "app/platform/ProcessClock.hpp"
#include "app/services/DesktopAdHost.hpp"
#include "app/window/CanvasPointer.hpp"
#include "app/window/FixedStepper.hpp"
#include "app/window/FrameStats.hpp"
#include "app/window/LoadingScreen.hpp"
#include "app/window/VideoOverlay.hpp"
#include "app/window/Window.hpp"
#include "game/Game.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/device/FSystemSetting.hpp"
#include "game/frontend/Page.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/input/BotPointer.hpp"
#include "game/sim/Autoplay.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"
#include "ui/text/Utf8.hpp"

namespace fr {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;
constexpr float kBotSkill = 0.8f;
// How long a page watched by --quit-on-page gets to play its slide-ins before the picture.
constexpr int kPageSettleFrames = 150;
// How long --quit-on-knockout waits after the blow: the sparks are out and the rider is falling.
constexpr int kKnockoutSettleFrames = 8;

double Milliseconds(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string CheckSide(const char* what, int value) {
    if (value < kMinSide || value > kMaxSide)
        return std::string(what) + " must lie between " + std::to_string(kMinSide) + " and " +
               std::to_string(kMaxSide) + " pixels (got " + std::to_string(value) + ")";
    return {};
}

// "WIDTHxHEIGHT" with both sides whole numbers that fit an int; a side too large for one is
// refused rather than wrapped.
std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
    const auto cut = text.find_first_of("xX");
    if (cut == std::string_view::npos) return std::nullopt;
    auto side = [](std::string_view part) -> std::optional<int> {
        int value = 0;
        const char* end = part.data() + part.size();
        auto [ptr, ec] = std::from_chars(part.data(), end, value);
        if (part.empty() || ec != std::errc() || ptr != end) return std::nullopt;
        return value;
    };
    const auto w = side(text.substr(0, cut));
    const auto h = side(text.substr(cut + 1));
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

bool PageShows(Game& game, const std::string& name) {
    const Widget* page = game.canvas().Find(name);
    return page && page->activeInHierarchy();
}

// Riders the player has knocked down in the race on now (0 between races).
int PlayerKnockouts(Game& game) {
    RaceScene* race = game.race();
    return race ? race->gameManager().CompeRecord.killAmount : 0;
}

// The open pages' names, for --stats to say what its slowest frames showed.
const std::string& ShownContent(Game& game, std::string& out) {
    out.clear();
    for (const Page* page : game.pageStack().openPages()) {
        if (!out.empty()) out += ',';
        out += page->name();
    }
    return out;
}

bool SaveScreenshot(const std::string& path, int width, int height) {
    std::string error;
    if (ImageCapture::WritePng(Renderer::Capture(width, height), path, error)) return true;
    std::cerr << "flipride: --screenshot " << path << ": " << error << "\n";
    return false;
}

// The game as the loading thread builds it, ready for its first frame: the main scene with the
// mouse (or, in a demo run, the bot) as the finger.
struct PlaySession {
    std::unique_ptr<BotPointer> bot;  // before the game: the race holds it as its finger until the end
    std::unique_ptr<Game> game;
    ManualPointer* finger = nullptr;  // the mouse, owned by the game
};

// The --graphics-level name as the level's index.
std::optional<int> LevelIndex(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    if (*name == "low") return static_cast<int>(EGraphicLevel::LOW);
    if (*name == "middle") return static_cast<int>(EGraphicLevel::MIDDLE);
    return static_cast<int>(EGraphicLevel::HIGH);
}

PlaySession BuildSession(GameOptions options, bool autoplay) {
    PlaySession session;
    auto mouse = std::make_unique<ManualPointer>();
    session.finger = mouse.get();
    options.pointer = std::move(mouse);
    options.loadUiFont = true;
    options.openAudio = [](Log& log) -> std::unique_ptr<AudioHost> {
        return std::make_unique<OpenAlAudioHost>(log);
    };
    session.game = std::make_unique<Game>(std::move(options));
    Game& game = *session.game;
    game.audio().SetSoundEnabled(game.data().SoundSwitch == 1);
    game.audio().SetMusicEnabled(game.data().MusicSwitch == 1);
    if (autoplay) session.bot = std::make_unique<BotPointer>(game.random(), kBotSkill);
    game.Tick();  // the first frame derives the flight values
    RaceScene& scene =
        game.BuildMainScene(session.bot ? static_cast<PointerSource*>(session.bot.get()) : session.finger);
    if (session.bot) session.bot->Attach(scene.context());
    return session;
}

// The scene look this machine's graphics level starts with: its render scale, and whether it
// draws shadows (only the high level does).
RenderEnvironment LevelLookFor(const DeviceFacts& facts, std::optional<int> forced) {
    Log quiet;  // the game's own rating reports what it finds
    quiet.SetEchoEnabled(false);
    RenderEnvironment environment;
    FSystemSetting level(facts, environment, quiet);
    level.Init();
    if (forced) level.Force(static_cast<EGraphicLevel>(*forced));
    return environment;
}

// One frame of the loader's page.
void DrawLoadingFrame(Window& window, Renderer& renderer, LoadingScreen& screen) {
    window.PollEvents();
    FrameInput input;
    input.width = window.framebufferWidth();
    input.height = window.framebufferHeight();
    input.widgets = &screen.Build(input.width, input.height);
    renderer.DrawFrame(input);
    window.SwapBuffers();
}

// Draws the loader's page until the loading scene is done (or the window is closed).
void ShowLoadingPage(Window& window, Renderer& renderer, LoadingScreen& screen,
                     std::future<PlaySession>& loading) {
    while (loading.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        DrawLoadingFrame(window, renderer, screen);
        if (window.ShouldClose()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
}

// The scene as the race camera sees it this frame.
FrameInput SceneInput(Game& game, const Window& window) {
    FrameInput input;
    input.scene = &game.sceneRoot();
    input.camera = &game.camera();
    input.environment = &game.environment();
    if (RaceScene* race = game.race()) {
        const PlayerController& player = race->player();
        input.focus = {player.GetPositionX(), player.GetPositionY(), player.GetPositionZ()};
    }
    input.width = window.framebufferWidth();
    input.height = window.framebufferHeight();
    input.images = &game.images();
    return input;
}

}  // namespace

WindowSize ResolveWindowSize(const PlayArgs& args) {
    WindowSize size;
    if (args.size) {
        const auto parsed = ParseSize(*args.size);
        if (!parsed) {
            size.error =
                "--size: expected WIDTHxHEIGHT such as 540x960 (got \"" + args.size->substr(0, 40) + "\")";
            return size;
        }
        size.width = parsed->first;
        size.height = parsed->second;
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
    if (args.quitOnPage) {
        // A page that does not exist never shows, and the run would never quit on it.
        const auto pages = ResolveAssetsFolder(common.assetsDir, common.argv0) / "ui" / "pages";
        std::error_code error;
        if (!std::filesystem::is_regular_file(pages / (*args.quitOnPage + ".json"), error)) {
            std::cerr << "flipride: --quit-on-page: no page \"" << args.quitOnPage->substr(0, 40) << "\" in "
                      << pages.string() << "\n";
            return 2;
        }
    }

    // The loading scene (settings, store, table bundle) and the building of the game run beside
    // the window's start-up: they mostly wait on the loader's frame pacing and the disk, the window
    // mostly on the GL driver. The game waits for the machine's facts, which need the GL context.
    // Start-up moments, for --stats: what the first frame waited for.
    const double startedMs = ProcessClock::MillisecondsSinceStart();
    const auto startedAt = SteadyClock::now();
    auto sinceStart = [&](SteadyClock::time_point t) { return startedMs + Milliseconds(t - startedAt); };
    SteadyClock::time_point loadedAt{}, builtAt{};  // written by the loading thread before its result

    auto fx = std::make_unique<RenderFxHost>();
    RenderFxHost* effects = fx.get();
    // The finish photos read back the frames this window draws.
    auto grabberOwned = std::make_unique<GlFrameGrabber>();
    GlFrameGrabber* grabber = grabberOwned.get();
    std::promise<std::optional<DeviceFacts>> factsPromise;
    // The loading page (its font, page file and first layout) and the machine's processor and
    // memory facts are read on the loading thread too, while the window opens: the main thread
    // needs the page for its first frame and the facts after it.
    std::promise<std::shared_ptr<LoadingScreen>> screenPromise;
    std::future<std::shared_ptr<LoadingScreen>> screenReady = screenPromise.get_future();
    std::promise<DeviceFacts> machinePromise;
    std::future<DeviceFacts> machineReady = machinePromise.get_future();
    std::future<PlaySession> loading = std::async(
        std::launch::async, [&common, &args, &size, &loadedAt, &builtAt, screen = std::move(screenPromise),
                             machineFacts = std::move(machinePromise), facts = factsPromise.get_future(),
                             fx = std::move(fx), grabberOwned = std::move(grabberOwned)]() mutable {
            auto loadingScreen =
                std::make_shared<LoadingScreen>(ResolveAssetsFolder(common.assetsDir, common.argv0));
            // Laid out here, while the window opens: the first frame only draws it.
            loadingScreen->Prepare(size.width, size.height);
            screen.set_value(loadingScreen);
            GameOptions desktop = DesktopGameOptions(common);
            machineFacts.set_value(desktop.deviceFacts);
            GameOptions options = StartUp(common, std::move(desktop), [&](const LoadingManager& loader) {
                loadingScreen->Report(loader);
            });
            loadedAt = SteadyClock::now();
            std::optional<DeviceFacts> machine = facts.get();
            if (!machine) return PlaySession{};  // no window: the store is let go with the options
            options.deviceFacts = std::move(*machine);
            options.fx = std::move(fx);
            options.frameGrabber = std::move(grabberOwned);
            options.graphicsLevel = LevelIndex(args.graphicsLevel);
            PlaySession built = BuildSession(std::move(options), args.autoplay);
            builtAt = SteadyClock::now();
            return built;
        });

    Window window;
    std::string error;
    WindowOptions windowOptions;
    windowOptions.width = size.width;
    windowOptions.height = size.height;
    windowOptions.vsync = !args.noVsync;
    // Only the high level draws its scene at the window's size, where a window depth buffer saves a
    // copy; the others draw every 3D picture offscreen and are fastest into a window without one.
    windowOptions.depth = args.graphicsLevel == "high";
    if (!window.Open(windowOptions, error)) {
        factsPromise.set_value(std::nullopt);
        loading.get();  // let go of the store before the headless race opens it again
        std::cout << "flipride: no display to open a window on (" << error
                  << "); riding a headless race instead" << std::endl;
        Play(common);
        return 0;
    }
    const auto windowAt = SteadyClock::now();
    Renderer renderer(effects);
    const auto rendererFailed = [&] {
        factsPromise.set_value(std::nullopt);
        loading.get();
        std::cerr << "flipride: the renderer could not start: " << error << "\n";
        return 1;
    };
    if (!renderer.InitWidgets(error)) return rendererFailed();
    // The loading page shows as soon as the interface can draw it; the game's facts and the
    // scene's shaders are seen to after it, while the page is up.
    std::shared_ptr<LoadingScreen> loadingScreen = screenReady.get();
    DrawLoadingFrame(window, renderer, *loadingScreen);
    const auto firstShownAt = SteadyClock::now();
    if (!renderer.InitScene(error)) return rendererFailed();
    const auto rendererAt = SteadyClock::now();
    DeviceFacts facts = machineReady.get();
    facts.graphicsDeviceName = Renderer::DeviceName();
    facts.screen = {window.framebufferWidth(), window.framebufferHeight()};
    factsPromise.set_value(facts);
    // Warm the renderer up at the scale this machine's graphics level will render at.
    const RenderEnvironment look = LevelLookFor(facts, LevelIndex(args.graphicsLevel));
    renderer.WarmUp(window.framebufferWidth(), window.framebufferHeight(), look.renderScale,
                    look.qualityLevel == static_cast<int>(EGraphicLevel::HIGH));
    const auto warmAt = SteadyClock::now();
    ShowLoadingPage(window, renderer, *loadingScreen, loading);

    PlaySession session = loading.get();
    loadingScreen.reset();
    Game& game = *session.game;
    ManualPointer* finger = session.finger;
    window.AttachPointer(finger);
    game.canvas().SetScreenSize(
        {static_cast<float>(window.framebufferWidth()), static_cast<float>(window.framebufferHeight())});
    WindowCallbacks callbacks;
    callbacks.focus = [&game](bool focused) { game.OnApplicationFocus(focused); };
    callbacks.character = [&game](uint32_t codepoint) {
        std::string typed;
        Utf8::Append(typed, static_cast<char32_t>(codepoint));
        game.canvas().TypeText(typed);
    };
    callbacks.backspace = [&game] { game.canvas().Backspace(); };
    // A demo run's pages are answered by the bot alone.
    CanvasPointer canvasPointer(game.canvas());
    if (!args.autoplay)
        callbacks.touch = [&canvasPointer](TouchPhase phase, Vec2 px) { canvasPointer.OnTouch(phase, px); };
    window.SetCallbacks(std::move(callbacks));

    std::unique_ptr<Autoplay> autoplay =
        args.autoplay ? std::make_unique<Autoplay>(game.pageStack(), RevivePolicy::Accept) : nullptr;
    std::unique_ptr<VideoOverlay> video;
    if (auto* host = dynamic_cast<DesktopAdHost*>(&game.adHost()); host && game.uiPages())
        video = std::make_unique<VideoOverlay>(game.canvas(), *game.uiPages(), *host);
    DrawList widgets;
    FixedStepper stepper;
    FrameStats stats;
    // The first frame the player sees is the loading page's; "play" is the game's own first one.
    stats.SetStartup(sinceStart(firstShownAt));
    stats.SetStartupMark("main", startedMs);
    stats.SetStartupMark("window", sinceStart(windowAt));
    stats.SetStartupMark("renderer", sinceStart(rendererAt));
    stats.SetStartupMark("warm", sinceStart(warmAt));
    stats.SetStartupMark("loader", sinceStart(loadedAt));
    stats.SetStartupMark("game", sinceStart(builtAt));

    const auto start = SteadyClock::now();
    auto last = start;
    auto lastShown = start;
    int ticks = 0;        // game frames run
    int pageSeenAt = -1;  // the frame --quit-on-page's page first showed
    int knockoutAt = -1;  // the frame of the player's first knock-out, for --quit-on-knockout
    std::string content;  // what the frame showed, for --stats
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
        const Vec2 screen{static_cast<float>(window.framebufferWidth()),
                          static_cast<float>(window.framebufferHeight())};
        game.canvas().SetScreenSize(screen);
        const auto now = SteadyClock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        // The first frame shows the game already running.
        const int steps = frame == 0 ? 1 : stepper.Advance(elapsed);
        // A run of --frames N covers N ticks of game time, however fast the machine renders.
        const int due = args.frames ? std::min(steps, *args.frames - ticks) : steps;
        for (int i = 0; i < due; ++i) {
            game.Tick();
            // Once the watched page shows, the bot leaves it be: the picture is of that page, not
            // of wherever its buttons lead.
            if (pageSeenAt < 0 && args.quitOnPage && PageShows(game, *args.quitOnPage)) {
                pageSeenAt = ticks + i + 1;
                std::cout << "page " << *args.quitOnPage << " shown after " << pageSeenAt << " frames"
                          << std::endl;
            }
            if (knockoutAt < 0 && args.quitOnKnockout && PlayerKnockouts(game) > 0) {
                knockoutAt = ticks + i + 1;
                std::cout << "knock-out after " << knockoutAt << " frames" << std::endl;
            }
            if (autoplay && pageSeenAt < 0) autoplay->Update();
        }
        ticks += due;
        const auto simulated = SteadyClock::now();
        if (video) video->Update();
        game.canvas().BuildDrawList(widgets);
        const auto laidOut = SteadyClock::now();

        FrameInput input = SceneInput(game, window);
        input.widgets = &widgets;
        input.seconds = static_cast<float>(elapsed);
        input.time = static_cast<float>(std::chrono::duration<double>(now - start).count());
        renderer.DrawFrame(input);
        const auto submitted = SteadyClock::now();
        grabber->AfterDraw(input.width, input.height);
        const auto grabbed = SteadyClock::now();

        const bool pageDone = pageSeenAt >= 0 && ticks - pageSeenAt >= kPageSettleFrames;
        const bool knockoutDone = knockoutAt >= 0 && ticks - knockoutAt >= kKnockoutSettleFrames;
        const bool lastFrame = (args.frames && ticks >= *args.frames) || pageDone || knockoutDone;
        // The frame that writes the picture is not timed: the PNG encoding is no frame's work.
        const bool picture = lastFrame && args.screenshot;
        if (picture) {
            captured = true;
            screenshotFailed = !SaveScreenshot(*args.screenshot, input.width, input.height);
        }
        window.SwapBuffers();
        const auto shown = SteadyClock::now();
        if (frame == 0)
            stats.SetStartupMark("play", sinceStart(shown));
        else if (!picture) {
            stats.AddFrame(Milliseconds(shown - lastShown), renderer.drawCalls());
            stats.AddPhase(FramePhase::sim, Milliseconds(simulated - now));
            stats.AddPhase(FramePhase::ui, Milliseconds(laidOut - simulated));
            stats.AddPhase(FramePhase::render, Milliseconds(submitted - laidOut));
            stats.AddPhase(FramePhase::grab, Milliseconds(grabbed - submitted));
            stats.AddPhase(FramePhase::swap, Milliseconds(shown - grabbed));
            if (args.stats) stats.SetContent(ShownContent(game, content));
        }
        lastShown = shown;
        if (lastFrame) break;
    }
    if (args.screenshot && !captured) {
        // Closed by hand: draw the last state once more and keep it.
        FrameInput input = SceneInput(game, window);
        input.widgets = &widgets;
        renderer.DrawFrame(input);
        screenshotFailed = !SaveScreenshot(*args.screenshot, input.width, input.height);
    }
    // Leaving the game is losing focus for good: the profile is saved.
    game.OnApplicationFocus(false);
    if (args.stats) std::cout << stats.ToJson(FrameStats::PeakResidentMb()).dump() << std::endl;
    return screenshotFailed ? 1 : 0;
}

}  // namespace fr
