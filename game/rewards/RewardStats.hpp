#pragma once
// What the key chest and the lucky box gave out since the Game started: the simulator reads it to
// report how generous the reward pages are over many races.
#include <nlohmann/json.hpp>

namespace fr {

struct RewardStats {
    // ---- key chest ----
    int keyChestPages = 0;  // pages opened
    int keysSpent = 0;      // chests opened with a key
    int keyRefills = 0;     // videos that refilled the keys
    int chestGold = 0;      // chests that paid coins (a substitute for an owned item included)
    int chestDiamond = 0;   // chests that paid diamonds
    int chestItem = 0;      // chests that gave an item
    int chestCoins = 0;     // coins the chests paid
    int chestDiamonds = 0;  // diamonds the chests paid
    // ---- lucky box ----
    int luckyBoxes = 0;        // pages opened
    int luckySecondBoxes = 0;  // second boxes opened by a video
    int luckyDoubled = 0;      // prizes doubled by a video
    int luckyCoins = 0;        // coins paid
    int luckyDiamonds = 0;     // diamonds paid

    nlohmann::json ToJson() const;
};

}  // namespace fr
