/*
 * Turns the reward counters into one flat JSON object.
 */
#include "game/rewards/RewardStats.hpp"

namespace fr {

nlohmann::json RewardStats::ToJson() const {
    // The keys repeat the field names by hand, so a counter added to the struct stays out of the
    // JSON until it is listed here too.
    return nlohmann::json{{"keyChestPages", keyChestPages}, {"keysSpent", keysSpent},
                          {"keyRefills", keyRefills},       {"chestGold", chestGold},
                          {"chestDiamond", chestDiamond},   {"chestItem", chestItem},
                          {"chestCoins", chestCoins},       {"chestDiamonds", chestDiamonds},
                          {"luckyBoxes", luckyBoxes},       {"luckySecondBoxes", luckySecondBoxes},
                          {"luckyDoubled", luckyDoubled},   {"luckyCoins", luckyCoins},
                          {"luckyDiamonds", luckyDiamonds}};
}

}  // namespace fr
