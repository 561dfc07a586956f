/*
 * Turns elapsed wall time into stamina and handles spending, grants and diamond exchanges. The
 * constructor loads the fields, Start and a regained focus settle the time away, and Update then
 * settles each unit as it falls due. MinusStamina and AddStamina save, raise StaminaChanged and
 * report to the host, while recovery only changes the fields, which the next SaveData stores.
 * Recovery rests on InRecover and LastStaminaRefreshTime together: the moment has meaning only
 * while the flag is set.
 */
#include "game/daily/StaminaSystem.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/data/StoredForms.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"

namespace fr {

namespace {
// Callers widen to 64 bits before adding or subtracting, so the sum cannot overflow before it is
// clamped: 3 - 5 gives 0, and the largest int plus 5 stays the largest int.
int Saturated(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, 0, std::numeric_limits<int>::max()));
}
}  // namespace

StaminaSystem::StaminaSystem(Services services) : s_(services) {
    Load();
    s_.events.DailyRefresh.Add([this] { DailyRefresh(); }, this);
    s_.events.LookAD.Add([this] { OnWatchAdComplete(); }, this);
    // The callback captures `this`, so the destructor has to clear it along with the event
    // listeners.
    s_.sdk.SetStaminaSource([this] { return CurStaminaAmount; });
}

StaminaSystem::~StaminaSystem() {
    s_.events.RemoveAll(this);
    s_.sdk.SetStaminaSource(nullptr);
}

// At least 1 whatever the table says, because StaminaCounter divides by it.
int StaminaSystem::cap() const {
    return std::max(1, s_.config.staminaMax);
}
int StaminaSystem::recoverSeconds() const {
    // A broken table must not stop recovery with a division by zero.
    return std::max(1, s_.config.staminaRecoverSeconds);
}
int StaminaSystem::exchangeCost() const {
    return std::max(0, s_.config.staminaExchangeCost);
}

void StaminaSystem::Load() {
    const DateTime now = s_.clock.Now();
    CurStaminaAmount = s_.prefs.GetInt(kAmountKey, s_.config.staminaMax);
    if (CurStaminaAmount < 0) {
        s_.log.Warning("stamina: stored amount " + std::to_string(CurStaminaAmount) +
                       " is negative; using 0");
        CurStaminaAmount = 0;
    }
    // Set before the key is read, so a missing key and unreadable text both leave the count
    // starting now.
    LastStaminaRefreshTime = now;
    if (auto text = s_.prefs.TryGetString(kTimeKey)) {
        if (auto ticks = ParseTicksText(*text)) {
            LastStaminaRefreshTime = DateTime(*ticks);
        } else {
            s_.log.Warning("stamina: \"" + std::string(kTimeKey) + "\" holds \"" + *text +
                           "\", not a tick count; counting from now");
        }
    }
    ClampTimeToNow();
    CurDayStaminaExchangeTimes =
        std::max(0, s_.prefs.GetInt(kExchangesKey, s_.config.staminaExchangesPerDay));
    // The flag is not stored; it follows from the amount, and the loaded moment then covers the
    // time the app was closed.
    InRecover = CurStaminaAmount < cap();
}

void StaminaSystem::ClampTimeToNow() {
    const DateTime now = s_.clock.Now();
    if (LastStaminaRefreshTime <= now) return;
    s_.log.Warning("stamina: the recovery clock (" + LastStaminaRefreshTime.ToIsoString() +
                   ") lies ahead of the clock (" + now.ToIsoString() + "); counting from now");
    LastStaminaRefreshTime = now;
}

void StaminaSystem::Start() {
    ClampTimeToNow();
    CheckRecoverAmount();
    ReportToHost();
}

void StaminaSystem::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        SaveData();
        return;
    }
    ClampTimeToNow();
    CheckRecoverAmount();
}

void StaminaSystem::SaveData() {
    s_.prefs.SetInt(kAmountKey, CurStaminaAmount);
    s_.prefs.SetString(kTimeKey, Int64Text(LastStaminaRefreshTime.Ticks()));
    s_.prefs.SetInt(kExchangesKey, CurDayStaminaExchangeTimes);
}

// Moves the counting moment to now, dropping any part of an interval already waited. Call it only
// when recovery is not yet running.
void StaminaSystem::StartRecovery() {
    LastStaminaRefreshTime = s_.clock.Now();
    InRecover = true;
}

