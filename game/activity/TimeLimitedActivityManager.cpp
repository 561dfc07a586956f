/*
 * Runs the rules of the three-day activity around two numbers: curDay_, the calendar day counted
 * from the start moment, and curOperationDay_, the day whose reward can be taken or ordered.
 * EvaluateDay refreshes both at start, on return to the menu, on resume and at each day turn. The
 * page's states are computed on demand from these numbers and the record in info_. Presses come in
 * through PressButton, and payouts go through DoGetReward, after which AfterChange recomputes the
 * operation day, saves and tells the listeners, in that order.
 */
#include "game/activity/TimeLimitedActivityManager.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/time/Clock.hpp"
#include "game/daily/RefreshSystem.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/debug/DebugConfig.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"

namespace fr {

namespace {

// Whole game days from `from` to `to`, rounded down (negative when the clock went back).
int64_t DaysBetween(DateTime from, DateTime to) {
    const int64_t diff = to.Ticks() - from.Ticks();
    const int64_t days = diff / DateTime::TicksPerDay;
    // Division truncates towards zero, so a difference of minus one hour would give 0 and pass for
    // the same day; the correction makes it -1. An exact minus one day has no remainder and stays
    // -1.
    return diff < 0 && diff % DateTime::TicksPerDay != 0 ? days - 1 : days;
}

int SlotIndex(int rewardID) {
    return (rewardID - 1) % 2 + 1;  // 1 for a left slot, 2 for a right one
}

}  // namespace

TimeLimitedActivityManager::TimeLimitedActivityManager(Services services) : s_(services) {
    for (const TimeLimitedActivityDataEntity& row : s_.data.TimeLimitedActivityBase()) {
        if (!row.name.empty()) {
            // This points into GameData's table, so the rows must stay in place for as long as the
            // manager lives.
            activity_ = &row;
            break;
        }
    }
    if (activity_) prefix_ = TimeLimitedActivityCompletedInfo::KeyPrefix(activity_->nameEng);
    s_.events.CompleteOneSTwoLevel.Add([this] { StartTLActivity(); }, this);
}

TimeLimitedActivityManager::~TimeLimitedActivityManager() {
    s_.events.RemoveAll(this);
    s_.scheduler.Cancel(nextDay_);
}

DateTime TimeLimitedActivityManager::Now() const {
    return s_.clock.Now();
}

void TimeLimitedActivityManager::StartTLActivity() {
    const bool progressed = s_.data.CurrentStageLevel > 1 || s_.data.CurrentMapWinCount >= 2;
    if (!progressed || !activity_) return;
    // The record is read from preferences once per manager; afterwards info_ is the master copy
    // and Save writes it back. It is made even during a race, before the menu check below.
    if (!info_) {
        TimeLimitedActivityCompletedInfo info;
        info.ActivityName = activity_->nameEng;
        info.StartTime = RefreshSystem::GameDayStart(Now());
        // With the debug switch set, the stored record is not read, and the Save below overwrites
        // it with a fresh one, so the activity begins again at day 1.
        if (!s_.debug.IsStartFirstDayTLActivity) info.Load(s_.prefs, prefix_, s_.log);
        info_ = info;
        Save();
    }
    if (!MainPageOpen()) {
        // A race is running: the day is evaluated when the player is back on the menu.
        if (!waitingForMenu_) {
            // The flag keeps repeated calls during one wait from adding further listeners.
            waitingForMenu_ = true;
            s_.events.UIReturnToMain.Add(
                [this] {
                    if (waitingForMenu_ && MainPageOpen()) StartTLActivity();
                },
                this);
        }
        return;
    }
    waitingForMenu_ = false;
    EvaluateDay();
}

void TimeLimitedActivityManager::EvaluateDay() {
    TimeLimitedActivityCompletedInfo& info = *info_;
    const DateTime today = RefreshSystem::GameDayStart(Now());
    // Day 1 begins with the first automatic pop-up, whenever the record was made.
    if (!info.IsHadPopToday[0]) info.StartTime = today;
    // Game day starts are compared, so the hours do not matter: a start in Monday's game day and a
    // present moment in Wednesday's give a = 2, which is day 3.
    const int64_t a = DaysBetween(RefreshSystem::GameDayStart(info.StartTime), today);
    // Clamped to -1..4, so any later day reads as 4 and the narrowing to int cannot overflow. A
    // clock one day back gives 0, further back -1.
    curDay_ = static_cast<int>(std::clamp<int64_t>(a + 1, -1, kDays + 1));
    if (a == 0) {
        // The operation day first: the page that pops up draws from it.
        CalcOperationDay();
        if (!info.IsHadPopToday[0]) {
            // The flag is stored before the page opens, so a second evaluation on the same day,
            // such as after a resume, does not pop it up again. The moved StartTime is saved by
            // the same call.
            info.IsHadPopToday[0] = true;
            Save();
            PopUp();
        }
    } else if (a == 1 || a == 2) {
        CalcOperationDay();
        if (!info.IsHadPopToday[a]) {
            info.IsHadPopToday[a] = true;
            Save();
            PopUp();
        }
    }
    // Day 4 or later, or a clock set back: nothing opens and the operation day stays.
    RaiseAll();
    ScheduleNextDay();
    DebugPrint();
}

void TimeLimitedActivityManager::ScheduleNextDay() {
    // Cancelling first leaves at most one day timer pending, however often the day is evaluated.
    s_.scheduler.Cancel(nextDay_);
    if (curDay_ > kDays) return;  // nothing changes any more
    const DateTime next = RefreshSystem::GameDayStart(Now()).AddDays(1);
    // The extra 0.01 s lands the callback just past the turn; firing a little early would evaluate
    // the old day again.
    const double seconds = next.SecondsSince(Now()) + 0.01;
    nextDay_ =
        s_.scheduler.InvokeRealtime(owner_, static_cast<float>(seconds), [this] { StartTLActivity(); });
}

void TimeLimitedActivityManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        s_.scheduler.Cancel(nextDay_);
        nextDay_ = {};
        return;
    }
    StartTLActivity();
}

