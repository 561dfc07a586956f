#pragma once
// The time-limited activity's page ("TLActivityUI"): three day tabs, then for the selected day
// either both rewards or the one chosen, each with a button whose label and colour follow the
// reward's button state, and a countdown to the end (or the start) of the day. Every decision comes
// from the activity's rules; the page draws and forwards presses.
#include <array>

#include "engine/time/Owner.hpp"
#include "engine/time/Scheduler.hpp"
#include "game/activity/TLActivityTypes.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class GameData;
class TimeLimitedActivityManager;

class TLActivityPage : public Page {
  public:
    static constexpr float kCloseSeconds = 0.3f;

    TLActivityPage(PageServices services, TimeLimitedActivityManager& rules, GameData& data);
    ~TLActivityPage() override;

    void OnOpen() override;
    void OnClose() override;
    // Takes what can be taken now (today's reward, tomorrow's order), then closes.
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

    // A tab press: day 1 always, day 2 and 3 once the operation day has reached them.
    void SelectDay(int day);
    void Refresh();
    void OnCloseBtn();

    int selectedDays() const { return selectedDays_; }
    EnumTLActivityPageState curPageState() const { return curPageState_; }
    TLActivityTagState tagState(int day) const { return tagStates_[day - 1]; }

  protected:
    void OnBuild() override;

  private:
    struct RewardView {
        Widget* root = nullptr;
        Widget* name = nullptr;
        Widget* diamondGroup = nullptr;
        Widget* diamondAmount = nullptr;
        Widget* itemGroup = nullptr;
        Widget* itemIcon = nullptr;
        Widget* button = nullptr;
        Widget* adIcon = nullptr;
        Widget* adTips = nullptr;
        Widget* buttonTips = nullptr;
        int rewardID = 0;
    };

    void BuildRewardView(RewardView& view, Widget* parent, const char* name);
    void ResetDay();
    void SetTagStates();
    void DrawTag(int day);
    void DrawReward(RewardView& view, int rewardID);
    void ShowDouble(int day);
    void ShowSingle(int day);
    void HideViews();
    void StartCountdown(bool toEndOfDay);
    void StopCountdown();
    void TickCountdown();
    void CloseTowards(int shopItemId);
    void SetTerm(Widget* w, std::string_view term);
    void SetLabel(Widget* w, std::string_view text);
    std::string Term(std::string_view term) const;

    TimeLimitedActivityManager& rules_;
    GameData& data_;
    Owner visitOwner_;  // the countdown and the closing of one showing
    Widget* panel_ = nullptr;
    Widget* title_ = nullptr;
    Widget* close_ = nullptr;
    std::array<Widget*, 3> tags_{};
    std::array<TLActivityTagState, 3> tagStates_{};
    Widget* selectTips_ = nullptr;
    Widget* selectTodayRewardTips_ = nullptr;
    Widget* selectedTips_ = nullptr;
    Widget* allSelectedTips_ = nullptr;
    Widget* coolDownTips_ = nullptr;
    Widget* coolDownTip1_ = nullptr;
    Widget* coolDownTip2_ = nullptr;
    Widget* double_ = nullptr;
    Widget* single_ = nullptr;
    RewardView left_;
    RewardView right_;
    RewardView chosen_;
    int selectedDays_ = 1;
    EnumTLActivityPageState curPageState_ = EnumTLActivityPageState::doubleGet;
    int lastDayRewardItemID_ = 0;
    bool countdownToEnd_ = true;
    TimerHandle countdown_;
    bool closing_ = false;
};

}  // namespace fr
