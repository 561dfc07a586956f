#pragma once
// The activities of the main scene in one object the Game owns: the time-limited activity, the
// festival, the menu's activity button and their three pages (registered on the page stack).
//
// Rewarded videos of the activities go through `rewardedVideo` / `videoAvailable` when set (tests
// and the simulator answer there), otherwise through the SDK.
#include <functional>
#include <memory>
#include <vector>

#include "game/activity/ActivityButton.hpp"
#include "game/activity/FestivalActivity.hpp"
#include "game/activity/TimeLimitedActivityManager.hpp"
#include "game/data/ActivityShowInfo.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/RewardedVideos.hpp"

namespace fr {

class ActivityListPage;
class FestivalPage;
class Game;
class MainMenuPage;
class TLActivityPage;

class Activities {
  public:
    // Builds the rules and registers "TLActivityUI", "FestivalUI" and "ActivityListUI".
    explicit Activities(Game& game);
    ~Activities();
    Activities(const Activities&) = delete;
    Activities& operator=(const Activities&) = delete;

    // Scene start: drops progress of entries that are gone, evaluates the time-limited activity's
    // day and shows the festival when the menu shows it by itself.
    void Start();
    void OnApplicationFocus(bool hasFocus);
    // The menu's activity button follows the rows: shown, red dot, refreshed on every change.
    void AttachMenu(MainMenuPage& menu);

    // Shows the festival page for the current entry; false when there is none.
    bool OnFestivaIActivityPush();
    void OpenActivityList(std::vector<ActivityShowInfo> rows);

    TimeLimitedActivityManager& timeLimited() { return *timeLimited_; }
    FestivalActivity& festival() { return festival_; }
    ActivityButton& button() { return *button_; }
    TLActivityPage* tlActivityPage() { return tlPage_; }
    FestivalPage* festivalPage() { return festivalPage_; }
    ActivityListPage* listPage() { return listPage_; }

    RewardedVideos::Player rewardedVideo;
    std::function<bool()> videoAvailable;

  private:
    void OnSecondWinOfStageOne();

    Game& game_;
    RewardedVideos videos_;
    FestivalActivity festival_;
    std::unique_ptr<TimeLimitedActivityManager> timeLimited_;
    std::unique_ptr<ActivityButton> button_;
    TLActivityPage* tlPage_ = nullptr;
    FestivalPage* festivalPage_ = nullptr;
    ActivityListPage* listPage_ = nullptr;
};

}  // namespace fr
