/*
 * Drives a race from the start grid through crashes and revives to its ending, and keeps the
 * computer riders ranked and within reach of the player. InitGame builds the field, GameStart sets
 * the state to playing, MakeMistake pauses it, ForRevive resumes it and ArrivalsEnd closes it;
 * ResetGame puts everything back on the grid. Update reads gameState to decide what runs each
 * frame: slow motion, ranking, frame-rate sampling and the check for the finish. Riders are owned
 * by aiStore_, while AIList holds plain pointers that are sorted by place. Pages and tracking are
 * reached through hooks, which may be empty.
 */
#include "game/race/GameManager.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/device/VibrationHost.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/pool/PoolManager.hpp"
#include "engine/random/Random.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/GameData.hpp"
#include "game/debug/DebugConfig.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceContext.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/AISort.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"

namespace fr {

namespace {
constexpr const char* kAIPool = "spawnAI";
constexpr const char* kAITemplate = "AI/AIRider";
constexpr float kPlayerStartY = 0.72f;
constexpr float kReviveRayLength = 25.0f;
constexpr float kReviveOfferDelay = 1.5f;
constexpr float kQuickEndDistance = 20.0f;
constexpr float kPackGapBehindPlayer = 5.0f;
constexpr int kLongVibrationMS = 2000;
// A rider this far past the track's end, or a race this long, can only mean a race that cannot end
// (a broken table, missing art): it is ended with an error rather than ridden forever.
constexpr float kFarPastTrackEnd = 200.0f;
constexpr float kMaxRaceSeconds = 600.0f;

float AiZ(const AI& ai) {
    return ai.GetPositionZ();
}
}  // namespace

GameManager::GameManager(RaceContext& ctx) : slowMotion(ctx.clock), ctx_(ctx) {
    AIList.reserve(static_cast<size_t>(AIAmount));
    CompeRecord.Reset();
}

GameManager::~GameManager() = default;

// ---------------------------------------------------------------- start-up and the field

void GameManager::InitGame() {
    InitAIs();
    if (!IsTutorial() && hooks.banner) hooks.banner(true);
    UpdatePlayerRankInfo(ctx_.clock.deltaTime());
    CurrentPlayTimes = 0;
    if (ctx_.data.NewUser == 1) {
        // Cleared before the event goes out, so a later InitGame does not report the same user
        // again.
        ctx_.data.NewUser = 0;
        Track("register");
    }
    // Comes after InitAIs, because it switches the nodes of the riders in AIList on or off.
    checkAI();
}

void GameManager::checkAI() {
    if (IsTutorial() || IsRewardLevel()) {
        hideAI();
    } else {
        showAI();
    }
}

void GameManager::hideAI() {
    // The per-frame ranking is skipped in the tutorial and on reward levels, so this 1 stands
    // until something sets the rank anew, as ResetGame does.
    PlayerRank = 1;
    if (hooks.rankLabel) hooks.rankLabel(false);
    for (AI* ai : AIList) ai->node().SetActive(false);
}

void GameManager::showAI() {
    if (hooks.rankLabel) hooks.rankLabel(true);
    for (AI* ai : AIList) ai->node().SetActive(true);
}

void GameManager::hideAIInfo() {
    if (hooks.aiInfoLabels) hooks.aiInfoLabels(false);
}

void GameManager::showAIInfo() {
    if (hooks.aiInfoLabels) hooks.aiInfoLabels(true);
}

float GameManager::AISpacing() const {
    // A field of n riders has n - 1 gaps: 15 riders over a distance of 140 stand 10 apart. A
    // single rider has no gap, and the early 0 avoids dividing by zero.
    return AIAmount < 2 ? 0.0f : ctx_.config.AIInitDistance / static_cast<float>(AIAmount - 1);
}

void GameManager::PlaceAI(int index, float spacing) {
    AI& ai = *AIList[static_cast<size_t>(index)];
    // Lanes -4..3: the engine's integer range leaves the upper bound out.
    const float x = static_cast<float>(ctx_.random.Range(-4, 4));
    // The player starts at z 0, so the nearest rider is 3 units ahead; with a spacing of 10 the
    // next ones stand at 13 and 23.
    ai.node().SetPosition(Vec3{x, 0.0f, 3.0f + spacing * static_cast<float>(index)});
    // The node was placed directly, not moved by physics, so the physics world is told about it.
    ctx_.physics.MarkMoved(ai.node());
}

void GameManager::InitAIs() {
    // The riders are built once and reused; later calls just put them back on the grid.
    if (!AIList.empty()) {
        ResetAI();
        return;
    }
    // The pool can exist while the list is still empty, after an earlier call got no riders, and
    // must not be created twice.
    if (!ctx_.pools.HasPool(kAIPool)) {
        auto templ = ctx_.resources.Load(kAITemplate);
        if (!templ) {
            ctx_.log.Error(
                "race: the computer-rider template \"AI/AIRider\" is missing; the race runs without rivals");
            return;
        }
        PoolSettings settings;
        settings.preloadAmount = AIAmount;
        settings.limitInstances = true;
        // The pool may never hand out more riders than the field has places.
        settings.limitAmount = AIAmount;
        settings.limitFIFO = true;
        settings.cullDespawned = false;
        settings.cullAbove = AIAmount;
        settings.cullDelay = 5.0f;
        settings.cullMaxPerPass = 0;
        ctx_.pools.CreatePool(kAIPool, std::move(templ), settings, &ctx_.sceneRoot);
    }
    const float spacing = AISpacing();
    for (int i = 0; i < AIAmount; ++i) {
        const Vec3 at{0.0f, 0.0f, 3.0f + spacing * static_cast<float>(i)};
        Node* rider = ctx_.pools.Spawn(kAIPool, at, Quat::Identity(), &ctx_.sceneRoot);
        if (!rider) {
            ctx_.log.Error("race: the computer-rider pool gave no rider; the field is short");
            // The riders spawned so far still race: the other loops go by the size of AIList, not
            // by AIAmount.
            break;
        }
        // Sorting AIList moves just its pointers; the riders stay where aiStore_ put them, so the
        // pointers remain valid as that store grows.
        aiStore_.push_back(std::make_unique<AI>(ctx_, *rider));
        AIList.push_back(aiStore_.back().get());
    }
    ResetAI();
}

void GameManager::ResetAI() {
    if (ctx_.levelManager)
        ctx_.config.ResetAIInitDistance(static_cast<float>(ctx_.levelManager->totalLength));
    const float spacing = AISpacing();
    const auto& names = ctx_.data.catalogue().AINames();
    const bool chinese = ctx_.data.CurrentLanguage == "CN";
    const int count = static_cast<int>(AIList.size());
    // The loop follows the current order of AIList, so after a race the riders take their grid
    // places in the order of the last sort. In a field of 15, index 0 stands at the back with rank
    // 15 and index 14 in front with rank 1, the reverse of the leader-first order that
    // SortAndRankAIs makes.
    for (int i = 0; i < count; ++i) {
        PlaceAI(i, spacing);
        AI& ai = *AIList[static_cast<size_t>(i)];
        ai.Reset();
        const int id = RandomAIID();
        // Without a valid row the rider keeps the name it already has.
        if (id >= 0 && id < static_cast<int>(names.size())) {
            const AINameEntity& record = names[static_cast<size_t>(id)];
            if (chinese) {
                ai.SetAIInfo(record.nameCN, "0");
            } else {
                ai.SetAIInfo(record.name, record.countryId);
            }
        }
        // Ranks count down from the back of the start grid.
        ai.SetRank(count - i);
    }
}

// Walks through the name table in random steps, going on from the last row used, so successive
// fields get different names. With 300 names and 15 riders a step is 1 to 20; 15 steps cover at
// most 300 rows, so no row comes up twice within one field.
int GameManager::RandomAIID() {
    const auto& names = ctx_.data.catalogue().AINames();
    const int n = static_cast<int>(names.size());
    if (n == 0) {
        ctx_.log.Error("race: the AIName table is empty; computer riders keep their template names");
        return -1;
    }
    const int maxStep = std::max(1, n / std::max(1, AIAmount));
    int index = aiRandomValue;
    // Every name could equal the player's: then give up after one walk's worth of tries and keep
    // the last index instead of looping for ever.
    for (int tries = 0; tries < n; ++tries) {
        // The upper bound is left out of the range, hence the + 1.
        const int step = ctx_.random.Range(1, maxStep + 1);
        // The step is added to the stored start, not to the last try, so a rejected name does not
        // lengthen the walk. The remainder wraps past the end: row 295 plus 10 is row 5 of 300.
        index = (aiRandomValue + step) % n;
        if (names[static_cast<size_t>(index)].name != ctx_.data.PlayerName) break;
    }
    aiRandomValue = index;
    return index;
}

// ---------------------------------------------------------------- the race

void GameManager::GameStart() {
    IsMainPageOpened = false;
    PlayerController* player = ctx_.player;
    if (player) {
        player->setDethFalse(true);
        // Debug shortcut: on a track of 500 the player starts at 480.
        if (ctx_.debug.QuickEnd && ctx_.levelManager) {
            Vec3 p = player->node->position();
            p.z = static_cast<float>(ctx_.levelManager->totalLength) - kQuickEndDistance;
            player->node->SetPosition(p);
        }
    }
    slowMotion.Cancel();
    // Above the cap of 60, so the first running average replaces it. The 30 below counts as one
    // sample already taken: a first frame at 60 gives an average of 90 / 2 = 45.
    MinFPS = 70;
    AccFPS = 30;
    AvgFPS = 30;
    Fcnt = 1;
    playingTime_ = 0;
    // The first frame-rate sample is measured from here, not from before the start.
    prevTime = static_cast<float>(ctx_.clock.realtimeSinceStartup());
    // A report left over from the last race would keep sending under its old id.
    StopFpsReport();
    fpsReport_ = ctx_.scheduler.Start(owner_, FpsReport());
    gameState = GameState::playing;
    if (hooks.banner) hooks.banner(false);
    SetAllAIState(AIState::run);
    ctx_.data.SetPlayTimesAdd();
    if (hooks.resetRewardedVideoFlag) hooks.resetRewardedVideoFlag();
    ++CurrentPlayTimes;
    if (player && player->dust) player->dust->SetActive(true);
}

void GameManager::MakeMistake() {
    slowMotion.Cancel();
    if (hooks.banner) hooks.banner(true);
    gameState = GameState::pause;
    SetAllAIState(AIState::pause);
    // A second crash within the delay moves the offer back instead of showing it twice.
    if (reviveOffer_) ctx_.scheduler.Cancel(reviveOffer_);
    reviveOffer_ = ctx_.scheduler.Invoke(owner_, kReviveOfferDelay, [this] { ReviveOfferDue(); });
}

void GameManager::ReviveOfferDue() {
    // The timer has fired, so its handle is dropped; a later MakeMistake then has nothing old to
    // cancel.
    reviveOffer_ = {};
    // The hook takes precedence, and the race's own UI is used when none is set.
    if (hooks.showReviveUI) {
        hooks.showReviveUI();
    } else if (ctx_.ui) {
        ctx_.ui->ShowReviveUI();
    }
}

// Looks for a ramp up to 25 units ahead along the middle of the track. From a crash at z 100 with
// no ramp the player comes back at 105. A ramp hit at 112 puts it at 107, and one hit at 102 puts
// it at 97, a little behind the crash.
Vec3 GameManager::RevivePosition(float playerZ) const {
    const LayerMask ramps = PhysicsLayers::Bit(PhysicsLayers::BoostPlatformLayer);
    const auto hit = ctx_.physics.Raycast(Vec3{0.0f, kPlayerStartY, playerZ}, Vec3::forward, kReviveRayLength,
                                          ramps, QueryTriggers::Collide);
    if (!hit) return Vec3{0.0f, kPlayerStartY, playerZ + 5.0f};
    // Beside the ramp and a little before it, never on it.
    return Vec3{ReviveX(hit->point.x), kPlayerStartY, hit->point.z - 5.0f};
}

float GameManager::ReviveX(float hitX) {
    // Three units to the left of the hit, or four to the right where the left would pass x -4.5. A
    // hit at x 0 gives -3; one at x -2 would give -5, so it gives 2 instead.
    return hitX - 3.0f < -4.5f ? hitX + 4.0f : hitX - 3.0f;
}

void GameManager::ForRevive() {
    PlayerController* player = ctx_.player;
    if (player) {
        // The position is worked out from where the player crashed, so it is read before the node
        // moves.
        const Vec3 at = RevivePosition(PlayerZ());
        player->node->SetPositionAndRotation(at, Quat::Identity());
        ctx_.physics.MarkMoved(*player->node);
        player->setDethFalse(false);
        player->SetReviveReward();
    }
    // playingTime_ is not set back here, so the time limit covers the race as a whole, revives
    // included.
    gameState = GameState::playing;
    if (hooks.banner) hooks.banner(false);
    SetAllAIState(AIState::cancelPause);
}

void GameManager::ArrivalsEnd() {
    slowMotion.Cancel();
    // From here on Update neither ranks nor checks the finish, so PlayerRank keeps the finishing
    // place and the race cannot end a second time from there.
    gameState = GameState::end;
    if (hooks.banner) hooks.banner(true);
    PlayerController* player = ctx_.player;
    if (player) player->setArrivalsEnd();
    SetAllAIState(AIState::complete);
    SetAIRandomKillNumber();

    GameData& data = ctx_.data;
    // Without a UI no coins were counted, and the race pays 0.
    const int coins = ctx_.ui ? ctx_.ui->coinsAdditions : 0;
    if (IsTutorial()) {
        Track("completeGuild");
        // The tutorial pays at once and never doubles.
        data.AddCoins(coins, CurrencyInReason::SettlementCoins);
        if (hooks.showTutorialEnd) hooks.showTutorialEnd();
        if (hooks.refreshCoinText) hooks.refreshCoinText();
        return;
    }
    if (IsRewardLevel()) {
        Track("completeRewardLevel");
        Track("rewardLvCoins", nlohmann::json{{"coin", coins}});
        const bool chest = player && (player->luckyBox || player->debugLuckyBox || ctx_.debug.debugLuckyBox);
        if (chest && hooks.showLuckyBox) {
            hooks.showLuckyBox();  // it shows the reward end panel when it closes
        } else {
            showRewardLevelEnd();
        }
        return;
    }
    // Counted before ShouldShowRating reads it, so the race just finished is included in the
    // rating schedule.
    data.GameCompletedTimes += 1;
    // The rating page is shown in place of the results page, not on top of it.
    if (ShouldShowRating()) {
        if (hooks.showRateUI) hooks.showRateUI();
    } else if (hooks.showResultUI) {
        hooks.showResultUI();
    }
}

void GameManager::showRewardLevelEnd() {
    if (hooks.showRewardLevelEnd) hooks.showRewardLevelEnd();
}

void GameManager::ResetGame() {
    slowMotion.Cancel();
    GameData& data = ctx_.data;
    // While this is above 0, UpdatePlayerRankInfo holds back the pack's catch-up; each reset uses
    // up one such race.
    if (data.NewSuitTimes > 0) data.NewSuitTimes -= 1;
    PlayerController* player = ctx_.player;
    if (player) {
        player->node->SetPositionAndRotation(Vec3{0.0f, kPlayerStartY, 0.0f}, Quat::Identity());
        ctx_.physics.MarkMoved(*player->node);
        player->setDethFalse(true);
    }
    PlayerRank = 16;
    if (ctx_.levelManager) {
        ctx_.levelManager->ResetLevel();
        ctx_.levelManager->Init();  // ends with ResetAI
    }
    useMagnet = false;
    if (player && player->MagnetEffect) player->MagnetEffect->SetActive(false);
    // Without a level manager this is the call that puts the riders back on the grid.
    if (!IsRewardLevel()) ResetAI();
    CompeRecord.Reset();
}

void GameManager::Update() {
    // Slow motion belongs to riding: a state change that did not cancel it is caught here in the
    // next frame.
    if (gameState == GameState::playing)
        slowMotion.Update();
    else
        slowMotion.Cancel();
    if (gameState != GameState::end) {
        if (!IsTutorial()) {
            // The player's rank is worked out first, because SortAndRankAIs fits the riders around
            // it. Both go on during a crash pause, so places stay current behind the revive offer.
            UpdatePlayerRankInfo(ctx_.clock.deltaTime());
            SortAndRankAIs();
        }
        if (gameState == GameState::playing) SampleFrameRate();
    }
    // Set after the sampling, which needs the old value, and in every state. The first sample
    // after a revive thus spans one frame and not the whole pause.
    prevTime = static_cast<float>(ctx_.clock.realtimeSinceStartup());
    if (gameState == GameState::playing) CheckRaceEnd();
}

// The finish trigger's contact is missed when the rider gets past it while contacts are ignored
// (a revive lands 5 units ahead of a crash just before the line), so the line is also checked here.
void GameManager::CheckRaceEnd() {
    // Just the time spent playing adds up; waiting at the revive offer does not count towards the
    // limit.
    playingTime_ += ctx_.clock.deltaTime();
    const float z = PlayerZ();
    const LevelManager* level = ctx_.levelManager;
    const Node* finish = level ? level->endCollider() : nullptr;
    // The line is the finish trigger's far face: a rider riding normally has touched the trigger
    // before it gets there, so this only catches a contact that was missed.
    const Collider* line = finish ? ctx_.physics.Find(*finish) : nullptr;
    // An inactive finish node is ignored, so such a track can end a race here through the limits
    // below alone.
    if (line && finish->activeInHierarchy() && z >= line->bounds().max.z) {
        ArrivalsEnd();
        return;
    }
    const float trackEnd = level ? static_cast<float>(level->totalLength) : 0.0f;
    // A track of 800 gives up beyond z 1000. Without a level there is no end to compare with, and
    // the time limit alone applies.
    const bool farPast = level && z > trackEnd + kFarPastTrackEnd;
    if (!farPast && playingTime_ <= kMaxRaceSeconds) return;
    // Counts races ended by a limit; from here they go through the same ending as others.
    ++brokenRaces;
    ctx_.log.Error(farPast
                       ? "race: the player is at z " + std::to_string(z) + ", far past the track's end at " +
                             std::to_string(trackEnd) + " with no finish line reached; the race is ended"
                       : "race: the race has run for " + std::to_string(static_cast<int>(playingTime_)) +
                             " s without reaching the finish; the race is ended");
    ArrivalsEnd();
}

// ---------------------------------------------------------------- ranking and the rubber band

int GameManager::CalcRank() const {
    const float z = PlayerZ();
    // Starts from last place and gains one for each rider behind: with 15 riders, 4 of them
    // behind, the rank is 16 - 4 = 12.
    int rank = static_cast<int>(AIList.size()) + 1;
    // A rider level with the player counts as ahead of it.
    for (const AI* ai : AIList)
        if (AiZ(*ai) < z) --rank;
    return rank;
}

// The rubber band: a player out of first place for long enough makes the pack slow down, and one
// far ahead for long enough makes it catch up. Both timers add up frame time, so dt must be the
// time since the last call.
void GameManager::UpdatePlayerRankInfo(float dt) {
    // PlayerRank and both timers stay as they are on reward levels.
    if (IsRewardLevel()) return;
    const int rank = CalcRank();
    const GameData& data = ctx_.data;
    if (rank != 1) {
        // A single frame out of first place starts the lead time over.
        keepTopTime = 0;
        const float before = keepNotTopTime;
        keepNotTopTime += dt;
        // One slow-down per stretch out of first place: only the frame that crosses the delay.
        if (before < AISpeedChangeDelay && keepNotTopTime >= AISpeedChangeDelay) AIEventALLSpeedDown();
    } else if (!data.CloseAITransfer && data.NewSuitTimes == 0) {
        keepNotTopTime = 0;
        keepTopTime += dt;
        // Both must hold: first place kept for the whole delay, and the nearest rider at least the
        // set distance back. AIList.front() is the leader as of the last sort, which is why the
        // list has to stay sorted.
        if (keepTopTime >= AISpeedChangeDelay && !AIList.empty() &&
            PlayerZ() - AiZ(*AIList.front()) >= ctx_.config.MaxDistanceFromAIToPlayer) {
            AIEventALLSpeedUp();
            // Starts the lead time over, so the next catch-up is almost a full delay away even if
            // the gap stays wide.
            keepTopTime = 0.01f;
        }
    }
    PlayerRank = rank;
}

void GameManager::SortAndRankAIs() {
    // Puts the leader at the front, where the rubber band expects it.
    std::sort(AIList.begin(), AIList.end(), AISort{});
    // The player's place is slotted into the computer riders' order.
    for (size_t i = 0; i < AIList.size(); ++i) {
        // With the player third, the first two riders keep places 1 and 2, and the third in the
        // list becomes fourth.
        const int place = static_cast<int>(i) + 1;
        AIList[i]->SetRank(place < PlayerRank ? place : place + 1);
    }
}

void GameManager::AIEventALLSpeedUp() {
    if (AIList.empty()) return;
    ++speedUpEvents;
    const float p = PlayerZ();
    const float q = AiZ(*AIList.front());
    // The whole pack moves by the same amount, so its gaps stay and its leader ends 5 units behind.
    const float c = p - kPackGapBehindPlayer - q;
    for (AI* ai : AIList) {
        ai->OnSpeedUp();
        // With the leader less than 5 units behind, or ahead, the riders are sped up but not
        // moved, so the pack is never pulled back.
        if (c > 0) {
            Vec3 at = ai->node().position();
            at.z += c;
            ai->node().SetPosition(at);
        }
    }
}

void GameManager::AIEventALLSpeedDown() {
    ++speedDownEvents;
    for (AI* ai : AIList) ai->OnSpeedDown();
}

void GameManager::SetAllAIState(AIState state) {
    for (AI* ai : AIList) ai->SetAIState(state);
}

void GameManager::SetAIRandomKillNumber() {
    // The results show invented knock-outs for the computer riders, at most 7 in all.
    int budget = ctx_.random.Range(2, 8);
    for (AI* ai : AIList) {
        // Each rider draws at most half of what is left. From 7 the first gets 0 to 3; if it takes
        // 3, the next draws 0 to 2 from the remaining 4. Riders early in AIList, the leaders, can
        // therefore show the higher numbers.
        const int k = ctx_.random.Range(0, budget / 2 + 1);
        ai->SetKillNumber(k);
        if (k == budget) break;
        budget -= k;
    }
}

// ---------------------------------------------------------------- rating

bool GameManager::IsRated() const {
    return ctx_.data.IsRated == 1;
}

bool GameManager::TimingToRate(int completedTimes) const {
    // With a first limit of 3 and a repeat of 5 the rating is due after 3, 8 and 13 finished
    // races.
    const int k = completedTimes - ctx_.config.FirstRateLimit;
    if (k < 0) return false;
    // A repeat of 0 means a single offer, and it must not reach the remainder below, which would
    // divide by zero.
    if (ctx_.config.OtherRateLimit == 0) return k == 0;
    return k % ctx_.config.OtherRateLimit == 0;
}

bool GameManager::ShouldShowRating() const {
    // A non-zero switch turns the rating off altogether, even when debugging asks for it. MustRate
    // passes over the other two conditions.
    if (ctx_.config.rateSwitch != 0) return false;
    return ctx_.debug.MustRate || (!IsRated() && TimingToRate(ctx_.data.GameCompletedTimes));
}

// ---------------------------------------------------------------- vibration

bool GameManager::HasVibration() {
    if (ctx_.data.VibrateSwitch == 0) return false;
    // More than a question: on an iPhone the tap is given right here and false is returned, so the
    // caller does not start a vibration of its own. Callers should ask once per vibration.
    if (hooks.isIPhone) {
        // iPhones only tap once, whatever was asked.
        if (hooks.deviceModel == "iPhone7,2") {
            ctx_.vibration.Vibrate(VibrateShortTimeMS);
        } else {
            ctx_.vibration.Haptic();
        }
        return false;
    }
    return ctx_.vibration.HasVibrator();
}

void GameManager::ShortVibration() {
    if (HasVibration()) ctx_.vibration.Vibrate(VibrateShortTimeMS);
}

// Does not look at the player's vibration setting; whoever starts it has asked HasVibration first.
Routine GameManager::VibrateTimes(int times) {
    for (int i = 0; i < times; ++i) {
        ctx_.vibration.Vibrate(VibrateShortTimeMS);
        co_await Wait(ContinueVibrateInterval);
    }
}

void GameManager::ShortVibrationTwoTimes() {
    if (HasVibration()) ctx_.scheduler.Start(owner_, VibrateTimes(2));
}

void GameManager::ShortVibrationFiveTimes() {
    if (HasVibration()) ctx_.scheduler.Start(owner_, VibrateTimes(5));
}

void GameManager::StartVibration() {
    if (HasVibration()) ctx_.vibration.Vibrate(kLongVibrationMS);
}

void GameManager::StopVibration() {
    if (HasVibration()) ctx_.vibration.Cancel();
}

// ---------------------------------------------------------------- frame rate

void GameManager::SampleFrameRate() {
    const float now = static_cast<float>(ctx_.clock.realtimeSinceStartup());
    const float elapsed = now - prevTime;
    // Capped at 60, and a frame without measurable time counts as 60 rather than dividing by zero.
    // A frame of 0.025 s counts as 40.
    const float f = elapsed > 0 ? std::min(1.0f / elapsed, 60.0f) : 60.0f;
    Fcnt += 1;
    AccFPS += f;
    AvgFPS = AccFPS / Fcnt;
    // The lowest running average, not the slowest single frame: one long frame moves it just a
    // little.
    if (AvgFPS < MinFPS) MinFPS = AvgFPS;
}

void GameManager::StopFpsReport() {
    if (fpsReport_) ctx_.scheduler.Stop(fpsReport_);
    fpsReport_ = {};
}

// Sends four reports per race, at about 1, 11, 21 and 31 s after the start, unless StopFpsReport
// ends it sooner. They share one id, the start time as text, which ties them together.
Routine GameManager::FpsReport() {
    char text[32];
    const float started = static_cast<float>(ctx_.clock.realtimeSinceStartup());
    const auto end = std::to_chars(text, text + sizeof text, started);
    // The length comes from end.ptr, because to_chars writes no closing zero.
    const std::string id(text, end.ptr);
    co_await Wait(1.0f);
    SendFps(id, 1);
    for (int num = 2; num <= 4; ++num) {
        co_await Wait(10.0f);
        SendFps(id, num);
    }
}

void GameManager::SendFps(const std::string& id, int num) {
    if (!hooks.track) return;
    // Filled key by key into the kept object: the keys stay, only the values change.
    nlohmann::json& properties = fpsProperties_;
    if (!properties.is_object()) properties = nlohmann::json::object();
    nlohmann::json& idValue = properties["id"];
    if (idValue.is_string())
        idValue.get_ref<std::string&>() = id;
    else
        idValue = id;
    properties["num"] = num;
    properties["stage"] = ctx_.data.CurrentStageLevel;
    // The cast cuts the fraction off, so 59.9 is reported as 59.
    properties["avgFps"] = static_cast<int>(AvgFPS);
    properties["minFps"] = static_cast<int>(MinFPS);
    Track("fps", properties);
}

void GameManager::OnApplicationPause() {
    slowMotion.Cancel();
    // The balances and counts are gathered just when someone takes them.
    if (!hooks.userSet) return;
    const GameData& d = ctx_.data;
    hooks.userSet(nlohmann::json{{"curHaveGold", d.coins},
                                 {"curHaveDiamond", d.Diamond},
                                 {"accuLookADTimes", d.AccuLookADTimes},
                                 {"AccuLookADCompletedTimes", d.AccuLookADCompletedTimes},
                                 {"setID1", d.GetCurSetIDOfBikeRider()},
                                 {"setID2", d.GetCurSetIDOfTurboMark()}});
}

// ---------------------------------------------------------------- helpers

float GameManager::PlayerZ() const {
    // Without a player the position counts as 0, so ranking and race-end checks need no test of
    // their own.
    return ctx_.player ? ctx_.player->node->position().z : 0.0f;
}

bool GameManager::IsTutorial() const {
    return ctx_.data.isNoviceGuide == 1;
}

bool GameManager::IsRewardLevel() const {
    return ctx_.levelManager && ctx_.levelManager->isRewardLevel();
}

const nlohmann::json& GameManager::NoProperties() {
    // One shared object that lives until the program ends, so a reference to it stays valid after
    // the call.
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

void GameManager::Track(std::string_view event, const nlohmann::json& properties) {
    if (hooks.track) hooks.track(event, properties);
}

}  // namespace fr
