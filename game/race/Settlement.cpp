/*
 * Decides what a finished race pays and how the stage ladder moves. The pay methods all go through
 * Pay, whose `paid_` flag lets one payment through until Reset. The takings are read from the
 * GameUI counters, so they must still hold the race's values when a pay method runs. AdvanceLadder
 * comes after payment and works from the player's rank, which PayRewardLevel sets.
 */
#include "game/race/Settlement.hpp"

#include <climits>

#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/LevelManager.hpp"
#include "game/services/SDKTool.hpp"

namespace fr {

namespace {
// Multiplies in 64 bits and caps the top: 1,500,000,000 times 2 gives INT_MAX instead of wrapping.
int Times(int amount, int factor) {
    const long long v = static_cast<long long>(amount) * factor;
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}
}  // namespace

Settlement::Settlement(GameData& data, SDKTool& sdk, GameManager& gm, LevelManager& level, GameUI& ui)
    : data_(data), sdk_(sdk), gm_(gm), level_(level), ui_(ui) {}

void Settlement::Reset() {
    paid_ = false;
}

int Settlement::CoinsCredited(int amount) const {
    return gm_.useDoubleCoin && amount > 0 ? Times(amount, 2) : amount;
}

// The report amounts are passed on apart from the credited ones and skip the double-coins bonus.
Settlement::Credit Settlement::Pay(int coins, int diamonds, int coinReport, int diamondReport) {
    Credit credit;
    if (paid_) return credit;
    // Set even when both amounts are zero, so a race that gathered nothing also counts as paid.
    paid_ = true;
    if (coins > 0)
        credit.coins = data_.AddCoins(CoinsCredited(coins), CurrencyInReason::SettlementCoins, coinReport);
    if (diamonds > 0)
        credit.diamonds = data_.AddDiamonds(diamonds, CurrencyInReason::SettlementDiamonds, diamondReport);
    return credit;
}

Settlement::Credit Settlement::PayPlain() {
    return Pay(ui_.coinsAdditions, ui_.diamondCollect, ui_.coinsAdditions, ui_.diamondCollect);
}

Settlement::Credit Settlement::PayTripled() {
    const int coins = Times(ui_.coinsAdditions, 3);
    const int diamonds = Times(ui_.diamondCollect, 3);
    // With 10 coins gathered, 30 go in as amount and report; under the double-coins bonus 60 are
    // credited.
    const Credit credit = Pay(coins, diamonds, coins, ui_.diamondCollect);
    data_.IsOpenFreeTryReward = 0;
    return credit;
}

// Changes the counters themselves, so the panel and the later PayRewardLevel see the same tripled
// values. Call it once per race end: a second call before payment would turn 10 coins into 90.
void Settlement::TripleRewardLevel() {
    if (paid_) return;
    ui_.coinsAdditions = Times(ui_.coinsAdditions, 3);
    ui_.diamondCollect = Times(ui_.diamondCollect, 3);
}

Settlement::Credit Settlement::PayRewardLevel() {
    const Credit credit = PayPlain();
    gm_.PlayerRank = 1;  // the reward level always counts as a win
    return credit;
}

int Settlement::StageWinCount() const {
    const StageEntity* stage = data_.GetStageById(data_.CurrentStageLevel);
    return stage ? stage->mapWinCount : 0;
}

Settlement::LadderStep Settlement::AdvanceLadder() {
    LadderStep step;
    if (gm_.PlayerRank < 4) {
        step.won = true;
        data_.SetStageProgress(data_.CurrentStageLevel, data_.CurrentMapWinCount + 1);
        // Asked after the win is stored, so the answer concerns the next race. The stage stays
        // open and `keyChest` stays false on this path.
        if (level_.isRewardLevel()) {
            step.rewardLevelNext = true;
            return step;
        }
        // An unknown stage needs 0 wins, which any count would meet; the first test keeps it from
        // being finished at once.
        if (StageWinCount() > 0 && data_.CurrentMapWinCount >= StageWinCount()) {
            step.nextStage = true;
            // Past the last stage of the table the player keeps riding the last one.
            const int next = data_.CurrentStageLevel < data_.LastStage() ? data_.CurrentStageLevel + 1
                                                                         : data_.CurrentStageLevel;
            // The progress moves first, so the call below reports the new stage.
            data_.SetStageProgress(next, 0);
            sdk_.OnStageReached(data_.CurrentStageLevel);
            step.keyChest = data_.keys >= GameData::kMaxKeys;
            return step;
        }
    }
    step.keyChest = data_.keys > 2;
    return step;
}

}  // namespace fr
