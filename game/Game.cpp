/*
 * Builds the game's services, profile and features, runs them frame by frame and takes them down
 * in a set order. The constructor goes as far as the features that need no race; BuildMainScene
 * adds the race, camera and UI later, so Tick and the focus handler test for those before using
 * them. ConnectFeatures and ConnectCamera then join the parts through callbacks that reach back
 * into this object. Preference changes gather in one store, which is committed after construction,
 * after each frame, on a focus change and at destruction.
 */
#include "game/Game.hpp"

#include "game/activity/Activities.hpp"
#include "game/activity/ActivityButton.hpp"
#include "game/daily/DailySystems.hpp"
#include "game/data/Catalogue.hpp"
#include "game/debug/DebugSettings.hpp"
#include "game/debug/DebugTools.hpp"
#include "game/device/FSystemSetting.hpp"
#include "game/frontend/MainMenuPage.hpp"
#include "game/frontend/NoticeQueue.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/TopBarPage.hpp"
#include "game/frontend/UIManager.hpp"
#include "game/photo/PhotoSystem.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/rewards/RewardSystems.hpp"
#include "game/riders/PlayerAvatar.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/camera/CameraController.hpp"
#include "game/riders/camera/RaceCameraRig.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"
#include "game/services/ScriptedAdHost.hpp"
#include "game/shop/DiscountCountdownIcon.hpp"
#include "game/shop/DiscountOffers.hpp"
#include "game/shop/OfferPages.hpp"
#include "game/shop/ShopFeature.hpp"
#include "game/shop/ShopPage.hpp"
#include "game/shop/SkinTrials.hpp"
#include "game/shop/TutorialFlow.hpp"
#include "game/world/StagePalettes.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/image/ImageCache.hpp"
#include "ui/text/Font.hpp"

