/*
 * Runs the lucky box: a first box with diamonds, a second one with coins for a video, and a video
 * that doubles the awards. ResetPage starts a page, TapScreen opens the waiting box and draws its
 * prize, and SecondPage or Double change the state once their video completes. Awards are only
 * collected in fields until Pay credits them, and paid_ lets that happen once, whichever way the
 * page ends.
 */
#include "game/rewards/LuckyBox.hpp"

#include <utility>

#include "engine/random/Random.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/rewards/RewardStats.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"

namespace fr {

LuckyBox::LuckyBox(GameData& data, Random& random, RewardedVideos& videos, FEventSDK& analytics,
                   RewardStats& stats)
    : data_(data), random_(random), videos_(videos), analytics_(analytics), stats_(stats) {}

// Clears both awards without paying them, so an earlier page must have been paid by then.
void LuckyBox::ResetPage(std::function<void()> onClose) {
    onClose_ = std::move(onClose);
    goldAward_ = 0;
    diamondAward_ = 0;
    stg_ = 1;
    ++serial_;
    open_ = true;
    boxWaiting_ = true;
    doubled_ = false;
    paid_ = false;
    videoPending_ = false;
    stats_.luckyBoxes += 1;
}

// Opens a box only while one waits; any other tap returns nothing and draws no new prize. The
// returned layout tells the page which buttons to show.
std::optional<LuckyBox::Layout> LuckyBox::TapScreen() {
    if (!open_ || paid_ || !boxWaiting_) return std::nullopt;
    boxWaiting_ = false;
    const size_t draw = static_cast<size_t>(random_.Range(0, 3));
    if (stg_ == 2) {
        goldAward_ = kCoinPrizes[draw];
        return Layout::Second;
    }
    diamondAward_ = kDiamondPrizes[draw];
    return data_.IsShowADBtn ? Layout::FirstWithAds : Layout::FirstNoAds;
}

bool LuckyBox::CanDouble() const {
    // A waiting box blocks the videos, so a prize is drawn before it can be doubled.
    return open_ && !paid_ && !boxWaiting_ && !doubled_ && !videoPending_ && data_.IsShowADBtn;
}

bool LuckyBox::CanOpenSecond() const {
    // Doubling also ends the chance of a second box, since CanDouble then fails; taking the second
    // box first leaves doubling open for both awards.
    return CanDouble() && stg_ == 1;
}

// Callers check the conditions first. adType is kept as a view until the answer, so its text must
// live that long.
bool LuckyBox::PlayVideo(std::string_view adType, std::function<void()> onSuccess,
                         std::function<void(bool)> answered) {
    analytics_.LogADEvent(adType);
    videos_.sdk().adClick(kPlacement);
    // Set before Play, so that an answer given inside the call can clear it.
    videoPending_ = true;
    const int page = serial_;
    std::weak_ptr<bool> alive = alive_;
    videos_.Play(kPlacement, [this, page, alive, adType, onSuccess = std::move(onSuccess),
                              answered = std::move(answered)](bool completed) {
        // A page that has closed (or was paid) takes nothing more from a late answer.
        if (alive.expired() || page != serial_ || !open_ || paid_) return;
        videoPending_ = false;
        if (completed) {
            // The state changes before answered runs, so the page already reads the new stage or
            // awards there.
            onSuccess();
            analytics_.LogADCompletedEvent(adType);
            videos_.sdk().adComplete(kPlacement);
        }
        if (answered) answered(completed);
    });
    return true;
}

bool LuckyBox::SecondPage(std::function<void(bool)> answered) {
    if (!CanOpenSecond()) return false;
    return PlayVideo(
        analytics::adType::moreLuckyBox,
        [this] {
            stg_ = 2;
            boxWaiting_ = true;
            stats_.luckySecondBoxes += 1;
        },
        std::move(answered));
}

bool LuckyBox::Double(std::function<void(bool)> answered) {
    if (!CanDouble()) return false;
    return PlayVideo(
        analytics::adType::doubleLuckyBoxReward,
        [this] {
            doubled_ = true;
            diamondAward_ *= 2;
            goldAward_ *= 2;
            stats_.luckyDoubled += 1;
        },
        std::move(answered));
}

bool LuckyBox::Pay() {
    if (!open_ || paid_) return false;
    // Set first, so later calls pay nothing and a video still running can no longer change the
    // awards.
    paid_ = true;
    videoPending_ = false;
    // The coin award stays 0 unless the second box was opened.
    if (goldAward_ > 0) stats_.luckyCoins += data_.AddCoins(goldAward_, CurrencyInReason::TrackChestCoins);
    stats_.luckyDiamonds += data_.AddDiamonds(diamondAward_, CurrencyInReason::TrackChestDiamonds);
    data_.SaveData();
    return true;
}

bool LuckyBox::Collect() {
    return NoTHX();
}

bool LuckyBox::NoTHX() {
    if (!open_ || paid_) return false;
    // Logs the stage, 1 or 2, before paying; a repeated press has already returned and logs
    // nothing.
    analytics_.LogLuckyBoxNoTHX(stg_);
    return Pay();
}

// Still pays what was drawn, but drops the continuation without running it.
void LuckyBox::Abandon() {
    Pay();
    open_ = false;
    onClose_ = nullptr;
}

void LuckyBox::Continue() {
    if (!open_) return;
    Pay();  // a close that skipped the buttons still pays what was shown
    open_ = false;
    std::function<void()> next = std::move(onClose_);
    // Cleared before the call, as the continuation may start a new page and set its own.
    onClose_ = nullptr;
    if (next) next();
}

}  // namespace fr
