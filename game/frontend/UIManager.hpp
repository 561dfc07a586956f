#pragma once
// The front end's entry points under the names the race controller and the rest of the game use.
// Each is a short delegation: the pages live on the page stack (the start screen, the counters,
// the HUD, the revive offer, the results, the tutorial and reward-level end panel and the mask of
// the way back), the rules of a race's end live in Settlement, and the end of a skin trial in
// SkinTrialReturn.
//
// Camera modes go through `camera`, which the Game connects to the camera controller; rewarded
// videos go through `rewardedVideo` (the SDK's when empty), so tests and the simulator can answer.
#include <functional>
#include <memory>
#include <string_view>

#include "game/frontend/RewardedVideos.hpp"

namespace fr {

class Canvas;
class Clock;
class MagnetPage;
class UserGuidePage;
class OptionsPage;
class PlayerOptions;
class SceneUnlockPage;
class RatePage;
class MainMenuPage;
class PageRoutes;
class EventManager;
class FEventSDK;
class FlyingIcons;
class GameConfig;
class GameData;
class HudPage;
class HudView;
class Log;
class OverMaskPage;
class PageStack;
class Random;
class RaceScene;
class ResultPage;
class RevivePage;
class SDKTool;
class Scheduler;
class Settlement;
class TopBarPage;
class TutEndPage;
class TweenManager;
class UiPages;
class Widget;

class UIManager {
  public:
    struct Services {
        Log& log;
        Scheduler& scheduler;
        TweenManager& tweens;
        EventManager& events;
        GameData& data;
        GameConfig& config;
        Random& random;
        SDKTool& sdk;
        FEventSDK& analytics;
        PageRoutes& routes;
        const Clock& clock;
    };
    // The stamina a race costs, kept by the daily systems; left empty, races cost nothing.
    struct StaminaHooks {
        std::function<bool(int amount)> hasEnough;
        std::function<void(int amount)> spend;
    };
    struct CameraHooks {
        // The finish close-up; it calls `onPhotoMoment` when the finish photo sequence ends. Left
        // empty, the results page appears at once.
        std::function<void(std::function<void()> onPhotoMoment)> UseUpcloseCam;
        std::function<void()> UseLobbyCam;
        std::function<void()> UseGameCam;
        std::function<void()> UseTutCam;
    };
    // The key chest and the lucky box; each calls its continuation once when the page is left.
    // Left empty, the flow goes straight on.
    struct RewardHooks {
        std::function<void(std::function<void()> onContinue)> openKeyChest;
        std::function<void(std::function<void()> onClose)> openLuckyBox;
    };
    RewardHooks rewards;
    // The skin trials: the offer on the way back (true: it shows and calls `done` when answered),
    // the end of a trial when the race is left (true: the rider's look changed), and the
    // tutorial's way on after its end panel.
    std::function<bool(std::function<void()> done)> offerTrial;
    std::function<bool(bool rewardLevel, bool tutorial)> endTrial;
    std::function<void()> tutorialDone;
    // Where the key chest page was opened from.
    enum class KeyChestContext { Revive = 1, NextStage = 2 };

    static constexpr int kRows = 16;

    UIManager(Services services, Canvas& canvas, UiPages& pages, PageStack& stack, RaceScene& race);
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // Once per frame after the race's update: the race's start is noticed, the open pages update.
    void Update(float dt);

    // ---- main menu ----
    // The start button: a race, or the magnet offer first before a reward level.
    void OnStart();
    // Starts a race when there is stamina for it (else the get-stamina page opens).
    void StartRace();
    void WatchAdForMagnet();
    void CloseMagnetPage();
    void ToggleSubUI(bool visible);
    // The player's name: drawn from the riders' names when there is none, or when it is one of
    // theirs (after a language change).
    void GeneratePlayerName();
    void IsRename();

    // ---- revive page ----
    void ShowReviveUI();
    void OnFreeReviveBtn();
    void OnReviveBtn();
    void OnNOTHANKSBtn();

    // ---- results ----
    void ShowResultUI();
    void ResultUIAppear();
    void OnReturnMainBtn();
    void OnDoubleCoinsBtn();
    void SettlementComplete() { OnDoubleCoinsBtn(); }
    void ResultHandle();
    void RefreshlevleProgress();
    void showRewardLevelEnd();
    void OnRewardLevelDoubleBtn();
    void OnRewardLevelEndBtn();
    void ShowTutorialEnd();
    void OnTutEndBtn();
    void showKeyChestPage(KeyChestContext type);

    // ---- the way back ----
    void ReturnMainUI();
    void WaitingReturn();
    void InitData();
    void IsLoseTrySkin();
    bool TrialOfferDone();
    bool transitionRunning() const;

    // ---- the menu's counters (a signed change, clamped at 0) ----
    void UpdateCoinsUI(int n);
    void UpdateDiamondUI(int n);

    CameraHooks camera;
    StaminaHooks stamina;
    RewardedVideos::Player rewardedVideo;
    std::function<bool()> videoAvailable;

    // ---- front-end race state (the design's names) ----
    bool isRewardLevel = false;
    bool isClickContiune = false;
    bool isTryClickContiune = false;
    // The last race was won (top three): the ladder moved.
    bool isNextSmallLevel() const;

    PageStack& stack() { return stack_; }
    HudView& hud();
    MainMenuPage& mainMenu() { return *menu_; }
    MagnetPage& magnetPage() { return *magnet_; }
    UserGuidePage& userGuide() { return *guide_; }
    SceneUnlockPage& unlockPage() { return *unlock_; }
    RatePage& ratePage() { return *rate_; }
    // The rating prompt in place of the results; the results follow when it closes.
    void ShowRateUI();
    TopBarPage& counters() { return *counters_; }
    HudPage& hudPage() { return *hud_; }
    RevivePage& revivePage() { return *revive_; }
    ResultPage& resultPage() { return *result_; }
    TutEndPage& tutEndPage() { return *tutEnd_; }
    OverMaskPage& overMask() { return *mask_; }
    Settlement& settlement() { return *settlement_; }

  private:
    void RegisterPages(UiPages& pages, Canvas& canvas);
    void WireHooks();
    void OnRaceStarted();
    void ShowCounters(bool show);
    void ReturnTransition();
    void AtDark();
    void AtFadeOut();
    void AtEnd();

    Services s_;
    PageStack& stack_;
    RaceScene& race_;
    RewardedVideos videos_;
    std::unique_ptr<Settlement> settlement_;
    bool trialAsked_ = false;
    std::unique_ptr<FlyingIcons> icons_;
    MainMenuPage* menu_ = nullptr;
    MagnetPage* magnet_ = nullptr;
    UserGuidePage* guide_ = nullptr;
    std::unique_ptr<PlayerOptions> options_;
    OptionsPage* optionsPage_ = nullptr;
    SceneUnlockPage* unlock_ = nullptr;
    RatePage* rate_ = nullptr;
    TopBarPage* counters_ = nullptr;
    HudPage* hud_ = nullptr;
    RevivePage* revive_ = nullptr;
    ResultPage* result_ = nullptr;
    TutEndPage* tutEnd_ = nullptr;
    OverMaskPage* mask_ = nullptr;
    bool raceShown_ = false;
};

}  // namespace fr
