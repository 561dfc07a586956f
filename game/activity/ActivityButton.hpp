#pragma once
// The main menu's activity button: it gathers the running offers (the time-limited activity's,
// then the festival's current entry) into rows, is shown only once the player has passed the
// second race of stage 1 and some offer runs, wants attention when a row does, and on a tap opens
// the one offer directly or the list of several.
#include <functional>
#include <vector>

#include "game/data/ActivityShowInfo.hpp"

namespace fr {

class EventManager;
class FEventSDK;
class FestivalActivity;
class GameData;
class Log;
class TimeLimitedActivityManager;

class ActivityButton {
  public:
    ActivityButton(GameData& data, TimeLimitedActivityManager& timeLimited, FestivalActivity& festival,
                   EventManager& events, FEventSDK& analytics, Log& log);

    // Shows the festival page; the festival row's action.
    std::function<void()> showFestival;

    std::vector<ActivityShowInfo> ResetActivityShowInfos();
    // The button is shown (RefreshBtnState's visibility).
    bool ShowButton();
    // Some row wants the player's attention.
    bool ShowRedDot();
    // One row: its offer opens; several: UIOpenActivityList with the rows.
    void OnClickBtn();

  private:
    GameData& data_;
    TimeLimitedActivityManager& timeLimited_;
    FestivalActivity& festival_;
    EventManager& events_;
    FEventSDK& analytics_;
    Log& log_;
};

}  // namespace fr
