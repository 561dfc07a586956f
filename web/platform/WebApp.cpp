/*
 * Start() creates the WebGL context, the renderer and the loading state, and must succeed before
 * Frame() is called. Frame() then runs one of two phases, chosen by whether loading_ is set:
 * LoadingFrame() polls downloads and draws the bar, and GameFrame() ticks and draws the game.
 * Between them BuildGame() runs once, moving the options, preferences store and accepted bundle
 * into the Game. Canvas size, renderer and frame clock are shared by both phases.
 */
#include "web/platform/WebApp.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/input/PointerSource.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/Catalogue.hpp"
#include "game/data/GameData.hpp"
#include "game/data/LoadingManager.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/input/BotPointer.hpp"
#include "game/services/Settings.hpp"
#include "game/sim/Autoplay.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"
#include "web/platform/WebDeviceFacts.hpp"

namespace fr {

// What the loading scene opened and the Game takes over. The store keeps a reference to the log
// it was opened with, so the two stay together until the Game has its own log.
struct WebApp::Loading {
    GameOptions options;
    Log log;
    std::unique_ptr<PrefsStore> store;
    // Read by the loader when openStore gives no store. It takes the log's address, so it has to
    // be declared after log.
    MemoryPrefsStore noStore{&log};
    // The loader's options point at this catalogue, so it lives here beside the loader and not in
    // Start().
    std::optional<Catalogue> builtIn;
    FetchHttpClient http;
    // Declared last and so destroyed first, before the store, log and HTTP client it was built
    // with.
    std::unique_ptr<LoadingManager> loader;
};

namespace {

constexpr float kBotSkill = 0.8f;

// The loading scene's settings: the settings file, then the page address's content server (the
// page's own origin when none is given) and channel.
Settings LoadSettings(const GameOptions& options, const PageQuery& query, Log& log) {
    Settings settings = Settings::Load(options.dataDir, options.assetsDir, log);
    SettingsOverrides overrides;
    overrides.contentServer = query.contentServer.value_or(PageOrigin());
    overrides.channel = query.channel;
    const std::string error = settings.ApplyOverrides(overrides);
    // A rejected override is logged and start-up goes on.
    if (!error.empty()) log.Error("startup: " + error + "; using the settings file's values");
    return settings;
}

}  // namespace

// The touch handlers are registered from here on, but without a listener or finger until
// BuildGame(), so touches during loading have no effect.
WebApp::WebApp() : touch_(kCanvas) {}

WebApp::~WebApp() {
    // Autoplay was built on the game's page stack, so it goes before the game.
    autoplay_.reset();
    game_.reset();  // before the bot it may ride with
}

bool WebApp::Start(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // The screenshot test reads the picture back after the frame.
    attributes.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    // Emscripten reports failure as zero or a negative handle.
    if (context <= 0) {
        error = "this browser offers no WebGL 2 context";
        return false;
    }
    emscripten_webgl_make_context_current(context);
    FitCanvas();
    fx_ = std::make_unique<RenderFxHost>();
    // The renderer keeps using this raw pointer after BuildGame() moves fx_ into the game's
    // options; moving a unique_ptr leaves the object where it is.
    effects_ = fx_.get();
    renderer_ = std::make_unique<Renderer>(effects_);
    if (!renderer_->Init(error)) return false;

    query_ = ReadPageQuery();
    loading_ = std::make_unique<Loading>();
    Loading& l = *loading_;
    l.options = WebGameOptions(query_);
    l.log.SetEchoLevel(l.options.echoLevel);
    const Settings settings = LoadSettings(l.options, query_, l.log);
    l.store = l.options.openStore(l.log);
    LoadingOptions loading;
    loading.dataFolder = l.options.dataDir;
    loading.contentServer = settings.contentServer;
    loading.channel = settings.DownloadsTables() ? settings.channel : LoadingManager::NoChannel;
    loading.deviceLanguage = l.options.deviceLanguage;
    // The built-in tables are loaded here only when a channel may supply others. The separate log
    // echoes errors only.
    if (loading.channel != LoadingManager::NoChannel) {
        Log quiet;
        quiet.SetEchoLevel(LogLevel::Error);
        l.builtIn = Catalogue::LoadBuiltIn(l.options.assetsDir / "tables", quiet);
        loading.builtInTables = &*l.builtIn;
    }
    // The game receives these same settings, page address overrides included.
    l.options.settings = settings;
    const PrefsStore& prefs = l.store ? *l.store : l.noStore;
    l.loader = std::make_unique<LoadingManager>(prefs, l.http, l.log, std::move(loading));
    loadingScreen_ = std::make_unique<LoadingScreen>(l.options.assetsDir);
    // startMs_ is the zero point of the renderer's time; lastMs_ gives the first Frame() something
    // to measure from.
    startMs_ = lastMs_ = emscripten_get_now();
    return true;
}

// A canvas of 390 by 844 CSS pixels at a ratio of 3 gets 1170 by 2532 pixels. A collapsed canvas
// still gets 1 by 1. The size is set only when it changes, because setting it clears the canvas.
void WebApp::FitCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // The canvas holds as many pixels as the screen shows under it: sharp on a phone.
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (w != width_ || h != height_) emscripten_set_canvas_element_size(kCanvas, w, h);
    width_ = w;
    height_ = h;
}

