#pragma once
// Every designer-tunable number of a race and of the systems around it, copied once from the
// `basics` and `AIConfig` tables. Features read the public members; only the sensitivity setting,
// the race flow (AI start spread) and the debug tools change them after loading.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fr {

class Catalogue;
class Log;

class GameConfig {
  public:
    GameConfig() = default;
    // Problems found while loading (missing keys, unusable values) are written to `log`.
    explicit GameConfig(Log& log) : log_(&log) {}

    // Every `basics` key this object reads, in loading order (the table checker requires them).
    static const std::vector<std::string>& BasicsKeys();
    // Every `AIConfig` key this object reads, in loading order.
    static const std::vector<std::string>& AIConfigKeys();
    // Keys of `basics` that other features read directly and the shipped table must hold too
    // (the start-up loader's minimum version, the HUD's spin and knock-out coins).
    static const std::vector<std::string>& RequiredBasicsKeys();

    // Copies the values from the tables. `sensitivity` is the player's steering setting (0..1).
    // A key that is absent keeps the member's current value.
    void Load(const Catalogue& catalogue, float sensitivity);
    // Flight values derived from the spin speed and gravity; run on the first frame.
    void ComputeDerived();
    // Spreads the AI field over the share of the track a cruising AI loses to a full-speed player.
    void ResetAIInitDistance(float totalLength);
    // The player moved the steering slider (0..1).
    void SetSensitivity(float sensitivity);

    // How the computer riders are tuned on one stage of the ladder: the `AIStage...First` values
    // hold on the first stage, the `...Last` values on the last one, and the stages between move
    // evenly from one to the other, so the field gets keener as the ladder climbs.
    struct AIStageTuning {
        float speedFactor = 1.0f;      // on the cruising and the catch-up speed
        float buffChanceBonus = 0.0f;  // points added to the chances to take ramps and speed pads
    };
    // `stage` beyond the ladder's ends counts as its nearest end.
    AIStageTuning AIStage(int stage, int lastStage) const;

    // Every member under its own name, derived values included.
    nlohmann::json ToJson() const;

    // ---- Rider physics (basics) ----
    float offTouchSpinSpeed = 1.0f;
    float touchSpinSpeed = 8.0f;
    float lateralSpeed = 0.15f;
    float lateralSpeedMax = 0.0f;
    float lateralSpeedMin = 0.0f;
    float offTouchRideSpeed = 10.0f;
    float touchRideSpeed = 20.0f;
    float airDragRate = 0.005f;
    float normalLandAngle = 60.0f;
    float perfectLandAngle = 30.0f;
    float perfectDashFactor = 2.0f;
    float normalDashFactor = 1.5f;
    float flipCharge = 1.0f;
    float speedPadFuel = 50.0f;
    float speedPadBoost = 4.3f;
    float speedPadDashBoost = 1.1f;
    float riderHitForce = 20.0f;
    float boxSlowFactor = 0.7f;
    float spinCoins = 8.0f;
    float spinCoinBonus = 1.1f;
    float finishBaseCoins = 100.0f;
    float knockoutCoins = 10.0f;
    float lateralSpeedLimit = 35.0f;
    float gravityPerFrame = 0.0f;

    // ---- Ratings and interstitial pacing (basics) ----
    int FirstRateLimit = 2;
    int OtherRateLimit = 5;
    int newUserPlayLimit = 2;
    int newUserPlayCount = 1;
    int oldUserPlayLimit = 2;
    int oldUserPlayCount = 2;
    int newToOldPlayCount = 10;

