#include "game/riders/AI.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/pool/ObjectPool.hpp"
#include "engine/pool/PoolManager.hpp"
#include "engine/random/Random.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/GameData.hpp"
#include "game/debug/DebugConfig.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceContext.hpp"
#include "game/race/RoadItem.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/RobotController.hpp"
#if __has_include("game/race/LevelManager.hpp")
#include "game/race/LevelManager.hpp"
#define FR_HAVE_LEVEL_MANAGER 1
#endif

namespace fr {

namespace {

// Place texts of the label, built once so that a rank change never builds a string.
constexpr std::array<std::string_view, 17> kRankTexts = {
    "0th", "1th",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",
    "9th", "10th", "11th", "12th", "13th", "14th", "15th", "16th",
};

// Where a random bike sits under the model parent: the player's bike placement.
constexpr Vec3 kBikePosition{0.0f, -0.04298944f, -0.000953041f};
constexpr Vec3 kBikeEuler{0.0f, -1.525879e-5f, -1.525879e-5f};

// Characters (not bytes) of a UTF-8 name, for placing the flag beside it.
int CharacterCount(std::string_view text) {
    int count = 0;
    for (const char ch : text) {
        if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u) ++count;
    }
    return count;
}

// extra[key] = text, into the string already there when there is one.
void AssignText(nlohmann::json& extra, const char* key, const std::string& text) {
    nlohmann::json& slot = extra[key];
    if (slot.is_string())
        slot.get_ref<std::string&>().assign(text);
    else
        slot = text;
}

float ItemZ(const Node& item) {
    return item.position().z;
}

// Items this close along z share a row (rows are 25 apart, a row's items sit at its centre).
constexpr float kSameRow = 1.0f;
// Lateral distance at which a rider passes an explosive or a box untouched: half the widest
// (double) explosive plus half a rider, with some room for a lane change still under way.
constexpr float kRowClearance = 1.5f;
constexpr std::array<float, 6> kLaneCentres = {-5.0f, -3.0f, -1.0f, 1.0f, 3.0f, 5.0f};

bool IsLethal(RoadItemType type) {
    return type == RoadItemType::explosion || type == RoadItemType::rainbowExplosion;
}

}  // namespace

AI::AI(RaceContext& context, Node& riderNode)
    : ctx_(context), node_(&riderNode), body_(std::make_unique<RobotController>(context, riderNode, *this)) {
    robotController = body_.get();
}

// The lane-change routines belong to `owner_` and end with it.
AI::~AI() = default;

// ---------------------------------------------------------------- set-up

void AI::Start() {
    if (started_) return;
    started_ = true;
    FindSceneObjects();
    robotController->Start();
    rigidBody = robotController->rb;
    TakeTrackRoadItems();
    aiState = AIState::waiting;
    robotController->Paused = true;
    aiOperation = AIOperation::none;
    aiBuffs.clear();
}

void AI::FindSceneObjects() {
    DisplayInfoObject = node_->Find(kDisplayInfoPath);
    RankObject = node_->Find(kRankPath);
    AINameObject = node_->Find(kNamePath);
    AICountryObject = node_->Find(kCountryPath);
    DeathDisplayModel = node_->Find(kDeathDisplayPath);
    if (!DisplayInfoObject) ctx_.log.Warning("computer rider '" + node_->name + "' has no name label");
}

void AI::TakeTrackRoadItems() {
#ifdef FR_HAVE_LEVEL_MANAGER
    if (ctx_.levelManager) roadItem = &ctx_.levelManager->roadItemList;
#endif
}

// ---------------------------------------------------------------- the frame

void AI::Update() {
    Start();
    UpdateDisplayInfo();
    DropOutdatedOperation();
    if (aiState == AIState::fly)
        UpdateFly();
    else if (aiState == AIState::run)
        UpdateRun();
    robotController->Update();
}

void AI::DropOutdatedOperation() {
    // Once the rider is well above the item (it took the ramp), the item no longer holds it.
    if (aiRoadItemOperation.InForce() && aiRoadItemOperation.Item->position().y < GetPositionY() - 1.0f)
        aiRoadItemOperation.Clear();
}

