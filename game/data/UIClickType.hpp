#pragma once
// Which page button was pressed; pages raise only the closing values (1, 3, 5, 11, 12, 13) and the
// main menu closes the matching page.
#include <cstdint>

namespace fr {

enum class UIClickType : int32_t {
    quest = 0,
    closeQuest = 1,
    tlActivity = 2,
    closeTLActivity = 3,
    activityList = 4,
    closeActivityList = 5,
    sign = 6,
    closeSign = 7,
    shop = 8,
    closeShop = 9,
    option = 10,
    closeOption = 11,
    closeGetStamina = 12,
    closeNotifyPage = 13,
};

}  // namespace fr
