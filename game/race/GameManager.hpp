#pragma once
// The race controller: owns the state of the current race and the field of computer riders,
// ranks all sixteen riders every frame, keeps the field close to the player (the rubber band),
// hands a crash over to the revive offer and the finish over to the end screens, decides when to
// ask for a store rating, drives the vibrator and reports the frame rate.
//
// The screens, the ads and analytics live elsewhere; the controller reaches them through the
// hooks below, which the front end fills in. A hook left empty is simply skipped, so the race
// runs headless.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vec3.hpp"
#include "engine/time/Owner.hpp"
#include "engine/time/Routine.hpp"
#include "engine/time/Scheduler.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/race/GameState.hpp"
#include "game/riders/feel/SlowMotion.hpp"

namespace fr {

struct RaceContext;
class AI;
class Node;
enum class AIState : int32_t;

class GameManager {
  public:
    // What the race controller asks of the front end, ads and analytics.
    struct Hooks {
        std::function<void(bool show)> banner;           // show / hide the banner advertisement
        std::function<void()> resetRewardedVideoFlag;    // "a rewarded video was played in this race"
        std::function<void()> showReviveUI;              // 1.5 s after a crash; default: the HUD's offer
        std::function<void()> showResultUI;              // a normal race finished
        std::function<void()> showRateUI;                // the rating page replaces the results page
        std::function<void()> showTutorialEnd;           // the tutorial race finished (coins already paid)
        std::function<void()> showLuckyBox;              // reward level with the treasure chest picked up
        std::function<void()> showRewardLevelEnd;        // reward level finished
        std::function<void()> refreshCoinText;           // the menu's coin counter
        std::function<void(bool visible)> rankLabel;     // the HUD's place label
        std::function<void(bool visible)> aiInfoLabels;  // name-and-flag labels above the riders
        // Analytics: an event with properties, and user properties.
        std::function<void(std::string_view event, const nlohmann::json& properties)> track;
        std::function<void(const nlohmann::json& properties)> userSet;
        // The platform: phones with haptics instead of a plain vibrator, and the model name.
        bool isIPhone = false;
        std::string deviceModel;
    };

    static constexpr int kRiders = 16;

    explicit GameManager(RaceContext& ctx);
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // ---- start-up and the field ----
    void InitGame();
    void checkAI();
    void hideAI();
    void showAI();
    void hideAIInfo();
    void showAIInfo();
    void InitAIs();
    void ResetAI();
    int RandomAIID();

    // ---- the race ----
    void GameStart();
    void MakeMistake();
    void ForRevive();
    void ArrivalsEnd();
    void showRewardLevelEnd();
    void ResetGame();
    // Once per frame, after the riders moved.
    void Update();

    // ---- ranking and the rubber band ----
    int CalcRank() const;
    void UpdatePlayerRankInfo(float dt);
    void SortAndRankAIs();
    void AIEventALLSpeedUp();
    void AIEventALLSpeedDown();
    void SetAllAIState(AIState state);
    void SetAIRandomKillNumber();

    // ---- rating ----
    bool IsRated() const;
    bool TimingToRate(int completedTimes) const;
    // The rating page replaces the results page after this finished race.
    bool ShouldShowRating() const;

    // ---- vibration ----
    bool HasVibration();
    void ShortVibration();
    void ShortVibrationTwoTimes();
    void ShortVibrationFiveTimes();
    void StartVibration();
    void StopVibration();

    // ---- frame rate ----
    void SampleFrameRate();
    void StopFpsReport();

    // ---- app focus ----
    void OnApplicationPause();

    // Where the revive puts the player: in front of a ramp within 25 units, beside it.
    Vec3 RevivePosition(float playerZ) const;
    // Across the track from a ramp hit at x: 3 to its left, or 4 to its right near the left edge.
    static float ReviveX(float hitX);

    // ---- fields (the design's names) ----
    GameState gameState = GameState::none;
    std::vector<AI*> AIList;  // index 0 is the rider furthest ahead after each ranking pass
    int AIAmount = 15;
    int aiRandomValue = 0;
    CompetitionRecord CompeRecord;
    int PlayerRank = 16;
    float keepTopTime = 0;
    float keepNotTopTime = 0;
    float AISpeedChangeDelay = 2.0f;
    int VibrateShortTimeMS = 200;
    float ContinueVibrateInterval = 0.3f;
    int CurrentPlayTimes = 0;
    float MinFPS = 70, AccFPS = 30, AvgFPS = 30, Fcnt = 1;
    float prevTime = 0;
    bool useMagnet = false;
    bool useDoubleCoin = false;
    bool IsMainPageOpened = true;
    bool isDeathByRainBow = false;

    Hooks hooks;

    // The knock-out's slow motion. It runs only while the race is playing: a crash, the finish, a
    // restart or the app losing focus give back full speed at once.
    SlowMotion slowMotion;

    // Counters of the rubber band, for tests and the simulator.
    int speedUpEvents = 0;
    int speedDownEvents = 0;
    // Races ended because they could not end by themselves (each logged as an error).
    int brokenRaces = 0;

  private:
    void PlaceAI(int index, float spacing);
    float AISpacing() const;
    float PlayerZ() const;
    bool IsTutorial() const;
    bool IsRewardLevel() const;
    void ReviveOfferDue();
    void CheckRaceEnd();
    Routine FpsReport();
    Routine VibrateTimes(int times);
    void SendFps(const std::string& id, int num);
    // An empty property object kept for the events that have none.
    static const nlohmann::json& NoProperties();
    void Track(std::string_view event, const nlohmann::json& properties = NoProperties());

    RaceContext& ctx_;
    std::vector<std::unique_ptr<AI>> aiStore_;  // the decision makers of the pooled riders
    Owner owner_;
    RoutineHandle fpsReport_;
    TimerHandle reviveOffer_;
    float playingTime_ = 0;         // seconds of the current race spent playing
    nlohmann::json fpsProperties_;  // the frame-rate report's properties, refilled for every report
};

}  // namespace fr