void WebApp::Frame(double nowMs) {
    FitCanvas();
    // A frame's timestamp can be earlier than the time Start() read from the clock, so a negative
    // difference counts as 0.
    const double elapsed = std::max(0.0, (nowMs - lastMs_) / 1000.0);
    lastMs_ = nowMs;
    if (loading_) {
        LoadingFrame();
        // The game is first drawn on the next frame; this one has already drawn the loading
        // screen.
        if (loading_->loader->done()) BuildGame();
        return;
    }
    if (game_) GameFrame(elapsed, nowMs);
}

void WebApp::LoadingFrame() {
    Loading& l = *loading_;
    // Polling comes first so that the loader's update, and then the bar, can reflect downloads
    // that finished since the last frame.
    l.http.Poll();
    l.loader->Update();
    loadingScreen_->Report(*l.loader);
    loadingBar_ = l.loader->barValue();
    FrameInput input;
    input.width = width_;
    input.height = height_;
    input.widgets = &loadingScreen_->Build(width_, height_);
    renderer_->DrawFrame(input);
    // A negative value means not recorded yet, so only the first frame sets it.
    if (firstLoadingFrameMs_ < 0) firstLoadingFrameMs_ = emscripten_get_now();
}

void WebApp::BuildGame() {
    const double started = emscripten_get_now();
    Loading& l = *loading_;
    GameOptions options = std::move(l.options);
    // Read before the next line takes the bundle out of the loader.
    bundleAccepted_ = l.loader->acceptedBundle() != nullptr;
    options.acceptedBundle = l.loader->TakeAcceptedBundle();
    options.deviceFacts = WebDeviceFacts::Read(width_, height_);
    options.fx = std::move(fx_);
    auto mouse = std::make_unique<ManualPointer>();
    // The options, and then the game, own the pointer; finger_ is a plain reference for the touch
    // input to drive.
    finger_ = mouse.get();
    options.pointer = std::move(mouse);
    // The Game's store is the one the loading scene opened.
    auto store = std::make_shared<std::unique_ptr<PrefsStore>>(std::move(l.store));
    // The opener must be copyable to fit in openStore, which a captured unique_ptr would prevent,
    // hence the shared_ptr around it. The original opener is copied first because openStore is
    // about to be replaced.
    auto reopen = options.openStore;
    options.openStore = [store, reopen](Log& gameLog) -> std::unique_ptr<PrefsStore> {
        // The first call hands over the open store, switched to the game's log. Later calls, or a
        // start without a store, go to the original opener.
        if (*store) {
            (*store)->SetLog(&gameLog);
            return std::move(*store);
        }
        return reopen(gameLog);
    };
    game_ = std::make_unique<Game>(std::move(options));
    // Not before the Game is built: until SetLog() the store refers to the log in here. Clearing
    // loading_ also switches Frame() to the game phase.
    loading_.reset();
    loadingScreen_.reset();
    Game& game = *game_;
    game.audio().SetSoundEnabled(game.data().SoundSwitch == 1);
    game.audio().SetMusicEnabled(game.data().MusicSwitch == 1);
    // The bot is needed as the pointer source when the scene is built, yet can be attached only
    // once that scene's context exists.
    if (query_.autoplay) bot_ = std::make_unique<BotPointer>(game.random(), kBotSkill);
    game.Tick();  // the first frame derives the flight values
    RaceScene& scene = game.BuildMainScene(bot_ ? static_cast<PointerSource*>(bot_.get()) : finger_);
    game.canvas().SetScreenSize({static_cast<float>(width_), static_cast<float>(height_)});
    if (bot_) {
        bot_->Attach(scene.context());
        autoplay_ = std::make_unique<Autoplay>(game.pageStack(), RevivePolicy::Accept);
    } else {
        // Touches are connected only when no bot rides, so they cannot disturb an autoplay run.
        canvasPointer_ = std::make_unique<CanvasPointer>(game.canvas());
        touch_.AttachFinger(finger_);
        touch_.SetListener([this](TouchPhase phase, Vec2 px) { canvasPointer_->OnTouch(phase, px); });
    }
    buildGameMs_ = emscripten_get_now() - started;
}