void AI::UpdateRun() {
    if (!JudgeIfToDoRoadItemOperation()) JudgeIfToResistPlayer();
}

void AI::UpdateFly() {
    if (FramesOfFlyRotation <= 0) return;
    --FramesOfFlyRotation;
    robotController->AddUpdateDashFuel();
    if (FramesOfFlyRotation == 0) robotController->setRotSpeed(0);
}

// ---------------------------------------------------------------- the race flow's calls

void AI::Reset() {
    Start();
    RandomAvatar();
    aiLiveState = AILiveState::live;
    needToResistTimes = 0;
    lastResistTime = 0;
    completeTime = 0;
    deadDistance = 0;
    killNumber = 0;
    beforeRank = -1;
    TakeTrackRoadItems();
    curOperationRoadItemIndex = 0;
    // An operation of the last race would point at an item of the old track.
    aiRoadItemOperation.Clear();
    FramesOfFlyRotation = 0;
    aiFallDownState = AIFallDownState::perfect;
    StopMoveLR();
    aiState = AIState::waiting;
    robotController->Paused = true;
    aiOperation = AIOperation::none;
    SetShown(CrownObject, false);
    SetShown(DisplayInfoObject, true);
    // The stage of the race about to start decides how keen the field is.
    stageTuning = ctx_.config.AIStage(ctx_.data.CurrentStageLevel, ctx_.data.LastStage());
    robotController->SetBaseSpeed(CruiseSpeed());
    robotController->Reset();
}

void AI::SetAIInfo(std::string_view name, std::string_view countryId) {
    Start();
    // Assigned into the strings the rider already holds: their buffers are reused race after race.
    aiName.assign(name);
    aiCountry.assign(countryId);
    nameText.assign(aiName);
    if (AINameObject) AssignText(AINameObject->extra, "text", aiName);
    if (!AICountryObject) return;
    if (aiCountry == "0" || aiCountry.empty()) {
        CountrySprite.clear();
        AICountryObject->SetActive(false);
        return;
    }
    CountrySprite.assign(kFlagPrefix);
    CountrySprite.append(aiCountry);
    AssignText(AICountryObject->extra, "sprite", CountrySprite);
    // The flag sits left of the name, further for a longer name.
    const Vec3 namePos = AINameObject ? AINameObject->localPosition() : Vec3{0.0f, 0.0f, 0.0f};
    const float x = namePos.x - 0.28f - static_cast<float>(CharacterCount(aiName)) * 0.15f * 0.5f;
    AICountryObject->SetLocalPosition({x, namePos.y, namePos.z});
    AICountryObject->SetActive(true);
}

void AI::SetRank(int rank) {
    Rank = rank;
    if (robotController->bikeDeath && ctx_.gameManager && ctx_.gameManager->PlayerRank < rank)
        robotController->checkStopExplosionRoundFire();
}

void AI::SetAIState(AIState state) {
    Start();
    RobotController& body = *robotController;
    switch (state) {
        case AIState::waiting:
            aiState = state;
            body.Paused = true;
            break;
        case AIState::run:
        case AIState::fly:
            aiState = state;
            body.Paused = false;
            break;
        case AIState::moveLR:
            aiState = state;
            break;
        case AIState::dead:
            aiState = state;
            StopMoveLR();
            body.Paused = true;
            body.SetBaseSpeed(0);
            break;
        case AIState::complete:
            aiState = state;
            StopMoveLR();
            body.StopMoveWithRandomSpeed();
            break;
        case AIState::pause:
            // A wreck and a finished rider stay as they are; a second pause must not park the
            // already parked (zero) speeds over the real ones.
            if (aiState == AIState::dead || aiState == AIState::complete || aiState == AIState::pause) break;
            stateBeforePause_ = aiState;
            aiState = state;
            body.Paused = true;
            body.SwitchVelocity();
            break;
        case AIState::cancelPause:
            if (aiState != AIState::pause) break;
            body.SwitchVelocity();
            body.Paused = false;
            // A rider frozen in mid-air goes on with its flight plan.
            aiState = stateBeforePause_ == AIState::fly && !body.is_onground ? AIState::fly : AIState::run;
            break;
    }
}