void TimeLimitedActivityManager::PopUp() {
    s_.analytics.LogTLActivityPageSelect(false);
    s_.events.UIOpenTLActivityPage.Raise();
}

void TimeLimitedActivityManager::InvokeOpenEvent() {
    s_.analytics.LogTLActivityPageSelect(true);
    s_.events.UIOpenTLActivityPage.Raise();
}

void TimeLimitedActivityManager::ShowTLActivity() {
    s_.events.UIOpenTLActivityPage.Raise();
}

void TimeLimitedActivityManager::CalcOperationDay() {
    switch (curDay_) {
        case 1:
            // Paying today's reward moves the operation day to tomorrow, which is what opens
            // ordering in advance; day 3 has no tomorrow and stays.
            curOperationDay_ = Paid(1) ? 2 : 1;
            break;
        case 2:
            curOperationDay_ = Paid(2) ? 3 : 2;
            break;
        case 3:
            curOperationDay_ = 3;
            break;
        default:
            break;  // outside the three days the last operation day stays
    }
}

std::optional<TimeLimitedSlot> TimeLimitedActivityManager::Slot(int rewardID) const {
    if (!activity_) return std::nullopt;
    return GetTimeLimitedSlot(*activity_, rewardID);
}

bool TimeLimitedActivityManager::IsRewardDuplicateItem(int rewardID) const {
    const auto slot = Slot(rewardID);
    return slot && slot->rewardType == EnumRewardType::item && s_.data.IsOwned(slot->itemId);
}

bool TimeLimitedActivityManager::BothOwnedItems(int day) const {
    return IsRewardDuplicateItem(2 * day - 1) && IsRewardDuplicateItem(2 * day);
}

bool TimeLimitedActivityManager::IsRewardDuplicateInDaySelected(int day) const {
    const int choice = Choice(day);
    return choice != 0 && IsRewardDuplicateItem(choice);
}

void TimeLimitedActivityManager::ResetSelected(int day) {
    if (!InDays(day) || !info_ || info_->RewardIDSelect[day - 1] == 0) return;
    info_->RewardIDSelect[day - 1] = 0;
    Save();
}

