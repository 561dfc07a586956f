#pragma once
// The decision maker of a computer rider. Every frame it looks at the next road item within
// reach and picks a reaction by its configured chances (dodge, take the ramp or pad, ignore it),
// otherwise it may steer into the player; at take-off it plans how many turns to spin and how
// the landing should go; it shows its place and name above the rider. Its body, a
// `RobotController`, carries the decisions out with the shared motion model.
//
// One AI per pooled rider object. The race flow owns it, calls Reset before every race, sets the
// state, the rank and the name, and calls Update once per frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/Owner.hpp"
#include "engine/time/Routine.hpp"
#include "engine/time/Scheduler.hpp"
#include "game/riders/AIBuffStruct.hpp"
#include "game/riders/AIDebug.hpp"
#include "game/riders/AIDisplayState.hpp"
#include "game/riders/AIFallDownState.hpp"
#include "game/riders/AILiveState.hpp"
#include "game/riders/AIOperation.hpp"
#include "game/riders/AIRoadItemOperation.hpp"
#include "game/riders/AIState.hpp"
#include "game/riders/GameConfig.hpp"

namespace fr {

struct RaceContext;
class Node;
class Body;
class BikerBase;
class RobotController;

class AI {
  public:
    // The rider template the race flow pools.
    static constexpr std::string_view kTemplatePath = "AI/AIRider";
    // Label children (under "DisplayInfo").
    static constexpr std::string_view kDisplayInfoPath = "DisplayInfo";
    static constexpr std::string_view kRankPath = "DisplayInfo/Rank";
    static constexpr std::string_view kNamePath = "DisplayInfo/AIName";
    static constexpr std::string_view kCountryPath = "DisplayInfo/AICountry";
    static constexpr std::string_view kDeathDisplayPath = "DeathDisplayModel";
    static constexpr std::string_view kCrownName = "Crown_mesh_001";
    static constexpr std::string_view kFlagPrefix = "CountryIcon/icon_country_";

    // `node` is the rider's root, a copy of the template; the body is built on it too.
    AI(RaceContext& ctx, Node& node);
    ~AI();
    AI(const AI&) = delete;
    AI& operator=(const AI&) = delete;

    // Creation and first-frame set-up of both halves; runs by itself on the first Update.
    void Start();
    // One frame: the decisions, then the body's move.
    void Update();

    // ---- called by the race flow ----
    void Reset();
    void SetAIInfo(std::string_view name, std::string_view countryId);
    void SetRank(int rank);
    void SetAIState(AIState state);
    // Catch-up on: fast target speed plus a dash's worth of fuel. Off: back to cruising.
    void OnSpeedUp();
    void OnSpeedDown();
    // The cruising speed on this race's stage.
    float CruiseSpeed() const;
    void SetKillNumber(int n) { killNumber = n; }
    void SetDeadDistance(float d) { deadDistance = d; }
    void SetAIOperation(AIOperation op) { aiOperation = op; }
    void SetAILiveState(AILiveState s) { aiLiveState = s; }
    void InCamera() { aiDisplayState = AIDisplayState::inCamera; }
    void OutCamera() { aiDisplayState = AIDisplayState::outCamera; }
    const std::string& GetAIName() const { return aiName; }
    const std::string& GetAICountry() const { return aiCountry; }
    float GetCompleteTime() const { return completeTime; }
    float GetDeadDistance() const { return deadDistance; }
    int GetKillNumber() const { return killNumber; }
    void AddSpeedBuff(float speed, float time);

    // Notifications nobody acts on.
    void OnPlayerKeepTopTimeTooLong() {}
    void OnPlayerNotTopTwoSecond() {}
    void OnPlayerKeepTopDistanceTooLong() {}
    void OnBarrierDisplayOnMap(const std::vector<Node*>&) {}
    void OnAttacked() {}
    void OnCompetitionEnded() {}
    void UpdateWaiting() {}
    void UpdateMoveLR() {}
    void UpdateDead() {}
    void UpdateComplete() {}
    void UpdatePause() {}

    // ---- called by the body ----
    // Take-off with this vertical speed per frame: plan the flight.
    void OnFly(float ySpeedPerFrame);
    // Touch-down: back to riding.
    void OnFallDown();