void AI::OnSpeedUp() {
    const GameConfig& c = ctx_.config;
    robotController->SetBaseSpeed(c.AISpeedQuick * stageTuning.speedFactor);
    robotController->AddDashFuel(c.AIDashToPlayerTime * static_cast<float>(c.FramePerSeconds));
}

void AI::OnSpeedDown() {
    robotController->SetBaseSpeed(CruiseSpeed());
}

float AI::CruiseSpeed() const {
    return ctx_.config.AISpeedSlow * stageTuning.speedFactor;
}

void AI::AddSpeedBuff(float speed, float time) {
    aiBuffs.push_back({speed, time});
}

// ---------------------------------------------------------------- road items

Node* AI::NextRoadItem() {
    if (!roadItem) return nullptr;
    const std::vector<Node*>& items = *roadItem;
    const int n = static_cast<int>(items.size());
    const float reach = ctx_.config.AIJudegOperationDistance;
    const float z = GetPositionZ();
    auto within = [&](int i) { return items[i] && ItemZ(*items[i]) - z <= reach; };
    int& i = curOperationRoadItemIndex;
    if (i < 0) i = 0;
    while (i < n) {
        // An item still ahead with nothing decided about it is the one to look at.
        if (items[i] && ItemZ(*items[i]) > z && aiOperation == AIOperation::none) break;
        aiOperation = AIOperation::none;
        ++i;
        if (i >= n || !within(i)) break;
    }
    if (i >= n || aiOperation != AIOperation::none) return nullptr;
    return within(i) ? items[i] : nullptr;
}

bool AI::JudgeIfToDoRoadItemOperation() {
    Node* item = NextRoadItem();
    if (!item || RoadItem::TypeOf(*item) == RoadItemType::none) return false;
    AIRoadItemOperation op;
    op.Operation = RandomRoadItemOperation(*item);
    op.Item = item;
    op.SetPriority();
    // A rider lined up for a rainbow-road ramp keeps to it.
    if (aiRoadItemOperation.InForce() && op.Priority < aiRoadItemOperation.Priority) return true;
    aiRoadItemOperation = op;
    aiOperation = op.Operation;
    DoOperation(item->position().x);
    // The items of a row are judged one a frame; a dodge must not steer into a neighbour of the
    // item it dodges, or the last item of the row would pick the lane.
    if (aiOperation == AIOperation::eludeBarrier)
        robotController->moveToX = ClearLaneOfRow(curOperationRoadItemIndex, robotController->moveToX);
    return true;
}

float AI::ClearLaneOfRow(int index, float wantedX) const {
    if (!roadItem || index < 0 || index >= static_cast<int>(roadItem->size())) return wantedX;
    const std::vector<Node*>& items = *roadItem;
    const Node* at = items[static_cast<size_t>(index)];
    if (!at) return wantedX;
    const float rowZ = ItemZ(*at);
    // The row's items lie next to each other in the list (laid row by row).
    int first = index, last = index;
    auto inRow = [&](int i) {
        return items[static_cast<size_t>(i)] &&
               std::fabs(ItemZ(*items[static_cast<size_t>(i)]) - rowZ) < kSameRow;
    };
    while (first > 0 && inRow(first - 1)) --first;
    while (last + 1 < static_cast<int>(items.size()) && inRow(last + 1)) ++last;
    auto blocked = [&](float x, bool boxesToo) {
        for (int i = first; i <= last; ++i) {
            const Node& item = *items[static_cast<size_t>(i)];
            const RoadItemType type = RoadItem::TypeOf(item);
            const bool hazard = IsLethal(type) || (boxesToo && type == RoadItemType::box);
            if (hazard && std::fabs(item.position().x - x) < kRowClearance) return true;
        }
        return false;
    };
    const float riderX = GetPositionX();
    for (const bool boxesToo : {true, false}) {
        if (!blocked(wantedX, boxesToo)) return wantedX;
        float best = wantedX;
        float bestGap = -1.0f;
        for (const float lane : kLaneCentres) {
            const float gap = std::fabs(lane - riderX);
            if (blocked(lane, boxesToo) || (bestGap >= 0.0f && gap >= bestGap)) continue;
            best = lane;
            bestGap = gap;
        }
        if (bestGap >= 0.0f) return best;
    }
    return wantedX;
}

