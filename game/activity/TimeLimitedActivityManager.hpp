#pragma once
// The three-day time-limited activity: each activity day offers two rewards (an item or diamonds,
// some only after rewarded videos) of which the player takes one; after taking today's, tomorrow's
// may be ordered in advance; a day left unpaid when the next begins is missed. The days are game
// days (they turn at 01:00 local time), counted from the game day of the first automatic pop-up.
//
// The rules, the day arithmetic, the saved progress ("TLA_" keys) and the payouts live here; the
// page only draws the states computed below and forwards presses. Every reward is paid at most
// once: a day marked paid pays nothing more, and an item the player already owns is never paid
// (the day's other reward is offered instead).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/Owner.hpp"
#include "engine/time/Scheduler.hpp"
#include "game/activity/TLActivityTypes.hpp"
#include "game/activity/TimeLimitedActivityCompletedInfo.hpp"
#include "game/data/ActivityShowInfo.hpp"
#include "game/data/Records.hpp"

namespace fr {

class Clock;
class EventManager;
class FEventSDK;
class GameData;
class Log;
class PrefsStore;
class RewardedVideos;
struct DebugConfig;

class TimeLimitedActivityManager {
  public:
    static constexpr int kDays = TimeLimitedActivityCompletedInfo::kDays;
    static constexpr const char* kPlacement = "activity";

    struct Services {
        Log& log;
        Clock& clock;
        Scheduler& scheduler;
        EventManager& events;
        PrefsStore& prefs;
        GameData& data;
        FEventSDK& analytics;
        RewardedVideos& videos;
        const DebugConfig& debug;
    };

    // Picks the current activity (the first row with a name) and binds the start to
    // CompleteOneSTwoLevel. Nothing is evaluated before Start().
    explicit TimeLimitedActivityManager(Services services);
    ~TimeLimitedActivityManager();
    TimeLimitedActivityManager(const TimeLimitedActivityManager&) = delete;
    TimeLimitedActivityManager& operator=(const TimeLimitedActivityManager&) = delete;

    // Whether the menu is showing (no race running); unset: always.
    std::function<bool()> isMainPageOpen;

    // Scene start: evaluates the day.
    void Start() { StartTLActivity(); }
    void StartTLActivity();
    // Paused: the day-boundary timer is dropped. Resumed: the day is evaluated at once.
    void OnApplicationFocus(bool hasFocus);

    // ---- the player's actions ----
    // The press of reward `rewardID`'s button, by its current state.
    void PressButton(int rewardID);
    void SelectReward(int rewardID);
    // Without ads. False (nothing paid) when the reward is not takeable now.
    bool GetReward(int rewardID);
    // Requests a video; the answer pays when the reward's ad count is reached.
    void LookAD(int rewardID);

    // ---- what the page draws ----
    TLActivityTagState GetDayState(int day) const;
    EnumTLActivityPageState GetDaysState(int day) const;
    TLActivityRewardInfo GetTLActivityRewardInfoByID(int rewardID) const;
    TLActivityRewardInfo GetTLActivityRewardInfoLeft(int day) const {
        return GetTLActivityRewardInfoByID(2 * day - 1);
    }
    TLActivityRewardInfo GetTLActivityRewardInfoRight(int day) const {
        return GetTLActivityRewardInfoByID(2 * day);
    }
    // The day's chosen reward (reward 0's empty view when nothing is chosen).
    TLActivityRewardInfo GetTLActivityRewardInfo(int day) const;
    bool IsRewardDuplicateInDaySelected(int day) const;
    bool IsRewardDuplicateItem(int rewardID) const;
    void ResetSelected(int day);
    int GetCurOperationDay() const { return curOperationDay_; }
    int curDay() const { return curDay_; }
    // A video for a reward is playing: its button waits for the answer.
    bool videoPending() const { return videoPending_; }
    // StartTime + (operation day - 1) days.
    DateTime GetCurDayStartDatetime() const;
    // The game's clock, for the page's countdowns.
    DateTime Now() const;

    // ---- the activity list ----
    std::vector<ActivityShowInfo> GetActivityShowInfos();
    bool IsNeedShowRedPoint() const;
    // Opened by the player from the activity list.
    void InvokeOpenEvent();
    void ShowTLActivity();

    const TimeLimitedActivityDataEntity* activity() const { return activity_; }
    const std::optional<TimeLimitedActivityCompletedInfo>& progress() const { return info_; }

  private:
    void EvaluateDay();
    void PopUp();
    void CalcOperationDay();
    void SetSelectReward(int rewardID);
    // Pays `rewardID` for the operation day; false when it cannot (already paid, owned item).
    bool DoGetReward(int rewardID);
    void OnVideoAnswered(int rewardID, bool completed);
    void AfterChange();
    void Save();
    void ScheduleNextDay();
    void RaiseAll();
    void DebugPrint() const;

    std::optional<TimeLimitedSlot> Slot(int rewardID) const;
    bool InDays(int day) const { return day >= 1 && day <= kDays; }
    bool Paid(int day) const { return InDays(day) && info_ && info_->IsDayGotReward[day - 1]; }
    int Choice(int day) const { return InDays(day) && info_ ? info_->RewardIDSelect[day - 1] : 0; }
    bool BothOwnedItems(int day) const;
    bool MainPageOpen() const { return !isMainPageOpen || isMainPageOpen(); }
    static int DayOf(int rewardID) { return (rewardID + 1) / 2; }

    Services s_;
    Owner owner_;
    const TimeLimitedActivityDataEntity* activity_ = nullptr;
    std::optional<TimeLimitedActivityCompletedInfo> info_;
    std::string prefix_;
    int curDay_ = 0;
    int curOperationDay_ = 0;
    bool waitingForMenu_ = false;
    bool videoPending_ = false;
    TimerHandle nextDay_;
};

}  // namespace fr