    // ---- More rider values and track values (basics) ----
    float jumpFactor = 1.1f;
    float magnetRange = 5.0f;
    float fallSpeedLimit = 3.0f;
    float correctionAngle = 45.0f;
    float correctionSpinSpeed = 1.0f;
    int levelCount = 5;
    int coinsInRow = 5;
    float farForCoins = 0.5f;
    int howManyCoins = 30;
    int coinValue = 1;
    int rewardCoinValue = 3;
    int rateSwitch = 1;
    float keySpawnChance = 0.1f;
    float chestSpawnChance = 0.1f;
    int topThreeProtectTrigger = 3;
    int topThreeProtectRaces = 3;
    int firstPlaceProtectTrigger = 3;
    int questRefreshSeconds = 10800;
    int questCount = 4;
    int dailyQuestRefreshes = 4;
    int staminaMax = 5;
    int staminaPerRace = 1;
    int staminaExchangeCost = 1;
    int staminaExchangeGain = 10;
    int staminaPerAd = 10;
    int staminaRecoverSeconds = 300;
    int staminaExchangesPerDay = 4;
    float mapSampleScale = 2.0f;
    float rainbowRampChance = 0.1f;
    int rainbowRewardLength = 500;
    float channelRatio = 1.0f;
    float questBoxOpenWait = 5.0f;
    int tutorialTrialSkinId = 32;
    int firstStageTrialSkinId = 111;
    int discount_Id1 = 33;
    int discount_Id2 = 111;
    int discount_E_Date = 33;
    float discount_Rate = 0.6f;
    bool FestivaIActivitySW = false;

    // ---- AI values (AIConfig, except the two ad rewards from basics) ----
    std::array<int, 3> AIRankingCoins{};
    int AIMaxCoins = 55;
    int AIMinCoins = 20;
    std::array<int, 3> AIRankingDiamonds{};
    int AIMaxDiamonds = 5;
    int AIMinDiamonds = 0;
    int ad_goldReward = 50;
    int ad_diamondReward = 50;
    float AISpeedSlow = 35.0f;
    float AISpeedQuick = 65.0f;
    float AIChanceToEludeSpeedBarrier = 50.0f;
    float AIChanceToEludeDeathBarrier = 70.0f;
    float AIChanceToGetJump = 60.0f;
    float AIChanceToGetSpeedUp = 50.0f;
    float AIChanceToFallPerfect = 10.0f;
    float AIChanceToFallNormal = 70.0f;
    float AIChanceToFallFailed = 20.0f;
    float AIChanceToResistPlayer = 50.0f;
    int AITimesToResistPlayer = 2;
    float AIIntervalTimeToResistPlayer = 0.5f;
    float AISpeedMoveHorizon = 5.0f;
    float AIHitDistance = 1.0f;
    float AIHitSpeed = 15.0f;
    float PlayerHitDistance = 3.0f;
    float PlayerHitSpeed = 15.0f;
    float PlayerHitSpeedVertical = 15.0f;
    float PlayerHitDistanceVertical = 30.0f;
    float MaxTimeDistanceFromAIToPlayer = 3.0f;
    float AIDashToPlayerTime = 1.0f;
    // The stage ladder (see AIStage); 1 and 0 leave every stage as the values above say.
    float AIStageSpeedFirst = 1.0f;
    float AIStageSpeedLast = 1.0f;
    float AIStageBuffFirst = 0.0f;
    float AIStageBuffLast = 0.0f;
    // Usable ranges of the ladder values; a table value outside is moved to the nearest end.
    static constexpr float kMinAIStageSpeed = 0.5f;
    static constexpr float kMaxAIStageSpeed = 2.0f;
    static constexpr float kMaxAIStageBuff = 100.0f;
    float MaxDistanceFromAIToPlayer = 0.0f;
    float AIJudegOperationDistance = 50.0f;
    float AIInitDistance = 20.0f;
    float AIFallDownTime = 0.3f;
    float TimeCostToRotation360 = 0.0f;
    float GravityAbs = 0.0f;
    int FramePerSeconds = 60;
    int FramesPerRotation = 0;

  private:
    void Warn(const std::string& message) const;
    // Moves a ladder value from the table into its usable range, saying so.
    void ClampAIStage(const char* key, float& value, float low, float high);

    Log* log_ = nullptr;
};

}  // namespace fr