AIDebug AI::Switches() const {
    // The game's debug settings switch the whole field; a rider's own switches (tests) add to them.
    const DebugConfig& game = ctx_.debug;
    AIDebug s = debug;
    s.MustFlyPerfect = s.MustFlyPerfect || game.MustFlyPerfect;
    s.AtLeastFlyRotationTimes = std::max(s.AtLeastFlyRotationTimes, game.AtLeastFlyRotationTimes);
    s.MustResist = s.MustResist || game.MustResist;
    return s;
}

AIOperation AI::RandomRoadItemOperation(const Node& item) {
    const GameConfig& c = ctx_.config;
    const int r = ctx_.random.Range(0, 100);
    const RoadItemType type = RoadItem::TypeOf(item);
    if (type == RoadItemType::rainbowObstacle) return AIOperation::getBuff;
    // While the player is being eased (no top three for a while, or a new suit), the field
    // takes nothing and avoids everything.
    if (ctx_.data.EludeAllItem || ctx_.data.NewSuitTimes > 0) return AIOperation::eludeBarrier;
    switch (type) {
        case RoadItemType::explosion:
        case RoadItemType::box:
            return c.AIChanceToEludeSpeedBarrier > static_cast<float>(debug.MustElude ? 0 : r)
                       ? AIOperation::eludeBarrier
                       : AIOperation::doNoneOperation;
        case RoadItemType::speed:
            return c.AIChanceToGetSpeedUp + stageTuning.buffChanceBonus >
                           static_cast<float>(debug.MustGetBuff ? 0 : r)
                       ? AIOperation::getBuff
                       : AIOperation::doNoneOperation;
        case RoadItemType::obstacle:
            return c.AIChanceToGetJump + stageTuning.buffChanceBonus >
                           static_cast<float>(debug.MustJump ? 0 : r)
                       ? AIOperation::getBuff
                       : AIOperation::doNoneOperation;
        default:
            return AIOperation::none;
    }
}

void AI::DoOperation(float targetX) {
    RobotController& body = *robotController;
    switch (aiOperation) {
        case AIOperation::eludeBarrier: {
            const float w = ctx_.random.Range(2.0f, 2.5f);
            const float x = GetPositionX();
            if (std::fabs(x - targetX) > w)
                body.moveToX = x;  // already clear of it
            else
                body.moveToX =
                    targetX > 0.0f ? targetX - w : targetX + w;  // pass on its side toward the middle
            break;
        }
        case AIOperation::getBuff:
        case AIOperation::resistPlayer:
            body.moveToX = targetX;
            break;
        default:
            return;
    }
    body.hSpeed = ctx_.config.AISpeedMoveHorizon;
}

// ---------------------------------------------------------------- the player

void AI::JudgeIfToResistPlayer() {
    const BikerBase* player = Player();
    if (!player || IsRunning(moveLRCoroutine)) return;
    if (aiRoadItemOperation.InForce() &&
        RoadItem::Is(*aiRoadItemOperation.Item, RoadItemType::rainbowObstacle))
        return;
    const GameConfig& c = ctx_.config;
    const float now = Now();
    if (now - lastResistTime < c.AIIntervalTimeToResistPlayer) return;
    // Only a player between half a second and a second of cruising away is worth steering at.
    const float reach = c.AISpeedSlow * static_cast<float>(c.FramePerSeconds);
    const float gap = std::fabs(player->GetPositionZ() - GetPositionZ());
    if (!(gap < reach && gap > reach * 0.5f)) return;

    if (needToResistTimes <= 0) {
        if (!Switches().MustResist) {
            const int r = ctx_.random.Range(0, 100);
            if (c.AIChanceToResistPlayer <= static_cast<float>(r)) {
                lastResistTime = now;
                return;
            }
        }
        aiOperation = AIOperation::resistPlayer;
        needToResistTimes = c.AITimesToResistPlayer - 1;
    } else {
        --needToResistTimes;
        aiOperation = AIOperation::resistPlayer;
    }
    DoOperation(player->GetPositionX());
    lastResistTime = now;
}

