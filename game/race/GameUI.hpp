#pragma once
// The in-race HUD's logic: the running totals the riders report into (coins, diamonds, knock-outs,
// spin coins), the dash-fuel gauge's bar count, the place label, the spurt display and the revive
// offer. The HUD's widgets (HudView) only read these numbers and the event counters below.
//
// The revive offer is answered by the revive page when one is bound (`pageAnswers`); a race
// without pages answers it with `revivePolicy` (free revive, a paid revive through
// `rewardedVideo`, or leaving the race).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/Owner.hpp"
#include "engine/time/Scheduler.hpp"

namespace fr {

struct RaceContext;
struct CompetitionRecord;
class PrefsStore;

// How a headless race answers the revive offer.
enum class RevivePolicy {
    Accept,    // take the free revive, or the paid one when a rewarded video plays
    FreeOnly,  // take the free revive, leave when only the paid one is offered
    Decline,   // always leave the race
};

// What the revive page offers after a crash.
struct ReviveOffer {
    bool shown = false;       // false while the main menu is showing
    bool free = false;        // the first crash of the player's life
    bool video = false;       // one paid revive per race, when ads are on
    bool returnOnly = false;  // nothing left but leaving
};

class GameUI {
  public:
    enum class Hint { none, perfect, nice };

    GameUI(RaceContext& ctx, CompetitionRecord& record, PrefsStore& prefs);
    GameUI(const GameUI&) = delete;
    GameUI& operator=(const GameUI&) = delete;

    // Start-up: reads the spin-coin values of the tuning table.
    void Start();
    // Once per frame after the race controller: the 0.2 s place refresh, the 0.1 s spurt check and
    // a pending headless revive answer.
    void Update(float dt);
    // The race started: the HUD shows and its place refresh runs.
    void ShowHUD();
    void HideHUD();

    // ---- what the player rider reports ----
    void TurnCoinsAddition();
    void TouchdownHandle();
    void GetCoinUI(int n);
    void GetDiamondUI(int n);
    void PlayerKillOnce();
    void SetNOSValue(float fuel);
    void ShowRevivedEnergyEffect() { revivedEnergyShown = true; }
    void HideRevivedEnergyEffect() { revivedEnergyShown = false; }
    void SprintSpeedRemindUI();
    void SpeedUpRemindUI();
    void PalyerLiftoff();
    // A key was picked up (the profile's count already raised): more than three are not kept.
    // `seen`: the count the pick-up reached before the cap; -1: the profile's count.
    void flashIncKey(int seen = -1);
    void showKeys(int seen = -1) { flashIncKey(seen); }

    // ---- place and progress ----
    void RefreshUIInfo();
    void RefreshRankingText();
    // The builder's rainbow marker: where on the track it sits.
    void UpdateProgress(float position);

    // ---- revive ----
    ReviveOffer ShowReviveUI();
    void OnRevival();
    void OnReviveBtn();
    void OnNOTHANKSBtn();
    void Nothx();

    // Front-end race reset at the return to the menu: totals, gauge and revive state cleared.
    void InitData();

    // ---- race totals and HUD state (the design's names) ----
    int coinsAdditions = 0;
    int diamondCollect = 0;
    int killCount = 0;
    int turns = 0;
    float currGet = 0;
    float totalGet = 0;
    int zq = 0;
    float jc = 1;
    float nosValue = 0;
    int tier = 0;
    int beforCount = -1;
    int lastRank = 0;
    int reviveCout = 0;
    std::string NOSText = "x0";
    std::string KillsText = "x0";
    bool revivedEnergyShown = false;
    bool hudShown = false;
    bool reviveShown = false;
    float rainbowMarkerPosition = -1;  // -1: no rainbow ramp on this track

    // The gauge's segment heights, lowest first (0..520).
    std::vector<float> segmentHeights;
    int gaugePulses = 0;

    // The floating spin-coin label of the current jump: trunc(totalGet), or 0 when none.
    int spinLabel = 0;
    Hint lastHint = Hint::none;
    bool spurting = false;

    // Counters the widgets watch to replay one-off effects ("+N" labels, hints, key indicator,
    // place refresh) without the logic knowing about them.
    int coinBatches = 0;
    int lastCoinBatch = 0;
    int diamondBatches = 0;
    int lastDiamondBatch = 0;
    int hintCount = 0;
    int keyFlashes = 0;
    int keysAtFlash = 0;
    int refreshCount = 0;
    int spurtStarts = 0;

    // ---- headless answers and hooks ----
    // True while the revive page answers the offer; the headless answer below is then skipped.
    bool pageAnswers = false;
    RevivePolicy revivePolicy = RevivePolicy::Accept;
    // Plays a rewarded video for `placement` and reports whether it completed. Empty: no video.
    std::function<void(std::string_view placement, std::function<void(bool)> done)> rewardedVideo;
    // The revive page was left: start the return to the menu.
    std::function<void()> waitingReturn;
    // Leaving with three keys or more opens the key chest page first; it calls Nothx when closed.
    std::function<void()> showKeyChestPage;

  private:
    void AnswerRevive();
    void StartSpurt();
    void EndSpurt();
    void AddSegment();
    void RemoveSegment();
    void SetTierText();

    RaceContext& ctx_;
    CompetitionRecord& record_;
    PrefsStore& prefs_;
    Owner owner_;
    ReviveOffer offer_;
    bool answerPending_ = false;
    bool spurtRunning_ = false;  // the 0.1 s spurt check repeats
    float sinceRefresh_ = 0;
    float sinceSpurt_ = 0;
    TimerHandle decline_;
};

}  // namespace fr