// With a 300 second interval, 120 seconds elapsed gives 180 and 320 gives -20. The clamp keeps the
// cast to int defined after a very long absence.
int StaminaSystem::GetRecoverNeedTimeSeconds() const {
    const int64_t elapsed = static_cast<int64_t>(s_.clock.Now().SecondsSince(LastStaminaRefreshTime));
    return static_cast<int>(std::clamp<int64_t>(recoverSeconds() - elapsed, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// Pays the whole intervals since the counting moment. With an interval of 300, a cap of 10 and 3
// units, 700 seconds pay 2 units: the amount becomes 5, the moment moves on by 600 and the other
// 100 seconds still count. Reaching the cap ends recovery and drops the rest.
void StaminaSystem::CheckRecoverAmount() {
    if (!InRecover || CurStaminaAmount >= cap()) return;
    // Truncated toward zero; a clock that went back counts nothing.
    const int64_t elapsed = static_cast<int64_t>(s_.clock.Now().SecondsSince(LastStaminaRefreshTime));
    const int64_t units = std::max<int64_t>(0, elapsed / recoverSeconds());
    // The sum is 64-bit, so a huge number of units is compared correctly; the cast below is
    // reached only when the result lies under the cap.
    if (CurStaminaAmount + units < cap()) {
        CurStaminaAmount += static_cast<int>(units);
        // The rest of an interval keeps counting towards the next unit.
        LastStaminaRefreshTime =
            LastStaminaRefreshTime.AddSeconds(static_cast<double>(units * recoverSeconds()));
    } else {
        CurStaminaAmount = cap();
        InRecover = false;
    }
}

void StaminaSystem::Update() {
    if (CurStaminaAmount >= cap()) {
        InRecover = false;
        return;
    }
    if (!InRecover) StartRecovery();
    // Without this, setting the clock back an hour during play would add an hour to the wait for
    // the next unit.
    ClampTimeToNow();
    if (GetRecoverNeedTimeSeconds() <= 0) CheckRecoverAmount();
}

void StaminaSystem::MinusStamina(int amount) {
    // Read before the amount changes. Spending during recovery must keep the seconds already
    // waited, so the moment is reset only when recovery begins: 10 of 10 less 4 starts it, 12 of
    // 10 less 1 does not.
    const bool wasRecovering = InRecover;
    CurStaminaAmount = Saturated(static_cast<int64_t>(CurStaminaAmount) - amount);
    if (!wasRecovering && CurStaminaAmount < cap()) StartRecovery();
    SaveData();
    s_.events.StaminaChanged.Raise();
    ReportToHost();
}

void StaminaSystem::AddStamina(int amount) {
    CurStaminaAmount = Saturated(static_cast<int64_t>(CurStaminaAmount) + amount);
    // Below the cap the counting moment stays as it was, so a grant does not delay the next unit.
    if (CurStaminaAmount >= cap()) InRecover = false;
    SaveData();
    s_.events.StaminaChanged.Raise();
    ReportToHost();
}

void StaminaSystem::DailyRefresh() {
    CurDayStaminaExchangeTimes = std::max(0, s_.config.staminaExchangesPerDay);
    SaveData();
}

// The payment comes first, so a refused one leaves stamina and exchanges untouched. The exchange
// is taken off before AddStamina because the save inside AddStamina stores both together.
bool StaminaSystem::UseDiamondExchangeStamina() {
    if (s_.data.Diamond < exchangeCost() || CurDayStaminaExchangeTimes <= 0) return false;
    // The profile reports the currency event and announces the wallet change to the counters.
    if (!s_.data.SpendDiamonds(exchangeCost(), CurrencyOutReason::StaminaDiamonds)) return false;
    s_.data.SaveData();
    --CurDayStaminaExchangeTimes;
    const int gain = s_.config.staminaExchangeGain;
    AddStamina(gain);
    s_.analytics.LogStaminaEvent(StaminaRecoverType::diamond, gain);
    return true;
}

void StaminaSystem::GetStaminaBecauseADLooked() {
    const int gain = s_.config.staminaPerAd;
    AddStamina(gain);
    s_.analytics.LogStaminaEvent(StaminaRecoverType::ad, gain);
}

void StaminaSystem::OnWatchAdComplete() {
    // Stops at the largest int, where another increment would overflow.
    if (CurDayStaminaExchangeTimes < std::numeric_limits<int>::max()) ++CurDayStaminaExchangeTimes;
}

void StaminaSystem::ReportToHost() {
    s_.sdk.saveTime(CurStaminaAmount);
}

}  // namespace fr