void WebApp::GameFrame(double elapsedSeconds, double nowMs) {
    Game& game = *game_;
    game.canvas().SetScreenSize({static_cast<float>(width_), static_cast<float>(height_)});
    // The first frame shows the game already running; a long stall (a hidden tab) is not caught up.
    const int steps = gameFrames_ == 0 ? 1 : stepper_.Advance(std::min(elapsedSeconds, 0.25));
    // There may be no step at all on a fast screen; the frame is drawn anyway. At 60 ticks a
    // second the 0.25 s limit allows about 15. Autoplay runs after each tick, so it misses none
    // when several fall in one frame.
    for (int i = 0; i < steps; ++i) {
        game.Tick();
        if (autoplay_) autoplay_->Update();
    }
    game.canvas().BuildDrawList(widgets_);
    FrameInput input;
    input.scene = &game.sceneRoot();
    input.camera = &game.camera();
    input.environment = &game.environment();
    // Without a race the focus keeps its default.
    if (RaceScene* race = game.race()) {
        const PlayerController& player = race->player();
        input.focus = {player.GetPositionX(), player.GetPositionY(), player.GetPositionZ()};
    }
    input.width = width_;
    input.height = height_;
    input.images = &game.images();
    input.widgets = &widgets_;
    // This is the real time since the last frame, without the 0.25 s limit put on the ticks.
    input.seconds = static_cast<float>(elapsedSeconds);
    input.time = static_cast<float>((nowMs - startMs_) / 1000.0);
    renderer_->DrawFrame(input);
    if (firstGameFrameMs_ < 0) firstGameFrameMs_ = emscripten_get_now();
    ++gameFrames_;
}

void WebApp::OnVisibility(bool visible) {
    // Repeated reports of the same state are dropped, so focus changes reach the game once each.
    if (visible == visible_) return;
    visible_ = visible;
    // The drag is released before the game hears of the lost focus, so it is not left held while
    // the page is hidden.
    if (!visible) touch_.Cancel();
    // Losing focus saves the profile, as on a phone when the game goes to the background.
    if (game_) game_->OnApplicationFocus(visible);
}

// Can be called in any phase; the game's fields appear only once there is a game, and the rider's
// only during a race.
std::string WebApp::ProbeJson() const {
    nlohmann::json probe;
    // "stopped" means neither exists, as when Start() failed before the loading state was made.
    probe["phase"] = loading_ ? "loading" : (game_ ? "playing" : "stopped");
    probe["loadingBar"] = loadingBar_;
    probe["bundleAccepted"] = bundleAccepted_;
    probe["canvas"] = {width_, height_};
    probe["firstLoadingFrameMs"] = firstLoadingFrameMs_;
    probe["firstGameFrameMs"] = firstGameFrameMs_;
    probe["buildGameMs"] = buildGameMs_;
    probe["gameFrames"] = gameFrames_;
    if (game_) {
        // The cast gives access to the Game's non-const accessors; the code here only reads
        // through them.
        Game& game = const_cast<Game&>(*game_);
        probe["coins"] = game.data().coins;
        probe["tutorial"] = game.data().isNoviceGuide == 1;
        if (RaceScene* race = game.race()) {
            probe["gameState"] = static_cast<int>(race->gameManager().gameState);
            probe["riderX"] = race->player().GetPositionX();
        }
        const Widget* menu = game.canvas().Find("MainUI");
        probe["menuShown"] = menu && menu->activeInHierarchy();
        // Where a finger taps the start button, in canvas pixels from the top-left corner.
        if (const Widget* start = game.canvas().Find("MainUI/StartBtn")) {
            const UiRect& r = start->screenRect();
            // The centre of the button: with x = 100 and w = 200 it is 200.
            probe["startButton"] = {r.x + r.w / 2, r.y + r.h / 2};
        }
    }
    return probe.dump();
}

}  // namespace fr
