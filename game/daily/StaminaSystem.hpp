#pragma once
// The player's stamina: a race costs stamina, one unit comes back per fixed interval up to the
// cap, and the player can buy stamina with diamonds a limited number of times per game day or
// earn it with a rewarded video. Purchases, videos and grants may take it above the cap;
// recovery never does. It never goes below 0.
//
// Stored under its own keys: the amount, the moment from which the next unit is counted (a tick
// count in decimal text) and the exchanges left today. Recovery counts whole intervals of wall
// time since that moment; a moment ahead of the clock (the clock went back) or unreadable is
// reset to now, so a clock set backwards never grants stamina.
#include <functional>
#include <string_view>

#include "engine/time/DateTime.hpp"

namespace fr {

class Clock;
class EventManager;
class FEventSDK;
class GameData;
class Log;
class PrefsStore;
class SDKTool;
class GameConfig;

class StaminaSystem {
  public:
    static constexpr std::string_view kAmountKey = "CurStaminaAmount";
    static constexpr std::string_view kTimeKey = "LastStaminaRefreshTime";
    static constexpr std::string_view kExchangesKey = "CurDayStaminaExchangeTimes";

    struct Services {
        PrefsStore& prefs;
        Clock& clock;
        EventManager& events;
        GameData& data;
        const GameConfig& config;
        SDKTool& sdk;
        FEventSDK& analytics;
        Log& log;
    };

    // Loads the stored fields (defaults for a new player) and listens for the daily refresh and
    // for every paid rewarded video.
    explicit StaminaSystem(Services services);
    ~StaminaSystem();
    StaminaSystem(const StaminaSystem&) = delete;
    StaminaSystem& operator=(const StaminaSystem&) = delete;

    // Scene start: applies the recovery while away and tells the host when stamina will be full.
    void Start();
    // Once per frame.
    void Update();
    // Resumed: applies the recovery while away. Paused: stores the fields.
    void OnApplicationFocus(bool hasFocus);

    bool HasEnoughStamina(int amount) const { return CurStaminaAmount >= amount; }
    void MinusStamina(int amount);
    void AddStamina(int amount);
    void SaveData();
    // A new game day: the diamond exchanges are back to the daily allowance.
    void DailyRefresh();
    void CheckRecoverAmount();
    // Seconds until the next unit; negative once it is due.
    int GetRecoverNeedTimeSeconds() const;
    // Buys stamina with diamonds; false (nothing changed) without the diamonds or an exchange left.
    bool UseDiamondExchangeStamina();
    // The stamina video paid.
    void GetStaminaBecauseADLooked();
    // Any rewarded video paid: one more exchange today.
    void OnWatchAdComplete();

    int cap() const;
    int recoverSeconds() const;
    int exchangeCost() const;

    int CurStaminaAmount = 0;
    DateTime LastStaminaRefreshTime;
    int CurDayStaminaExchangeTimes = 0;
    bool InRecover = false;

  private:
    void Load();
    void StartRecovery();
    // A counting moment ahead of the clock goes back to now: the clock must not pay for time
    // that never passed.
    void ClampTimeToNow();
    void ReportToHost();

    Services s_;
};

}  // namespace fr
