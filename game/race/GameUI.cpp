#include "game/race/GameUI.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "game/data/GameData.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceContext.hpp"

namespace fr {

namespace {
constexpr float kRefreshInterval = 0.2f;  // place label and progress bar
constexpr float kSpurtInterval = 0.1f;    // spurt display check
constexpr float kSegmentHeight = 520.0f;  // one full bar of 100 fuel
constexpr float kFuelPerSegment = 100.0f;
constexpr int kInfiniteTier = 100;  // from here the gauge reads "∞"
constexpr float kDeclineWait = 2.0f;
constexpr size_t kReservedSegments = 1024;  // a reward level starts with 1000 bars
}  // namespace

GameUI::GameUI(RaceContext& ctx, CompetitionRecord& record, PrefsStore& prefs)
    : ctx_(ctx), record_(record), prefs_(prefs) {
    // Reserved up front so that a gauge growing during a race never allocates.
    segmentHeights.reserve(kReservedSegments);
    NOSText.reserve(16);
    KillsText.reserve(16);
}

void GameUI::Start() {
    const GameData& data = ctx_.data;
    if (const auto* spin = data.GetBasicsByKey("转圈金币")) {
        zq = static_cast<int>(spin->value);
    } else {
        ctx_.log.Warning("HUD: basics key \"转圈金币\" is missing; spins pay no coins");
    }
    if (const auto* bonus = data.GetBasicsByKey("转圈金币加成")) {
        jc = bonus->value;
    } else {
        ctx_.log.Warning(
            "HUD: basics key \"转圈金币加成\" is missing; every spin pays the first spin's coins");
    }
}

void GameUI::Update(float dt) {
    if (hudShown) {
        sinceRefresh_ += dt;
        if (sinceRefresh_ >= kRefreshInterval) {
            sinceRefresh_ -= kRefreshInterval;
            RefreshUIInfo();
        }
    }
    if (spurtRunning_) {
        sinceSpurt_ += dt;
        if (sinceSpurt_ >= kSpurtInterval) {
            sinceSpurt_ -= kSpurtInterval;
            StartSpurt();
        }
    }
    if (answerPending_) {
        answerPending_ = false;
        AnswerRevive();
    }
}

void GameUI::ShowHUD() {
    hudShown = true;
    sinceRefresh_ = 0;
    RefreshUIInfo();
}

void GameUI::HideHUD() {
    hudShown = false;
}

// ---- what the player rider reports ----

void GameUI::TurnCoinsAddition() {
    // Each spin of one jump grows from the previous spin's paid amount, so the suit's spin-coin
    // factor compounds along the series.
    const float base = turns == 0 ? static_cast<float>(zq) : currGet * jc;
    ++turns;
    float factor = 1.0f;
    const auto it = ctx_.data.curSuitAdd.find(SuitAddType::rotGold);
    if (it != ctx_.data.curSuitAdd.end()) factor = it->second;
    const float paid = base * factor;
    currGet = paid;
    totalGet += paid;
    const int coins = static_cast<int>(paid);
    coinsAdditions += coins;
    record_.RotGold += coins;
    spinLabel = static_cast<int>(totalGet);
}

void GameUI::TouchdownHandle() {
    turns = 0;
    currGet = 0;
    totalGet = 0;
    spinLabel = 0;
}

void GameUI::GetCoinUI(int n) {
    coinsAdditions += n;
    record_.coinGold += n;
    ++coinBatches;
    lastCoinBatch = n;
}

void GameUI::GetDiamondUI(int n) {
    diamondCollect += n;
    ++diamondBatches;
    lastDiamondBatch = n;
}

void GameUI::PlayerKillOnce() {
    // Read at every knock-out: the tuning table may be swapped between races.
    int coins = 0;
    if (const auto* kill = ctx_.data.GetBasicsByKey("击杀金币")) coins = static_cast<int>(kill->value);
    ++killCount;
    coinsAdditions += coins;
    record_.KillGold += coins;
    char text[16];
    std::snprintf(text, sizeof text, "x%d", killCount);
    KillsText.assign(text);
}

void GameUI::SetNOSValue(float fuel) {
    nosValue = fuel;
    // Below zero the gauge still keeps its lowest segment.
    tier = std::max(0, static_cast<int>(std::trunc(fuel)) / 100);
    const int oldTier = beforCount;
    while (beforCount != tier) {
        if (beforCount < tier) {
            ++beforCount;
            AddSegment();
            if (tier > 0) ++gaugePulses;
        } else {
            --beforCount;
            ++gaugePulses;
            RemoveSegment();
        }
    }
    if (!segmentHeights.empty()) {
        segmentHeights.back() =
            std::fmod(std::max(fuel, 0.0f), kFuelPerSegment) * kSegmentHeight / kFuelPerSegment;
        if (segmentHeights.size() >= 2) segmentHeights[segmentHeights.size() - 2] = kSegmentHeight;
    }
    if (oldTier != beforCount || NOSText.empty()) SetTierText();
}

void GameUI::SetTierText() {
    if (tier >= kInfiniteTier) {
        NOSText.assign("∞");
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "x%d", tier);
    NOSText.assign(text);
}

void GameUI::AddSegment() {
    segmentHeights.push_back(0.0f);
}

void GameUI::RemoveSegment() {
    if (!segmentHeights.empty()) segmentHeights.pop_back();
}

void GameUI::SprintSpeedRemindUI() {
    lastHint = Hint::perfect;
    ++hintCount;
    spurtRunning_ = true;
    sinceSpurt_ = 0;
    StartSpurt();
}

void GameUI::SpeedUpRemindUI() {
    lastHint = Hint::nice;
    ++hintCount;
    spurtRunning_ = true;
    sinceSpurt_ = 0;
    StartSpurt();
}

void GameUI::PalyerLiftoff() {
    EndSpurt();
}

void GameUI::StartSpurt() {
    if (nosValue <= 0 && segmentHeights.size() < 2) {
        EndSpurt();
        return;
    }
    if (!spurting) {
        spurting = true;
        ++spurtStarts;
        if (ctx_.gameManager) ctx_.gameManager->StartVibration();
    }
}

void GameUI::EndSpurt() {
    const bool wasRunning = spurtRunning_ || spurting;
    spurting = false;
    spurtRunning_ = false;
    if (wasRunning && ctx_.gameManager) ctx_.gameManager->StopVibration();
}

void GameUI::flashIncKey(int seen) {
    // The indicator shows the count before the cap: a fourth key pops in all three icons.
    keysAtFlash = seen < 0 ? ctx_.data.keys : seen;
    ++keyFlashes;
}

// ---- place and progress ----

void GameUI::RefreshUIInfo() {
    RefreshRankingText();
    ++refreshCount;
}

void GameUI::RefreshRankingText() {
    if (!ctx_.gameManager) return;
    const int rank = ctx_.gameManager->PlayerRank;
    if (rank != lastRank) lastRank = rank;
}

void GameUI::UpdateProgress(float position) {
    rainbowMarkerPosition = position;
}

// ---- revive ----

ReviveOffer GameUI::ShowReviveUI() {
    offer_ = {};
    GameManager* gm = ctx_.gameManager;
    if (gm && gm->IsMainPageOpened) return offer_;
    GameData& data = ctx_.data;
    offer_.shown = true;
    reviveShown = true;
    ++record_.DeathTimes;
    if (data.IsFirstRevive == 0) {
        // The very first crash of the player's life: the revive is on the house.
        offer_.free = true;
        data.IsFirstRevive = 1;
        prefs_.SetInt("IsFirstRevive", 1);
    } else if (reviveCout != 1 && data.IsShowADBtn) {
        offer_.video = true;
    } else {
        offer_.returnOnly = true;
    }
    // Without a page the offer is answered one frame later, as a finger would.
    answerPending_ = !pageAnswers;
    return offer_;
}

void GameUI::AnswerRevive() {
    if (!reviveShown) return;
    if (revivePolicy == RevivePolicy::Decline || offer_.returnOnly) {
        OnNOTHANKSBtn();
        return;
    }
    if (offer_.free) {
        OnRevival();
        return;
    }
    if (revivePolicy == RevivePolicy::Accept && offer_.video && rewardedVideo) {
        // A video that does not play leaves the headless player nothing but leaving.
        rewardedVideo("revive", [this](bool completed) {
            if (!reviveShown) return;
            if (completed) {
                OnRevival();
            } else {
                OnNOTHANKSBtn();
            }
        });
        return;
    }
    OnNOTHANKSBtn();
}

void GameUI::OnReviveBtn() {
    if (!rewardedVideo) return;  // no video: the button is disabled
    rewardedVideo("revive", [this](bool completed) {
        if (completed && reviveShown) OnRevival();
    });
}

void GameUI::OnRevival() {
    reviveCout = 1;
    ctx_.data.IsOpenFreeTryReward = 0;
    ++record_.RevivedTimes;
    reviveShown = false;
    if (ctx_.gameManager) ctx_.gameManager->ForRevive();
}

void GameUI::OnNOTHANKSBtn() {
    if (decline_ && ctx_.scheduler.IsActive(decline_)) return;  // already leaving
    record_.clickNoThank = true;
    record_.isCompleted = false;
    if (ctx_.gameManager) {
        record_.playerRank = ctx_.gameManager->PlayerRank;
        ctx_.gameManager->useDoubleCoin = false;
    }
    decline_ = ctx_.scheduler.Invoke(owner_, kDeclineWait, [this] {
        if (ctx_.data.keys > 2) {
            reviveShown = false;
            if (showKeyChestPage) {
                showKeyChestPage();
                return;
            }
            // No key chest page here: it would take the keys and send the player on.
            ctx_.data.SetKeys(GameData::kMaxKeys);
            ++record_.openKeyPage;
        }
        Nothx();
    });
}

void GameUI::Nothx() {
    reviveShown = false;
    if (waitingReturn) waitingReturn();
}

// ---- reset ----

void GameUI::InitData() {
    TouchdownHandle();
    killCount = 0;
    coinsAdditions = 0;
    diamondCollect = 0;
    reviveCout = 0;
    beforCount = -1;
    tier = 0;
    nosValue = 0;
    segmentHeights.clear();
    NOSText.assign("x0");
    KillsText.assign("x0");
    hudShown = false;
    reviveShown = false;
    answerPending_ = false;
    lastHint = Hint::none;
    spurting = false;
    spurtRunning_ = false;
    if (decline_) ctx_.scheduler.Cancel(decline_);
    decline_ = {};
}

}  // namespace fr