TLActivityRewardInfo TimeLimitedActivityManager::GetTLActivityRewardInfoByID(int rewardID) const {
    TLActivityRewardInfo view;
    view.rewardID = rewardID;
    const auto slot = Slot(rewardID);
    if (!slot) return view;
    view.rewardType = slot->rewardType;
    // For a diamond slot itemId holds the amount, which DoGetReward pays out from the same field.
    view.rewardArgs = slot->itemId;
    view.MaxLookADTimes = slot->lookAdTimes;
    if (slot->rewardType == EnumRewardType::diamond) {
        view.name = "diamond";
    } else if (slot->rewardType == EnumRewardType::item) {
        if (const ItemEntity* item = s_.data.GetItemById(slot->itemId)) view.name = item->itemName;
    }
    const int d = DayOf(rewardID);
    view.curLookADTimes = info_ ? info_->LookADTimes[d - 1] : 0;
    using B = EnumTLACtivityButtonState;
    const int op = curOperationDay_;
    // Outside the operation day, or once that day has passed, a reward is either taken or lost.
    // With day 1 paid on day 1 the operation day is 2, so rewards 1 and 2 both show comfirm.
    if (d != op || d < curDay_) {
        view.buttonState = Paid(d) ? B::comfirm : B::miss;
    } else if (d > curDay_) {  // ordering tomorrow's reward
        // One choice settles the day: with reward 3 ordered, reward 4 shows comfirm as well.
        view.buttonState = Choice(d) != 0                    ? B::comfirm
                           : IsRewardDuplicateItem(rewardID) ? B::duplicated
                                                             : B::preSelect;
    } else {
        // Paid can hold here on day 3 alone: paying on day 1 or 2 moves the operation day on,
        // which sends the reward to the first branch.
        view.buttonState = Paid(d) ? B::gotoShop : IsRewardDuplicateItem(rewardID) ? B::duplicated : B::get;
    }
    return view;
}

TLActivityRewardInfo TimeLimitedActivityManager::GetTLActivityRewardInfo(int day) const {
    const int choice = Choice(day);
    if (choice == 0) return TLActivityRewardInfo{};
    return GetTLActivityRewardInfoByID(choice);
}

TLActivityTagState TimeLimitedActivityManager::GetDayState(int day) const {
    // The order of the tests matters: a paid day 1 is also before operation day 2 and would
    // otherwise show as miss. Owning both items of a day counts as got, as nothing is left to
    // take.
    if (Paid(day) || BothOwnedItems(day)) return TLActivityTagState::got;
    if (day < curOperationDay_ || day < curDay_) return TLActivityTagState::miss;
    if (day == curOperationDay_) return TLActivityTagState::isOperationDay;
    return TLActivityTagState::normal;
}

EnumTLActivityPageState TimeLimitedActivityManager::GetDaysState(int day) const {
    using P = EnumTLActivityPageState;
    if (!InDays(day)) {
        s_.log.Error("time-limited activity: no day " + std::to_string(day));
        return P::doubleGet;
    }
    const bool chosen = Choice(day) != 0;
    if (day != curOperationDay_) return Paid(day) ? P::got : P::miss;
    if (day < curDay_) {
        // The operation day has passed without being paid (the player skipped days).
        if (day == kDays) return Paid(day) ? P::allGot : P::miss;
        return Paid(day) ? P::got : P::miss;
    }
    // Here the day is normally tomorrow, reached after today's was paid: without a choice both
    // rewards can be ordered, with one just that reward is shown.
    if (day > curDay_) return chosen ? P::singleSelect : P::preSelect;  // ordering in advance
    // A paid day 3 needs its own test, because the operation day does not move past 3 and the line
    // below would report SingleGet.
    if (day == kDays && Paid(day)) return P::allGot;
    return chosen ? P::SingleGet : P::doubleGet;
}

void TimeLimitedActivityManager::PressButton(int rewardID) {
    const TLActivityRewardInfo view = GetTLActivityRewardInfoByID(rewardID);
    using B = EnumTLACtivityButtonState;
    switch (view.buttonState) {
        case B::get:
            if (view.MaxLookADTimes <= 0)
                GetReward(rewardID);
            else
                LookAD(rewardID);
            break;
        case B::preSelect:
        case B::select:
            SelectReward(rewardID);
            break;
        case B::comfirm:
            s_.events.TLActivityConfirmItem.Raise();
            break;
        case B::gotoShop:
            s_.events.TLActivityGotoShop.Raise(view.rewardType == EnumRewardType::item ? view.rewardArgs : 0);
            break;
        case B::miss:
        case B::duplicated:
            break;
    }
}

void TimeLimitedActivityManager::SelectReward(int rewardID) {
    if (!info_) return;
    s_.analytics.LogTLActivityButtonClick(curDay_, TLActivityOperation::preselect, SlotIndex(rewardID));
    SetSelectReward(rewardID);
    Save();
    s_.events.UIRefreshTLActivityPage.Raise();
    s_.events.ActivityStateChanged.Raise();
}

