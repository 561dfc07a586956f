#pragma once
// One reward of the key chest: what a chest holds, decided when it is clicked.
#include <string_view>

namespace fr {

enum class ChestRewardKind { gold, diamond, skin_id };

struct ChestReward {
    ChestRewardKind kind = ChestRewardKind::gold;
    int amount = 0;  // coins or diamonds; 0 for the item (the page's item is named separately)

    friend bool operator==(const ChestReward&, const ChestReward&) = default;
};

// "gold", "diamond" or "skin_id", as the rewards are named in reports.
std::string_view ChestRewardKindText(ChestRewardKind kind);

}  // namespace fr
