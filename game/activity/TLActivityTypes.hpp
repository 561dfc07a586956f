#pragma once
// The time-limited activity's state names, shared by its rules and its page. The numbers are the
// ones the designers' tools and the analytics reports use.
#include <string>

#include "game/data/Records.hpp"

namespace fr {

// What a reward's button does now.
enum class EnumTLACtivityButtonState : int {
    get = 0,
    preSelect = 1,
    select = 2,
    miss = 3,
    comfirm = 4,
    gotoShop = 5,
    duplicated = 6,
};

// How a day's tab looks.
enum class TLActivityTagState : int { normal = 0, miss = 1, got = 2, isOperationDay = 3 };

// What the page shows for the selected day.
enum class EnumTLActivityPageState : int {
    doubleGet = 0,
    SingleGet = 1,
    preSelect = 2,
    singleSelect = 3,
    miss = 4,
    got = 5,
    allGot = 6,
};

// One reward slot as the page draws it.
struct TLActivityRewardInfo {
    std::string name;  // localisation term: "diamond", the item's name, or empty for coins
    EnumRewardType rewardType = EnumRewardType::gold;
    int rewardArgs = 0;  // item id or diamond amount
    EnumTLACtivityButtonState buttonState = EnumTLACtivityButtonState::miss;
    int curLookADTimes = 0;  // ads watched for the reward's day
    int MaxLookADTimes = 0;  // ads the slot asks for; 0 or less: none
    int rewardID = 0;        // 1..6
};

}  // namespace fr
