#pragma once
// One row of the activity list: its texts in both languages, whether it wants the player's
// attention, and the action that opens the activity.
#include <functional>
#include <string>

namespace fr {

struct ActivityShowInfo {
    std::string Title;
    std::string Description;
    std::string TitleEng;
    std::string DescriptionEng;
    bool IsNeedShowRedPoint = false;
    std::function<void()> callback;
};

}  // namespace fr