namespace fr {

namespace {
// Falls back to a memory store both when no opener is given and when the opener returns null, so
// the caller can use the result unchecked. Only the second case is logged as an error.
std::unique_ptr<PrefsStore> OpenStore(GameOptions& options, Log& log) {
    if (options.openStore) {
        if (auto store = options.openStore(log)) return store;
        log.Error(
            "prefs: the preferences store could not be opened; this run keeps its progress in memory only");
    }
    return std::make_unique<MemoryPrefsStore>(&log);
}
}  // namespace

// The steps follow what each part needs: log and clock settings, store, services, profile, config,
// analytics, SDK, then the features. Most parts receive references to earlier ones, so moving a
// step up can hand out a null pointer's target.
Game::Game(GameOptions options) : options_(std::move(options)), scheduler_(clock_, &log_), tweens_(&log_) {
    log_.SetCapture(options_.captureLog);
    log_.SetEchoLevel(options_.echoLevel);
    if (options_.logFile) log_.OpenFile(*options_.logFile);
    // Seed and clock overrides are set before any feature exists, so the first random number and
    // the first time read already follow them.
    if (options_.seed) random_.Seed(*options_.seed);
    if (options_.now) clock_.SetNow(*options_.now, options_.utcOffsetMinutes);
    prefs_ = OpenStore(options_, log_);
    prefs_->SetLog(&log_);
    // Must come before the profile and the features: the localization, canvas, pages, page stack,
    // routes and resources used below are all made in here.
    BuildServices();
    debug_ = LoadDebugConfig(options_.dataDir, log_);

    // The profile first: its first-start clearing wipes every key of every feature, and it owns
    // the tables that everything else reads.
    data_ =
        std::make_unique<GameData>(*prefs_, clock_, log_, events_, options_.dataDir, options_.deviceLanguage);
    Catalogue builtIn = Catalogue::LoadBuiltIn(options_.assetsDir / "tables", log_);
    // The profile gets a pointer into options_, or null when no bundle was accepted, so the bundle
    // may be released only after this call.
    data_->InitPlayerData(std::move(builtIn), options_.acceptedBundle ? &*options_.acceptedBundle : nullptr);
    options_.acceptedBundle.reset();  // the profile took its tables; the bundle itself is released

    config_ = GameConfig(log_);
    // Needs the profile's tables and its stored sensitivity, so it can't move above
    // InitPlayerData.
    config_.Load(data_->catalogue(), data_->Sensitivity);
    data_->AttachConfig(config_);
    data_->AttachLocalization(localization_.get());
    // Comes after the localization is attached, so that the language choice has something to apply
    // to.
    data_->SetLanguage();

    analyticsSink_ = options_.openAnalytics ? options_.openAnalytics(clock_, log_) : nullptr;
    // Covers both a missing opener and one that returns null, since FEventSDK takes the sink by
    // reference. The ad host below is handled the same way.
    if (!analyticsSink_) analyticsSink_ = std::make_unique<CapturingAnalyticsSink>();
    analytics_ = std::make_unique<FEventSDK>(*analyticsSink_, clock_, *data_, log_);
    data_->AttachAnalytics(analytics_.get());

    // Copied before the ad host and the SDK are built, because both are handed settings_.
    if (options_.settings) settings_ = *options_.settings;
    adHost_ = options_.openAdHost ? options_.openAdHost(settings_, clock_, log_) : nullptr;
    if (!adHost_) adHost_ = std::make_unique<ScriptedAdHost>();
    sdk_ = std::make_unique<SDKTool>(
        SDKTool::Services{*adHost_, *data_, config_, events_, scheduler_, random_, settings_, log_});
    // Attached before Start, so that analytics is in place for whatever the SDK does as it starts.
    sdk_->SetAnalytics(analytics_.get());
    sdk_->Start();

    // After the SDK and before the profile's first save, so that save holds the refresh moment.
    daily_ = std::make_unique<DailySystems>(
        DailySystems::Services{log_, clock_, scheduler_, events_, *prefs_, *data_, config_, *sdk_,
                               *analytics_},
        PageServices{log_, *canvas_, *uiPages_, scheduler_, tweens_, events_}, *pageStack_, *routes_);
    daily_->Start();
    daily_->AttachDebug(&debug_);
    shop_ = std::make_unique<ShopFeature>(
        ShopFeature::Services{log_, clock_, events_, *data_, config_, *sdk_, *analytics_, *resources_},
        PageServices{log_, *canvas_, *uiPages_, scheduler_, tweens_, events_}, *pageStack_);
    rewards_ = std::make_unique<RewardSystems>(
        RewardSystems::Services{log_, *data_, random_, *sdk_, *analytics_},
        PageServices{log_, *canvas_, *uiPages_, scheduler_, tweens_, events_}, *pageStack_);

    // Receives the whole Game rather than a list of services, so it is built after the other
    // features of this constructor.
    activities_ = std::make_unique<Activities>(*this);

    // The scene has started.
    data_->Start();
    // Saves what start-up changed at once instead of waiting for the first frame to end.
    prefs_->Commit();
}

void Game::BuildServices() {
    fx_ = options_.fx ? std::move(options_.fx) : std::make_unique<RecordingFxHost>();
    if (options_.audio)
        audio_ = std::move(options_.audio);
    else if (options_.openAudio)
        audio_ = options_.openAudio(log_);
    // Also catches an opener that returned null, for instance when no sound device could be
    // opened.
    if (!audio_) audio_ = std::make_unique<RecordingAudioHost>();
    vibration_ =
        options_.vibration ? std::move(options_.vibration) : std::make_unique<RecordingVibrationHost>();
    pointer_ = options_.pointer ? std::move(options_.pointer) : std::make_unique<ManualPointer>();
    resources_ = std::make_unique<Resources>(options_.assetsDir, log_);
    StagePalettes::LoadShared(options_.assetsDir / "art" / "palettes.json", log_);
    localization_ = std::make_unique<Localization>(log_);
    localization_->LoadFile(options_.assetsDir / "localization" / "terms.json");
    // The device is rated once, before anything that reads the graphics level exists.
    systemSetting_ = std::make_unique<FSystemSetting>(options_.deviceFacts, environment_, log_);
    systemSetting_->Init();
    // A level given in the options is forced after Init, so it replaces the measured one.
    if (options_.graphicsLevel) systemSetting_->Force(static_cast<EGraphicLevel>(*options_.graphicsLevel));
    // Written back after any forcing, because AttachRace later passes deviceInfo to analytics,
    // which should name the level in use.
    options_.deviceInfo.graphicsLevel = std::string(ToString(systemSetting_->GetGraphicLevel()));
    physics_ = std::make_unique<PhysicsWorld>(log_);
    sceneRoot_ = std::make_unique<Node>("Scene");
    pools_ = std::make_unique<PoolManager>(log_);
    // Without this option font_ stays null, and the canvas below is built with a null font.
    if (options_.loadUiFont) {
        font_ = std::make_unique<Font>(log_);
        font_->LoadFromList(options_.assetsDir / "ui" / "fonts.json", options_.assetsDir);
    }
    canvas_ = std::make_unique<Canvas>(log_, font_.get(), localization_.get());
    uiPages_ = std::make_unique<UiPages>(options_.assetsDir, log_);
    pageStack_ = std::make_unique<PageStack>(*canvas_, log_);
    notices_ = std::make_unique<NoticeQueue>(*pageStack_);
    routes_ = std::make_unique<PageRoutes>(*pageStack_, events_, log_);
    // http_ may stay null: the image cache is then given a null client, and Tick skips polling.
    if (options_.openHttp) http_ = options_.openHttp(log_);
    images_ =
        std::make_unique<ImageCache>(log_, options_.dataDir, options_.dataDir / "ImageCache", http_.get());
    // Looks up audio_ at each click, not now, so the sound goes to whichever host is held at that
    // moment.
    pageStack_->clickSound = [this] { audio_->PlayOneShot("click"); };
}

// Can be called again: once both race and UI exist, the same race is returned untouched. A race
// set earlier through AttachRace is kept, and only the missing parts are built around it. A null
// finger means that the game's own pointer is used for the screen size.
RaceScene& Game::BuildMainScene(PointerSource* finger) {
    if (race_ && uiManager_) return *race_;
    // Until the app says otherwise, the widgets take the finger's screen.
    canvas_->SetScreenSize((finger ? finger : pointer_.get())->ScreenSize());
    RaceContext ctx = RaceScene::ContextOf(*this, finger);
    ctx.canvas = canvas_.get();
    ctx.analytics = analytics_.get();
    if (!race_) AttachRace(std::make_unique<RaceScene>(ctx, *prefs_));
    // The camera rig goes in before the scene starts: the start applies the stage's look through it.
    const bool highEnd = systemSetting_->GetGraphicLevel() == EGraphicLevel::HIGH;
    race_->player().graphicsHigh = highEnd;
    // A race that has already started gets no rig here. If there is none from before,
    // ConnectCamera returns early and leaves the camera hooks as they are.
    if (!race_->started()) {
        cameraRig_ = std::make_unique<RaceCameraRig>(*race_);
        cameraRig_->SetHighEnd(highEnd);
    }
    race_->Start();
    uiManager_ =
        std::make_unique<UIManager>(UIManager::Services{log_, scheduler_, tweens_, events_, *data_, config_,
                                                        random_, *sdk_, *analytics_, *routes_, clock_},
                                    *canvas_, *uiPages_, *pageStack_, *race_);
    // Needs both the rig and the UI manager, so it can't run before this point.
    ConnectCamera();
    daily_->AttachCounter(uiManager_->counters().root().Find("Bar/Stamina"));
    // The UI manager asks about stamina and spends it through these two hooks, so it needs no
    // direct link to the daily systems.
    uiManager_->stamina.hasEnough = [this](int n) { return daily_->stamina().HasEnoughStamina(n); };
    uiManager_->stamina.spend = [this](int n) { daily_->stamina().MinusStamina(n); };
    ConnectFeatures();
    return *race_;
}

// Takes ownership of the race and points its hooks at analytics and the SDK. Passing null just
// drops the current race. The hooks are set before the race is started, so events sent during its
// start are already delivered.
void Game::AttachRace(std::unique_ptr<RaceScene> race) {
    race_ = std::move(race);
    if (!race_) return;
    GameManager::Hooks& hooks = race_->gameManager().hooks;
    hooks.track = [this](std::string_view event, const nlohmann::json& properties) {
        analytics_->LogJsonEvent(event, properties);
    };
    hooks.userSet = [this](const nlohmann::json& properties) {
        // The JSON type picks the LogUserInfo overload. Floats, nulls, arrays and objects match no
        // branch and aren't sent: {"a": 3, "b": true, "c": 1.5} logs a and b only.
        for (const auto& [key, value] : properties.items()) {
            if (value.is_number_integer())
                analytics_->LogUserInfo(key, value.get<int>());
            else if (value.is_boolean())
                analytics_->LogUserInfo(key, value.get<bool>());
            else if (value.is_string())
                analytics_->LogUserInfo(key, value.get<std::string>());
        }
    };
    hooks.banner = [this](bool show) { show ? sdk_->showBanner() : sdk_->hideBanner(); };
    hooks.resetRewardedVideoFlag = [this] { sdk_->ResetPlayedVideo(); };
    // The race controller's start-up sends "register"; analytics is initialised just before it.
    analytics_->Init(options_.deviceInfo);
}

// Builds the features that need the UI manager and ties menu, shop, offers, rewards and photos
// together. The callbacks read members such as offers_ and race_ when they are called, so those
// must still exist whenever a page can fire one.
void Game::ConnectFeatures() {
    UIManager& ui = *uiManager_;
    const PageServices ps{log_, *canvas_, *uiPages_, scheduler_, tweens_, events_};
    // The chest and box pages get the caller's next step and are trusted to continue the flow, so
    // the function is moved along, not kept here.
    ui.rewards.openKeyChest = [this](std::function<void()> next) { rewards_->OpenKeyChest(std::move(next)); };
    ui.rewards.openLuckyBox = [this](std::function<void()> next) { rewards_->OpenLuckyBox(std::move(next)); };

    offers_ = std::make_unique<OfferPages>(
        ps,
        OfferPages::Services{*data_, config_, random_, *analytics_, clock_, *prefs_, *pageStack_, *notices_,
                             *routes_, *sdk_, ui.rewardedVideo, ui.videoAvailable, *resources_});
    ui.offerTrial = [this](std::function<void()> done) { return offers_->OfferTrial(std::move(done)); };
    ui.endTrial = [this](bool rewardLevel, bool tutorial) {
        return offers_->EndTrial(rewardLevel, tutorial);
    };
    ui.tutorialDone = [this] { offers_->tutorial().OnTutorialDone(); };
    // Set right after the offers are built, since the tutorial reaches the main UI, the shop and
    // the race only through these hooks.
    offers_->tutorial().hooks.returnToMenu = [this] { uiManager_->ReturnMainUI(); };
    offers_->tutorial().hooks.startShopTutorial = [this](std::function<void()> done) {
        shop_->StartTutorial(std::move(done));
    };
    offers_->tutorial().hooks.finished = [this] { race_->gameManager().checkAI(); };
    offers_->onEquipmentChanged = [this] { race_->avatar().ChangeAvatar(); };
    // The icon is optional in the menu page; without it the offers simply have nothing to attach
    // to.
    if (Widget* icon = ui.mainMenu().discountIcon()) offers_->AttachDiscountIcon(*icon);

    // The shop may have no page, in which case none of its callbacks are set.
    if (ShopPage* shop = shop_->page()) {
        shop->onStartRace = [this] { uiManager_->OnStart(); };
        shop->onLeave = [this] {
            // Leaving the shop refreshes the rider first, so a changed outfit shows, and then lets
            // the discount offers react.
            race_->avatar().ChangeAvatar();
            offers_->discountOffers().OnShopLeft();
        };
        shop->onTutorialOver = [this] { offers_->trials().SetClearTry(true); };
        shop->vibrate = [this] {
            // The switch is read at each call, so changing the setting takes effect without
            // reconnecting. Any value but 1 means no vibration.
            if (data_->VibrateSwitch == 1) vibration_->Vibrate(30);
        };
    }

    photos_ = std::make_unique<PhotoSystem>(
        PhotoSystem::Services{log_, clock_, *data_, *sdk_, *analytics_, *images_, *audio_, options_.dataDir,
                              options_.frameGrabber.get()},
        ps, *pageStack_);
    // Needs the finished UI and race, and must be done before a race can end, because the close-up
    // hook uses photos_ if it is set.
    photos_->Attach(ui, *race_);

    MainMenuPage& menu = ui.mainMenu();
    // The red dots are given as functions, not values, so the menu can ask again when the state
    // changes.
    menu.SetRedDot("Panel/Bottom/SignBtn", [this] { return daily_->sign().ShowRedDot(); });
    menu.SetRedDot("Panel/Bottom/QuestBtn", [this] { return daily_->quests().ShowRedDot(); });
    menu.SetRedDot("Panel/BottomRight/ShopBtn", [this] { return shop_->ShowRedDot(); });
    DebugTools::Register(*this, {[this](int slot) { daily_->quests().GMCompletedQuest(slot); }});
    activities_->AttachMenu(menu);
    menu.onActivity = [this] { activities_->button().OnClickBtn(); };
    activities_->Start();
    // Comes last, when the discount icon, shop callbacks and menu buttons are connected.
    offers_->discountOffers().OnMenuStart();
}

// Does nothing unless both rig and UI exist. The hooks keep a reference to the rig's camera, so
// the rig must outlive their use; the destructor therefore resets the UI manager first.
void Game::ConnectCamera() {
    if (!cameraRig_ || !uiManager_) return;
    CameraController& cam = cameraRig_->camera();
    UIManager::CameraHooks& hooks = uiManager_->camera;
    hooks.UseLobbyCam = [&cam] { cam.UseLobbyCam(); };
    hooks.UseGameCam = [&cam] { cam.UseGameCam(); };
    hooks.UseTutCam = [&cam] { cam.UseTutCam(); };
    // At the end of the close-up the finish photo is taken; the camera starts circling and the
    // results appear when the photo's flash is over.
    hooks.UseUpcloseCam = [this, &cam](std::function<void()> onPhotoMoment) {
        // Holds its own copy of the results callback, because it may run long after UseUpcloseCam
        // has returned. It is set before the close-up starts, so the moment can't arrive without a
        // handler.
        cam.onPhotoMoment = [this, &cam, onPhotoMoment] {
            if (photos_) {
                // With photos, the results callback and the switch to the end camera are both
                // handed over, and nothing more happens here until the photo system calls them.
                photos_->TakePhotoOnArrive(onPhotoMoment, [&cam] { cam.UseEndCam(); });
                return;
            }
            // Without photos there is no flash to wait for, so the camera circles and the results
            // open at once.
            cam.UseEndCam();
            if (onPhotoMoment) onPhotoMoment();
        };
        cam.UseUpcloseCam();
        // Without a rider bone the close-up cannot swing: the results must not wait for it.
        if (!cam.biker && cam.onPhotoMoment) cam.onPhotoMoment();
    };
}

// Parts are released before the ones they were given references to: photos and offers before the
// UI manager, that before the page stack and the race, and the race before the SDK its hooks call.
// Members not named here follow afterwards, in reverse order of declaration.
Game::~Game() {
    photos_.reset();
    offers_.reset();
    uiManager_.reset();
    activities_.reset();
    rewards_.reset();
    daily_.reset();
    routes_.reset();
    images_.reset();
    notices_.reset();
    pageStack_.reset();
    shop_.reset();
    cameraRig_.reset();
    race_.reset();
    sdk_.reset();  // disconnects from its host before the host goes
    // Comes after the resets, so preference changes made while the features shut down are saved
    // too.
    if (prefs_) prefs_->Commit();
}

void Game::Tick(float realSeconds) {
    // 1. clock and input snapshot
    clock_.BeginFrame(realSeconds);
    // Runs once, on the first frame rather than in the constructor, and before anything in the
    // frame is updated.
    if (!firstFrameDone_) {
        config_.ComputeDerived();
        firstFrameDone_ = true;
    }
    // The host's answers (ads, bridge callbacks) arrive on the main thread, here.
    adHost_->Update(clock_.unscaledDeltaTime());
    // Real time, so sound keeps moving on when game time is slowed or stopped.
    audio_->Update(clock_.unscaledDeltaTime());
    // 2. physics step: new contacts are delivered
    if (race_) race_->FixedPhysics(clock_.deltaTime());
    // 3. per-frame updates: player, computer riders, race controller, HUD, then daily systems, pages
    if (race_) race_->Update();
    // Between races the pages not opened yet are built, one a frame, ahead of their first open.
    if (race_ && race_->idle()) pageStack_->WarmUp();
    // Before BuildMainScene there is no UI manager, so the page stack is updated directly;
    // afterwards the UI manager's update is called in its place.
    if (uiManager_) {
        uiManager_->Update(clock_.deltaTime());
    } else {
        pageStack_->Update(clock_.deltaTime());
    }
    notices_->Update();
    data_->Update(clock_.deltaTime());
    daily_->Update(clock_.deltaTime());
    pools_->Update(clock_.deltaTime());
    // Downloads and decoded pictures arrive on the main thread.
    if (http_) http_->Poll();
    images_->Update();
    // 4. due timers and coroutines
    scheduler_.Tick();
    // 5. tweens
    tweens_.Advance(clock_.deltaTime(), clock_.unscaledDeltaTime());
    // 6. late update (camera)
    if (race_) race_->LateUpdate();
    // Follows the race's late update, so the rig sees where this frame left the riders.
    if (cameraRig_) cameraRig_->LateUpdate();
    // End of frame: the changed preferences go to disk in one transaction.
    prefs_->Commit();
}

void Game::OnApplicationFocus(bool hasFocus) {
    data_->OnApplicationFocus(hasFocus);
    daily_->OnApplicationFocus(hasFocus);
    activities_->OnApplicationFocus(hasFocus);
    // Losing focus is the app's pause: the pause user properties go out.
    if (!hasFocus && race_) race_->gameManager().OnApplicationPause();
    // Committed at once, because an app that loses focus may be suspended or closed before another
    // frame ends.
    prefs_->Commit();
}

}  // namespace fr