// ---------------------------------------------------------------- flights

void AI::OnFly(float ySpeedPerFrame) {
    (void)ySpeedPerFrame;  // the plan predicts from the take-off rule itself
    if (rigidBody && rigidBody->velocity().y < 0.0f) return;
    SetAIState(AIState::fly);
    aiFallDownState = RandomAIFallDownState();
    const int frames = PlanFlyRotationFrames(robotController->JumpForce(), aiFallDownState);
    FramesOfFlyRotation = frames;
    if (frames >= 1) robotController->setRotSpeed(ctx_.config.touchSpinSpeed);
}

AIFallDownState AI::RandomAIFallDownState() {
    const GameConfig& c = ctx_.config;
    const int r = ctx_.random.Range(0, 100);
    if (Switches().MustFlyPerfect) return AIFallDownState::perfect;
    const float roll = static_cast<float>(r);
    if (roll < c.AIChanceToFallFailed) return AIFallDownState::fail;
    if (roll < c.AIChanceToFallFailed + c.AIChanceToFallNormal) return AIFallDownState::normal;
    return AIFallDownState::perfect;
}

int AI::PlanFlyRotationFrames(float ySpeedPerFrame, AIFallDownState landing) {
    const GameConfig& c = ctx_.config;
    // Whole turns that fit into the flight: up and down again under gravity, in seconds.
    int turnsPossible = 0;
    if (c.GravityAbs > 0.0f && c.TimeCostToRotation360 > 0.0f) {
        const float flightTime = 2.0f * (ySpeedPerFrame * 60.0f) / c.GravityAbs;
        turnsPossible = static_cast<int>(std::floor(flightTime / c.TimeCostToRotation360));
    }
    const int turns = ctx_.random.Range(Switches().AtLeastFlyRotationTimes, turnsPossible);
    int frames = turns * c.FramesPerRotation;

    // Spinning short by the frames a landing angle takes makes the landing normal or failed.
    int offset = 0;
    if (c.touchSpinSpeed > 0.0f) {
        if (landing == AIFallDownState::normal)
            offset = static_cast<int>(std::floor(c.perfectLandAngle / c.touchSpinSpeed + 1.0f));
        else if (landing == AIFallDownState::fail)
            offset = static_cast<int>(std::floor(c.normalLandAngle / c.touchSpinSpeed + 1.0f));
    }
    // A jump too short for a full turn still spins a little, so it misses the landing.
    return frames >= 1 ? frames - offset : frames + offset;
}

void AI::OnFallDown() {
    if (aiState != AIState::fly) return;
    aiState = AIState::run;
    // A plan longer than the flight ends with it: no spin is carried onto the road.
    FramesOfFlyRotation = 0;
    robotController->setRotSpeed(0);
}

// ---------------------------------------------------------------- label and looks

void AI::UpdateDisplayInfo() {
    if (Rank == beforeRank || IsDead()) return;
    if (Rank == 1) {
        SetShown(RankObject, false);
        SetShown(CrownObject, true);
    } else {
        SetShown(CrownObject, false);
        SetShown(RankObject, true);
        rankText_ =
            Rank >= 0 && Rank < static_cast<int>(kRankTexts.size()) ? kRankTexts[Rank] : std::string_view{};
    }
    beforeRank = Rank;
}

