/*
 * Turns the running offers into rows and answers everything about the menu button from them. Rows
 * are gathered afresh for each question and each tap, so nothing is cached here and an offer that
 * has ended drops out at the next call. A row carries its own action, which a tap on the button or
 * the list page runs.
 */
#include "game/activity/ActivityButton.hpp"

#include "engine/core/Log.hpp"
#include "game/activity/FestivalActivity.hpp"
#include "game/activity/TimeLimitedActivityManager.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"

namespace fr {

ActivityButton::ActivityButton(GameData& data, TimeLimitedActivityManager& timeLimited,
                               FestivalActivity& festival, EventManager& events, FEventSDK& analytics,
                               Log& log)
    : data_(data),
      timeLimited_(timeLimited),
      festival_(festival),
      events_(events),
      analytics_(analytics),
      log_(log) {}

std::vector<ActivityShowInfo> ActivityButton::ResetActivityShowInfos() {
    std::vector<ActivityShowInfo> rows = timeLimited_.GetActivityShowInfos();
    if (const FestivaIActivityEntity* fa = festival_.GetCurrentFestivaIActivity()) {
        ActivityShowInfo row;
        row.Title = fa->activityTitle;
        row.Description = fa->activeDocument;
        row.TitleEng = fa->activityTitleEng;
        row.DescriptionEng = fa->activeDocumentEng;
        // The festival row asks for attention as long as it exists, so its presence alone lights a
        // visible button's dot.
        row.IsNeedShowRedPoint = true;
        row.callback = [this] {
            if (showFestival) showFestival();
        };
        rows.push_back(std::move(row));
    }
    return rows;
}

bool ActivityButton::ShowButton() {
    // Stage 1 with 0 or 1 wins hides the button whatever runs; from win 2, or on another stage,
    // the rows decide.
    if (data_.CurrentStageLevel == 1 && data_.CurrentMapWinCount < 2) return false;
    return !ResetActivityShowInfos().empty();
}

bool ActivityButton::ShowRedDot() {
    if (!ShowButton()) return false;
    for (const ActivityShowInfo& row : ResetActivityShowInfos())
        if (row.IsNeedShowRedPoint) return true;
    return false;
}

void ActivityButton::OnClickBtn() {
    analytics_.LogClickEvent(analytics::button::mainpageActivityBtn);
    std::vector<ActivityShowInfo> rows = ResetActivityShowInfos();
    if (rows.size() == 1) {
        if (rows.front().callback) rows.front().callback();
    } else if (rows.size() > 1) {
        events_.UIOpenActivityList.Raise(rows);
    } else {
        log_.Error("error! no info but show btn! ");
    }
}

}  // namespace fr
