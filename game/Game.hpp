#pragma once
// The composition root of the main scene: owns every feature object and runs one frame in a fixed
// order. Two Games never share state; tests build as many as they like.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioHost.hpp"
#include "engine/core/Log.hpp"
#include "engine/device/DeviceFacts.hpp"
#include "engine/device/VibrationHost.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/i18n/Localization.hpp"
#include "engine/input/PointerSource.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/pool/PoolManager.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/random/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/FrameGrabber.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/data/TableBundle.hpp"
#include "game/debug/DebugConfig.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/AdHost.hpp"
#include "game/services/AnalyticsSink.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "game/services/Settings.hpp"

namespace fr {

struct GameOptions {
    std::filesystem::path assetsDir;  // holds tables/, prefabs/, localization/
    std::filesystem::path dataDir;    // the app's persistent data folder
    std::optional<uint64_t> seed;     // none: seeded from the operating system
    std::optional<DateTime> now;      // pins the wall clock (local time) before anything reads it
    int utcOffsetMinutes = 0;         // with `now`
    std::string deviceLanguage = "EN";
    // Opens the preferences store; defaults to an in-memory store.
    std::function<std::unique_ptr<PrefsStore>(Log&)> openStore;
    // The table bundle the start-up loader accepted, if any.
    std::optional<TableBundle> acceptedBundle;
    // Platform services; the headless defaults record what was asked.
    std::unique_ptr<FxHost> fx;
    std::unique_ptr<AudioHost> audio;
    // Opens the audio host once the Game's log exists (the window's OpenAL); used when `audio` is empty.
    std::function<std::unique_ptr<AudioHost>(Log&)> openAudio;
    // What the machine is (cores, memory, GPU name): the graphics level is chosen from it once.
    DeviceFacts deviceFacts;
    // A graphics level chosen by hand (0 low, 1 middle, 2 high) instead of the rating.
    std::optional<int> graphicsLevel;
    std::unique_ptr<VibrationHost> vibration;
    std::unique_ptr<PointerSource> pointer;
    // Where analytics events go; defaults to a capturing sink (tests look at it).
    std::function<std::unique_ptr<AnalyticsSink>(const Clock&, Log&)> openAnalytics;
    AnalyticsDeviceInfo deviceInfo;
    // The settings file's values (content server, channel, ad ids); built-in defaults when absent.
    std::optional<Settings> settings;
    // Downloads for the pages' pictures; none: URL pictures show their placeholder.
    std::function<std::unique_ptr<HttpClient>(Log&)> openHttp;
    // The host application's ads and bridge; defaults to a scripted host (tests answer it).
    std::function<std::unique_ptr<AdHost>(const Settings&, const Clock&, Log&)> openAdHost;
    // Reads back the frames the window shows, for the finish photos; none: the photos are painted.
    std::unique_ptr<FrameGrabber> frameGrabber;
    // Loads the widget font (the app's window needs it; headless runs lay text out without one).
    bool loadUiFont = false;
    bool captureLog = false;
    LogLevel echoLevel = LogLevel::Warning;
    std::optional<std::filesystem::path> logFile;
};

class RaceScene;
class Canvas;
class Font;
class UiPages;
class UIManager;
class PageStack;
class NoticeQueue;
class PageRoutes;
class ImageCache;
class DailySystems;
class RewardSystems;
class ShopFeature;
class OfferPages;
class PhotoSystem;
class Activities;
class RaceCameraRig;
class FSystemSetting;

class Game {
  public:
    explicit Game(GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Hands the race (track, riders, race controller, HUD logic) to the Game, which then runs its
    // phases in every frame and connects it to analytics and ads. Call before the race starts.
    void AttachRace(std::unique_ptr<RaceScene> race);
    RaceScene* race() { return race_.get(); }

    // Builds the main scene the way a player sees it: the race scene with `finger` as its finger
    // (the window's mouse, the bot; null: the Game's pointer), started, and the front end (the
    // race pages and the start screen) on the Canvas. Call once, before the first race.
    RaceScene& BuildMainScene(PointerSource* finger = nullptr);
    UIManager* uiManager() { return uiManager_.get(); }
    // Every page of the front end; features register theirs here.
    PageStack& pageStack() { return *pageStack_; }
    // Pop-ups that open one after another.
    NoticeQueue& notices() { return *notices_; }
    // The hub's open and close requests, mapped onto the page stack.
    PageRoutes& routes() { return *routes_; }
    // Pictures for widgets from files (under the data folder) and URLs, loaded off the frame.
    ImageCache& images() { return *images_; }
    // The daily refresh and stamina.
    DailySystems& daily() { return *daily_; }
    // The key chest and the lucky box.
    RewardSystems& rewards() { return *rewards_; }
    // The shop: its rules, its page and its guide.
    ShopFeature& shop() { return *shop_; }
    // The skin trials, the skin discount offer and the tutorial's way after its race; present
    // once the main scene is built.
    OfferPages* offers() { return offers_.get(); }
    // The finish photos and the album; present once the main scene is built.
    PhotoSystem* photos() { return photos_.get(); }
    // The time-limited activity, the festival and the activity list.
    Activities& activities() { return *activities_; }
    HttpClient* http() { return http_.get(); }
    // The widget tree's root; the window sets its screen size, headless runs keep the finger's.
    Canvas& canvas() { return *canvas_; }
    // The page prefabs; present once the main scene is built.
    UiPages* uiPages() { return uiPages_.get(); }
    // The race camera and the scene look; built with the main scene.
    RaceCameraRig* cameraRig() { return cameraRig_.get(); }
    // The device's graphics level, chosen once at start-up.
    FSystemSetting& systemSetting() { return *systemSetting_; }

    // One frame of `realSeconds` (1/60 s by default).
    void Tick(float realSeconds = Clock::FixedStep);
    // The app lost or regained focus (a phone pausing the app, a window losing focus).
    void OnApplicationFocus(bool hasFocus);
    // The app asked to quit (the development wipe).
    bool QuitRequested() const { return data_->quitRequested(); }

    Log& log() { return log_; }
    Clock& clock() { return clock_; }
    Random& random() { return random_; }
    PrefsStore& prefs() { return *prefs_; }
    Scheduler& scheduler() { return scheduler_; }
    EventManager& events() { return events_; }
    GameData& data() { return *data_; }
    GameConfig& config() { return config_; }
    TweenManager& tweens() { return tweens_; }
    Resources& resources() { return *resources_; }
    PoolManager& pools() { return *pools_; }
    PhysicsWorld& physics() { return *physics_; }
    Localization& localization() { return *localization_; }
    Node& sceneRoot() { return *sceneRoot_; }
    Camera& camera() { return camera_; }
    RenderEnvironment& environment() { return environment_; }
    FxHost& fx() { return *fx_; }
    AudioHost& audio() { return *audio_; }
    VibrationHost& vibration() { return *vibration_; }
    PointerSource& pointer() { return *pointer_; }
    DebugConfig& debug() { return debug_; }
    AnalyticsSink& analyticsSink() { return *analyticsSink_; }
    FEventSDK& analytics() { return *analytics_; }
    const Settings& settings() const { return settings_; }
    AdHost& adHost() { return *adHost_; }
    SDKTool& sdk() { return *sdk_; }
    const GameOptions& options() const { return options_; }

  private:
    void BuildServices();
    // The front end's camera switches reach the race camera.
    void ConnectCamera();
    // The features between races meet the front end: shop, trials and offers, photos, red dots.
    void ConnectFeatures();

    GameOptions options_;
    Log log_;
    Clock clock_;
    Random random_;
    std::unique_ptr<PrefsStore> prefs_;
    Scheduler scheduler_;
    TweenManager tweens_;
    std::unique_ptr<FxHost> fx_;
    std::unique_ptr<AudioHost> audio_;
    std::unique_ptr<VibrationHost> vibration_;
    std::unique_ptr<PointerSource> pointer_;
    DebugConfig debug_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Localization> localization_;
    std::unique_ptr<PhysicsWorld> physics_;
    Camera camera_;
    RenderEnvironment environment_;
    std::unique_ptr<Node> sceneRoot_;  // before the pools: pooled instances go first
    std::unique_ptr<PoolManager> pools_;
    EventManager events_;  // first of the scene: everything below registers listeners on it
    std::unique_ptr<GameData> data_;
    GameConfig config_;
    std::unique_ptr<AnalyticsSink> analyticsSink_;
    std::unique_ptr<FEventSDK> analytics_;
    Settings settings_;
    std::unique_ptr<AdHost> adHost_;
    std::unique_ptr<SDKTool> sdk_;
    bool firstFrameDone_ = false;
    std::unique_ptr<FSystemSetting> systemSetting_;
    std::unique_ptr<Font> font_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<UiPages> uiPages_;
    std::unique_ptr<ShopFeature> shop_;     // its rules outlive its page, which the stack owns
    std::unique_ptr<PageStack> pageStack_;  // its pages refer to the race: reset before it
    std::unique_ptr<NoticeQueue> notices_;
    std::unique_ptr<PageRoutes> routes_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<ImageCache> images_;
    std::unique_ptr<DailySystems> daily_;
    std::unique_ptr<RewardSystems> rewards_;
    std::unique_ptr<Activities> activities_;
    std::unique_ptr<RaceScene> race_;           // it refers to everything above
    std::unique_ptr<RaceCameraRig> cameraRig_;  // fills the race's camera hooks; goes before it
    std::unique_ptr<UIManager> uiManager_;      // it refers to the race and the Canvas
    std::unique_ptr<OfferPages> offers_;        // they refer to the front end
    std::unique_ptr<PhotoSystem> photos_;
};

}  // namespace fr