void AI::RandomAvatar() {
    Node* parent = robotController->MotorModel;
    CrownObject = nullptr;
    if (!parent) return;
    // Last race's models go back to their pools (or, not pooled, away) before the draw.
    while (parent->childCount() > 0) {
        Node* child = parent->GetChild(parent->childCount() - 1);
        ctx_.physics.RemoveTree(*child);
        if (!ctx_.pools.Owns(child) || !ctx_.pools.Despawn(child)) parent->DestroyChild(child);
    }

    const std::string bike = ctx_.data.GetBikeModelRandom(ctx_.random);
    if (!bike.empty()) {
        if (Node* model = SpawnModel("PlayerChoose/" + bike, *parent)) {
            model->SetLocalPositionAndRotation(kBikePosition, Quat::FromEuler(kBikeEuler));
            model->SetLocalScale(Vec3{1.0f, 1.0f, 1.0f});
        }
    }
    const std::string rider = ctx_.data.GetRiderModelRandom(ctx_.random);
    if (!rider.empty()) {
        if (Node* model = SpawnModel("PlayerChoose/" + rider, *parent))
            model->SetLocalPositionAndRotation(Vec3{0.0f, 0.0f, 0.0f}, Quat::Identity());
    }
    // The crown is part of the bike model.
    CrownObject = parent->FindDeep(kCrownName);
    SetShown(CrownObject, false);
}

// A rider or bike model appended under `parent`. Built models are pooled by prefab path and
// shared by the field, so a race start hands out copies made in earlier races, reset to the
// prefab's pose, instead of copying the prefab again.
Node* AI::SpawnModel(const std::string& path, Node& parent) {
    ObjectPool* pool = ctx_.pools.GetPool(path);
    if (pool == nullptr) {
        std::unique_ptr<Node> templ = ctx_.resources.Load(path);
        if (!templ) return nullptr;
        if (!ctx_.pools.CreatePool(path, std::move(templ))) return nullptr;
        pool = ctx_.pools.GetPool(path);
        if (pool == nullptr) return nullptr;
    }
    Node* model = pool->Spawn(Vec3::zero, Quat::Identity(), &parent);
    if (model == nullptr) return nullptr;
    if (!model->RestorePose(pool->prefab())) {
        // The copy no longer has its prefab's shape: a fresh copy, the pool forgets this one.
        pool->Despawn(model);
        return parent.AddChild(pool->prefab().Clone());
    }
    return model;
}

// ---------------------------------------------------------------- lane-change routines

void AI::MoveTo(float x) {
    StopMoveLR();
    moveLRCoroutine = ctx_.scheduler.Start(owner_, MoveToRoutine(x));
}

void AI::MoveFrom(float x) {
    StopMoveLR();
    moveLRCoroutine = ctx_.scheduler.Start(owner_, MoveFromRoutine(x));
}

void AI::StopMoveLR() {
    if (moveLRCoroutine) ctx_.scheduler.Stop(moveLRCoroutine);
    moveLRCoroutine = {};
}

Routine AI::MoveToRoutine(float x) {
    while (std::fabs(x - GetPositionX()) >= 0.2f) {
        if (x < GetPositionX())
            robotController->StartMoveL();
        else
            robotController->StartMoveR();
        co_await Wait(0.05f);
    }
    robotController->StopMoveLR();
    moveLRCoroutine = {};
}

Routine AI::MoveFromRoutine(float x) {
    while (std::fabs(GetPositionX() - x) <= 1.0f) {
        if (GetPositionX() < x)
            robotController->StartMoveL();
        else
            robotController->StartMoveR();
        co_await Wait(0.05f);
    }
    robotController->StopMoveLR();
    moveLRCoroutine = {};
}

bool AI::IsRunning(RoutineHandle handle) const {
    return handle && ctx_.scheduler.IsRunning(handle);
}

// ---------------------------------------------------------------- queries

float AI::GetPositionX() const {
    return robotController->GetPositionX();
}

float AI::GetPositionY() const {
    return robotController->GetPositionY();
}

float AI::GetPositionZ() const {
    return robotController->GetPositionZ();
}

BikerBase* AI::Player() const {
    if (playerRider) return playerRider;
    return ctx_.player ? static_cast<BikerBase*>(ctx_.player) : nullptr;
}

const std::vector<AI*>* AI::Field() const {
    if (field) return field;
    return ctx_.gameManager ? &ctx_.gameManager->AIList : nullptr;
}

float AI::Now() const {
    return static_cast<float>(ctx_.clock.time());
}

void AI::SetShown(Node* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace fr