void TimeLimitedActivityManager::SetSelectReward(int rewardID) {
    const int op = curOperationDay_;
    if (!InDays(op) || !info_) {
        s_.log.Warning("time-limited activity: error operation day " + std::to_string(op));
        return;
    }
    if (DayOf(rewardID) != op) {
        s_.log.Warning("time-limited activity: reward " + std::to_string(rewardID) + " is not one of day " +
                       std::to_string(op) + "'s rewards");
        return;
    }
    // A choice is not overwritten; ResetSelected has to clear it before another can be made.
    if (info_->RewardIDSelect[op - 1] != 0) {
        s_.log.Info("time-limited activity: day " + std::to_string(op) + " has select " +
                    std::to_string(info_->RewardIDSelect[op - 1]) + "; kept");
        return;
    }
    info_->RewardIDSelect[op - 1] = rewardID;
}

bool TimeLimitedActivityManager::GetReward(int rewardID) {
    const TLActivityRewardInfo view = GetTLActivityRewardInfoByID(rewardID);
    const int choice = Choice(curOperationDay_);
    // A reward with an ad count is refused here, so that it can be reached through LookAD alone,
    // and a day with a choice accepts just that choice.
    if (view.buttonState != EnumTLACtivityButtonState::get || view.MaxLookADTimes > 0 ||
        (choice != 0 && choice != rewardID)) {
        s_.log.Info("time-limited activity: reward " + std::to_string(rewardID) + " cannot be taken now");
        return false;
    }
    s_.analytics.LogTLActivityButtonClick(curDay_, TLActivityOperation::getReward, SlotIndex(rewardID));
    const bool paid = DoGetReward(rewardID);
    // Needed even when nothing was paid, since DoGetReward may have cleared the choice of an owned
    // item.
    AfterChange();
    return paid;
}

void TimeLimitedActivityManager::LookAD(int rewardID) {
    const TLActivityRewardInfo view = GetTLActivityRewardInfoByID(rewardID);
    const int op = curOperationDay_;
    const int choice = Choice(op);
    // For operation day 2 this admits rewards 3 and 4. One pending video blocks a second request.
    if (rewardID < 2 * op - 1 || rewardID > 2 * op || videoPending_) return;
    if (view.buttonState != EnumTLACtivityButtonState::get || (choice != 0 && choice != rewardID)) return;
    s_.analytics.LogTLActivityButtonClick(curDay_, TLActivityOperation::lookADStart, SlotIndex(rewardID));
    s_.analytics.LogTLALookAD(false, curDay_);
    s_.videos.sdk().adClick(kPlacement);
    // Set before Play, because an answer arriving inside that call would otherwise clear the flag
    // first and leave it stuck.
    videoPending_ = true;
    Owner::Token alive = owner_.token();
    s_.videos.Play(kPlacement, [this, alive, rewardID](bool completed) {
        if (alive.expired()) return;  // the activity is gone: the answer pays nothing
        OnVideoAnswered(rewardID, completed);
    });
}

void TimeLimitedActivityManager::OnVideoAnswered(int rewardID, bool completed) {
    // Cleared before any return, so an abandoned video leaves the buttons usable.
    videoPending_ = false;
    if (!completed || !info_) return;
    s_.videos.sdk().adComplete(kPlacement);
    s_.analytics.LogTLALookAD(true, curDay_);
    s_.analytics.LogTLActivityButtonClick(curDay_, TLActivityOperation::lookADCompleted, SlotIndex(rewardID));
    const int op = curOperationDay_;
    // The day may have turned, or the day been paid, while the video played.
    if (DayOf(rewardID) != op || op != curDay_ || Paid(op)) {
        s_.log.Info("time-limited activity: a video for reward " + std::to_string(rewardID) +
                    " ended after its day moved on; nothing counted");
        return;
    }
    if (Choice(op) == 0) info_->RewardIDSelect[op - 1] = rewardID;  // watching commits to the reward
    // The count belongs to the day, not to the reward. With two ads asked for, the first answer
    // stores 1 and pays nothing, the second reaches 2 and pays.
    int& watched = info_->LookADTimes[op - 1];
    ++watched;
    const auto slot = Slot(rewardID);
    if (slot && watched >= slot->lookAdTimes && DoGetReward(rewardID))
        s_.analytics.LogTLActivityButtonClick(curDay_, TLActivityOperation::getReward, SlotIndex(rewardID));
    AfterChange();
}