    // ---- the decisions (public for the tests) ----
    // The road item to decide about now, or null.
    Node* NextRoadItem();
    bool JudgeIfToDoRoadItemOperation();
    // The reaction to `item`, by chance; draws one number 0-99 from the race's random generator.
    AIOperation RandomRoadItemOperation(const Node& item);
    // Steers for the operation in `aiOperation` toward (or around) `targetX`.
    void DoOperation(float targetX);
    // Where to pass the row of the road item at `index`: `wantedX` when no explosive or box of
    // that row lies across it, else the clear lane centre nearest the rider (explosives alone
    // count when no lane is clear of both); `wantedX` when the row is blocked everywhere.
    float ClearLaneOfRow(int index, float wantedX) const;
    // Steering into the player when close enough and the interval allows.
    void JudgeIfToResistPlayer();
    AIFallDownState RandomAIFallDownState();
    // Frames the plan spins for a jump of `ySpeedPerFrame` landing as `landing` (sets no state).
    int PlanFlyRotationFrames(float ySpeedPerFrame, AIFallDownState landing);
    void UpdateFly();
    void UpdateRun();
    void UpdateDisplayInfo();
    void RandomAvatar();
    // Lane-change routines; nothing in the race starts them.
    void MoveTo(float x);
    void MoveFrom(float x);
    void StopMoveLR();

    // ---- where things are ----
    Node& node() const { return *node_; }
    float GetPositionX() const;
    float GetPositionY() const;
    float GetPositionZ() const;
    // The player's rider (the race's, unless a test points elsewhere); null when there is none.
    BikerBase* Player() const;
    // The track's road items (the track builder's, unless a test points elsewhere).
    const std::vector<Node*>* RoadItems() const { return roadItem; }
    void SetRoadItems(const std::vector<Node*>* items) { roadItem = items; }
    // Seconds since the scene loaded (game time).
    float Now() const;
    // The label's rank text, e.g. "2nd" (empty until the first update).
    std::string_view RankText() const { return rankText_; }
    bool IsDead() const { return aiLiveState == AILiveState::dead; }

    // ---- fields (the design's names) ----
    Node* CrownObject = nullptr;
    Node* DisplayInfoObject = nullptr;
    Node* RankObject = nullptr;
    Node* AINameObject = nullptr;
    Node* AICountryObject = nullptr;
    Node* DeathDisplayModel = nullptr;
    AIDisplayState aiDisplayState = AIDisplayState::inCamera;
    AIState aiState = AIState::waiting;
    AIOperation aiOperation = AIOperation::none;
    RobotController* robotController = nullptr;
    Body* rigidBody = nullptr;
    std::vector<AIBuffStruct> aiBuffs;
    float baseSpeed = 0;
    const std::vector<Node*>* roadItem = nullptr;
    AILiveState aiLiveState = AILiveState::live;
    AIRoadItemOperation aiRoadItemOperation;
    std::string aiName;
    std::string aiCountry = "0";
    float completeTime = 0;
    float deadDistance = 0;
    int killNumber = 0;
    int Rank = 15;
    int beforeRank = -1;
    std::string CountrySprite;  // path of the loaded flag picture
    AIFallDownState aiFallDownState = AIFallDownState::perfect;
    int FramesOfFlyRotation = 0;
    int curOperationRoadItemIndex = 0;
    RoutineHandle moveLRCoroutine;
    int needToResistTimes = 0;
    float lastResistTime = 0;
    // This race's stage tuning, taken at Reset.
    GameConfig::AIStageTuning stageTuning;

    // The name label's text as shown.
    std::string nameText;
    // This rider's own debug switches (tests); the game's debug settings apply on top of them.
    AIDebug debug;
    // The switches in force: this rider's own, plus the game's debug settings.
    AIDebug Switches() const;
    // Tests may stand in their own player rider and field of riders.
    BikerBase* playerRider = nullptr;
    const std::vector<AI*>* field = nullptr;
    // The computer riders of this race (the race controller's list unless `field` is set).
    const std::vector<AI*>* Field() const;

  private:
    Node* SpawnModel(const std::string& path, Node& parent);
    void FindSceneObjects();
    void DropOutdatedOperation();
    bool IsRunning(RoutineHandle handle) const;
    Routine MoveToRoutine(float x);
    Routine MoveFromRoutine(float x);
    void TakeTrackRoadItems();
    void SetShown(Node* object, bool shown);

    RaceContext& ctx_;
    Node* node_;
    std::unique_ptr<RobotController> body_;
    Owner owner_;
    std::string_view rankText_;
    AIState stateBeforePause_ = AIState::run;
    bool started_ = false;
};

}  // namespace fr
