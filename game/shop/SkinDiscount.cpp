/*
 * Runs a one-time, time-limited price cut on one configured item, with a daily pop-up, a daily
 * diamond gift and a follow-up for a second item. StartIfDue stores the window's end; IsOpen and
 * SecondsLeft compare that end with Now, and the pop-up, follow-up, price and gift checks build on
 * IsOpen. Each state change goes to both the GameData field, which the checks read, and the
 * preferences store. The Mark methods and PayGift close the condition that let them run, so
 * callers test first and mark afterwards.
 */
#include "game/shop/SkinDiscount.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/prefs/PrefsStore.hpp"
#include "engine/time/Clock.hpp"
#include "game/Version.hpp"
#include "game/data/GameData.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"

namespace fr {

namespace {
constexpr int64_t kSecondsPerHour = 3600;
}  // namespace

// The offer's fields are the profile's, but the offer stores them itself: the profile's periodic
// save does not write them.
SkinDiscount::SkinDiscount(GameData& data, const GameConfig& config, const Clock& clock, PrefsStore& prefs,
                           FEventSDK& analytics)
    : data_(data), config_(config), clock_(clock), prefs_(prefs), analytics_(analytics) {}

// Although const, this may write the preferences. With the clock behind the stored second it
// returns that second, so the countdown stands still until the device catches up.
int64_t SkinDiscount::Now() const {
    const int64_t device = clock_.UtcNow().ToUnixSeconds();
    const int64_t seen = prefs_.TryGetInt(kClockSeenKey).value_or(0);
    if (device <= seen) return seen;
    // Remember how far the clock has been, so winding it back later gains nothing.
    if (device <= INT_MAX) prefs_.SetInt(kClockSeenKey, static_cast<int>(device));
    return device;
}

// An end of 0 means never opened and skips the clock read. The end second itself is already
// closed, matching SecondsLeft reaching 0.
bool SkinDiscount::IsOpen() const {
    return data_.DiscountActivityEDate > 0 && Now() < data_.DiscountActivityEDate;
}

int64_t SkinDiscount::SecondsLeft() const {
    if (data_.DiscountActivityEDate <= 0) return 0;
    return std::max<int64_t>(0, data_.DiscountActivityEDate - Now());
}

bool SkinDiscount::StartIfDue(bool wonRace) {
    // A window that was ever opened is never opened again.
    if (!wonRace || data_.DiscountActivityEDate != 0) return false;
    if (data_.CurrentStageLevel != 1 || data_.CurrentMapWinCount != 3) return false;
    // The config value is in hours: 48 would add 172800 seconds. The sum stays 64-bit and is
    // capped before it goes into the int field.
    const int64_t end = Now() + static_cast<int64_t>(config_.discount_E_Date) * kSecondsPerHour;
    data_.DiscountActivityEDate = static_cast<int>(std::min<int64_t>(end, INT_MAX));
    prefs_.SetInt("DiscountActivityEDate", data_.DiscountActivityEDate);
    return true;
}

bool SkinDiscount::CanPush() const {
    if (!IsOpen() || data_.IsOwned(offerItemId())) return false;
    const ActivityEntity* activity = data_.GetActivityById(kOfferActivityId);
    return activity && VersionCheck(activity->version);
}

std::string SkinDiscount::TodayFlag() const {
    return "DActiveTodayFlag" + clock_.Now().Date().ToString();
}

void SkinDiscount::MarkAutoPushed() {
    data_.DActiveTodayFlag = TodayFlag();
    prefs_.SetString("DActiveTodayFlag", data_.DActiveTodayFlag);
}

// An empty flag means no pop-up has been marked yet, so the first one is never reported as due
// here.
bool SkinDiscount::DailyPushDue() const {
    return !data_.DActiveTodayFlag.empty() && data_.DActiveTodayFlag != TodayFlag();
}

bool SkinDiscount::FollowUpDue() const {
    return IsOpen() && data_.IsOwned(offerItemId()) && !data_.IsOwned(followUpItemId()) &&
           data_.DActiveSuitSkinShow != 1;
}

void SkinDiscount::MarkFollowUpShown() {
    data_.DActiveSuitSkinShow = 1;
    prefs_.SetInt("DActiveSuitSkinShow", data_.DActiveSuitSkinShow);
}

int SkinDiscount::FullPrice(int itemId) const {
    const ItemEntity* item = data_.GetItemById(itemId);
    return item ? static_cast<int>(item->itemBuyPrice) : 0;
}

std::optional<int> SkinDiscount::DiscountPrice(int itemId) const {
    if (itemId != offerItemId() || data_.IsOwned(itemId) || !IsOpen()) return std::nullopt;
    const ItemEntity* item = data_.GetItemById(itemId);
    // Only diamond prices are discounted: a coin item keeps its price whatever the window says.
    if (!item || item->itemRewardType != itemRewardType::diamond) return std::nullopt;
    // The cast drops the fraction: a price of 99 at a rate of 0.6 gives 59.
    return static_cast<int>(item->itemBuyPrice * config_.discount_Rate);
}

std::string SkinDiscount::RateText() const {
    // Adding 0.5 before the cast rounds to the nearest percent, so a float product just under a
    // whole number does not lose one.
    return std::to_string(static_cast<int>(config_.discount_Rate * 100.0f + 0.5f)) + "%";
}

bool SkinDiscount::GiftAvailable() const {
    return data_.TodayIsGetGift == 0 && IsOpen();
}

bool SkinDiscount::PayGift() {
    if (!GiftAvailable()) return false;
    data_.AddDiamonds(GiftAmount(), CurrencyInReason::SkinDiscountDiamonds);
    analytics_.LogEvent(analytics::event::SkinDiscountGetGift);
    // Setting the mark makes GiftAvailable false, so a second call pays nothing.
    data_.TodayIsGetGift = 1;
    prefs_.SetInt("TodayIsGetGift", data_.TodayIsGetGift);
    return true;
}

int SkinDiscount::GiftAmount() const {
    return config_.ad_diamondReward;
}

int SkinDiscount::offerItemId() const {
    return config_.discount_Id1;
}

bool SkinDiscount::OfferItemOwned() const {
    return data_.IsOwned(offerItemId());
}

int SkinDiscount::followUpItemId() const {
    return config_.discount_Id2;
}

// Negative input shows as 00:00:00. Hours are not wrapped into days: 90061 seconds gives 25:01:01.
std::string SkinDiscount::CountdownText(int64_t seconds) {
    const int64_t s = std::max<int64_t>(0, seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

}  // namespace fr