bool TimeLimitedActivityManager::DoGetReward(int rewardID) {
    const int op = curOperationDay_;
    if (!InDays(op) || !info_) {
        s_.log.Warning("time-limited activity: error operation day " + std::to_string(op));
        return false;
    }
    // This guard is what keeps a day from paying twice, whichever caller gets here.
    if (Paid(op)) {
        s_.log.Info("time-limited activity: day " + std::to_string(op) + " is paid already");
        return false;
    }
    const auto slot = Slot(rewardID);
    if (!slot) return false;
    if (IsRewardDuplicateItem(rewardID)) {
        // Owned meanwhile (bought, or won elsewhere): the other reward of the day is offered instead.
        s_.log.Info("time-limited activity: item " + std::to_string(slot->itemId) +
                    " is owned already; day " + std::to_string(op) + " offers its other reward");
        ResetSelected(op);
        return false;
    }
    if (Choice(op) == 0) info_->RewardIDSelect[op - 1] = rewardID;
    switch (slot->rewardType) {
        case EnumRewardType::item:
            s_.data.AddOwned(slot->itemId);
            s_.data.Equip(slot->itemId);
            break;
        case EnumRewardType::diamond:
            s_.data.AddDiamonds(slot->itemId, CurrencyInReason::SettlementDiamonds);
            break;
        case EnumRewardType::gold:
            break;  // coin slots are neither named nor paid
    }
    // Marked last, once the payout is made; the mark itself is stored by the callers, through
    // AfterChange.
    info_->IsDayGotReward[op - 1] = true;
    // The profile is stored with the activity in the same frame's commit: a day marked paid always
    // has its payout on disk.
    s_.data.SaveData();
    return true;
}

void TimeLimitedActivityManager::AfterChange() {
    // After day 1 is paid this yields 2, and the listeners called by RaiseAll must already find it
    // there.
    CalcOperationDay();
    Save();
    RaiseAll();
}

void TimeLimitedActivityManager::RaiseAll() {
    s_.events.ActivityStateChanged.Raise();
    s_.events.UIAfterGetRewardTLActivity.Raise();
    s_.events.UIRefreshTLActivityPage.Raise();
}

void TimeLimitedActivityManager::Save() {
    if (info_) info_->Save(s_.prefs, prefix_);
}

DateTime TimeLimitedActivityManager::GetCurDayStartDatetime() const {
    if (!info_) return Now();
    return RefreshSystem::GameDayStart(info_->StartTime).AddDays(curOperationDay_ - 1);
}

bool TimeLimitedActivityManager::IsNeedShowRedPoint() const {
    if (!InDays(curDay_)) return false;
    // Judged by today's calendar day, so the point goes out once today's reward is taken, even if
    // tomorrow's can still be ordered.
    return !(Paid(curDay_) || BothOwnedItems(curDay_));
}

std::vector<ActivityShowInfo> TimeLimitedActivityManager::GetActivityShowInfos() {
    std::vector<ActivityShowInfo> rows;
    // Paying day 3 ends the listing before the day is over, even if earlier days were missed.
    if (!activity_ || !info_ || !InDays(curDay_) || Paid(kDays)) return rows;
    ActivityShowInfo row;
    row.Title = activity_->name;
    row.Description = activity_->description;
    row.TitleEng = activity_->nameEng;
    row.DescriptionEng = activity_->descriptionEng;
    row.IsNeedShowRedPoint = IsNeedShowRedPoint();
    row.callback = [this] { InvokeOpenEvent(); };
    rows.push_back(std::move(row));
    return rows;
}

void TimeLimitedActivityManager::DebugPrint() const {
    if (!s_.debug.IsDebugTLActivity || !info_) return;
    std::string line = "time-limited activity: day " + std::to_string(curDay_) + ", operation day " +
                       std::to_string(curOperationDay_) + ", start " + info_->StartTime.ToIsoString();
    for (int d = 1; d <= kDays; ++d)
        line += "; day " + std::to_string(d) + " choice " + std::to_string(Choice(d)) + " ads " +
                std::to_string(info_->LookADTimes[d - 1]) + (Paid(d) ? " paid" : "");
    s_.log.Info(line);
}

}  // namespace fr
