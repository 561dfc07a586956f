#pragma once
// The front-end controller of the race pages: the HUD page, the revive page, the results page with
// its settlement, the tutorial and reward-level end panel, the full-screen mask of the return
// transition and the start screen. It answers the race controller's hooks and owns the way from
// the finish (or a declined revive) back to the start screen.
//
// Camera modes go through `camera`, which the Game connects to the camera controller; rewarded
// videos go through `rewardedVideo` (the SDK's by default), so tests and the simulator can answer.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/time/Owner.hpp"
#include "engine/time/Routine.hpp"
#include "engine/time/Scheduler.hpp"

namespace fr {

class Canvas;
class UiPages;
class Widget;
class RaceScene;
class HudView;
class FlyingIcons;
class StartScreen;
class Log;
class TweenManager;
class EventManager;
class GameData;
class GameConfig;
class Random;
class SDKTool;
class FEventSDK;
struct CompetitionRecord;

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
    };
    struct CameraHooks {
        // The finish close-up; it calls `onPhotoMoment` when the finish photo sequence ends. Left
        // empty, the results page appears at once.
        std::function<void(std::function<void()> onPhotoMoment)> UseUpcloseCam;
        std::function<void()> UseLobbyCam;
        std::function<void()> UseGameCam;
        std::function<void()> UseTutCam;
    };
    // Where the key chest page was opened from.
    enum class KeyChestContext { Revive = 1, NextStage = 2 };

    static constexpr int maxWinCount = 5;  // progress pips on the pages
    static constexpr int kRows = 16;
    static constexpr float kRowHeight = 65.0f;

    UIManager(Services services, Canvas& canvas, UiPages& pages, RaceScene& race);
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // Once per frame after the race's update: the HUD widgets follow the race.
    void Update(float dt);

    // ---- start screen ----
    void StartRace();

    // ---- revive page ----
    void ShowReviveUI();
    void OnFreeReviveBtn();
    void OnReviveBtn();
    void OnNOTHANKSBtn();

    // ---- results ----
    void ShowResultUI();
    void ResultUIAppear();
    void OnReturnMainBtn();
    void OnDoubleCoinsBtn() { SettlementComplete(); }
    void SettlementComplete();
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
    bool transitionRunning() const;

    // ---- the menu's counters ----
    void UpdateCoinsUI(int n);
    void UpdateDiamondUI(int n);

    CameraHooks camera;
    std::function<void(std::string_view placement, std::function<void(bool)> done)> rewardedVideo;
    std::function<bool()> videoAvailable;

    // ---- front-end race state (the design's names) ----
    bool isRewardLevel = false;
    bool isNextBigLevel = false;
    bool isNextSmallLevel = false;
    bool isClickContiune = false;
    bool isTryClickContiune = false;
    bool isShowed = false;
    bool isClearTry = false;

    Widget& gameUIPage() { return *hudPage_; }
    Widget& revivePage() { return *revivePage_; }
    Widget& resultPage() { return *resultPage_; }
    Widget& tutEndPage() { return *tutEndPage_; }
    Widget& overMask() { return *overMask_; }
    HudView& hud() { return *hud_; }
    StartScreen& startScreen() { return *start_; }

  private:
    Widget* LoadPage(UiPages& pages, std::string_view name);
    Widget* In(Widget* page, std::string_view path);
    void Bind(Widget* page, std::string_view path, std::function<void()> onClick);
    void WireHooks();
    void Video(std::string_view placement, std::function<void(bool)> done);
    bool VideoReady() const;
    void Show(Widget* w, bool show);
    void SetInteractable(Widget* page, std::string_view path, bool on);
    void ScaleInTween(Widget* w, float delay);
    void OnRaceStarted();
    void Revived();
    void FillRows();
    void FillRow(Widget& row, int i, bool player, const class AI* ai);
    // Credits the settlement; the icons fly from `coinFrom` / `diamondFrom` to the counters.
    void CreditSettlement(int coins, int diamonds, int coinReport, int diamondReport, bool vibrate,
                          const Widget* coinFrom, const Widget* diamondFrom);
    Widget* PlayerRow();
    void LightNextPip();
    void Later(float seconds, std::function<void()> fn);
    Routine ReturnTransition(Widget* closing);
    void LogMapInfo();
    CompetitionRecord& record();

    Services s_;
    Canvas& canvas_;
    RaceScene& race_;
    Owner owner_;        // delayed calls and the transition
    Owner breathOwner_;  // the double button's breathing cycle
    Widget* hudPage_ = nullptr;
    Widget* revivePage_ = nullptr;
    Widget* resultPage_ = nullptr;
    Widget* tutEndPage_ = nullptr;
    Widget* startPage_ = nullptr;
    Widget* overMask_ = nullptr;
    std::unique_ptr<HudView> hud_;
    std::unique_ptr<StartScreen> start_;
    std::unique_ptr<FlyingIcons> icons_;
    RoutineHandle transition_;
    bool transitionActive_ = false;
    bool raceShown_ = false;
    bool settling_ = false;
};

}  // namespace fr
