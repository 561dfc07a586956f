/*
 * Decides what the nine chests of a page pay and moves the keys, coins, diamonds and items that go
 * with it. ResetPage draws the item and shuffles the list; a click then spends a key, takes one
 * entry picked by RewardRule and hands it to Pay, which credits the profile. The list, the pick
 * counter and the page serial are shared by these steps, so ResetPage must come before any click.
 * ResumeGame or Abandon ends the page, and only the first runs the continuation.
 */
#include "game/rewards/KeyChest.hpp"

#include <utility>

#include "engine/random/Random.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/rewards/RewardStats.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"

namespace fr {

namespace {
// chest() returns a reference, so an id out of range needs an empty value that outlives the call.
const std::optional<KeyChest::Opening> kNotOpened;

KeyChest::Opening Refused(KeyChest::Click why) {
    return KeyChest::Opening{why, ChestReward{}, KeyChest::kNoItem};
}
}  // namespace

KeyChest::KeyChest(GameData& data, Random& random, RewardedVideos& videos, FEventSDK& analytics,
                   RewardStats& stats)
    : data_(data), random_(random), videos_(videos), analytics_(analytics), stats_(stats) {}

std::vector<ChestReward> KeyChest::PageRewards(bool withItem) {
    using K = ChestRewardKind;
    // The nine entries match the nine chests, so the list runs empty just as the last chest opens.
    // Five are coins, or six without an item, which is enough for the pages that must give coins
    // three times in a row.
    return {{K::gold, 150},   {K::gold, 175},   {K::gold, 200},
            {K::gold, 300},   {K::gold, 500},   {K::diamond, 15},
            {K::diamond, 20}, {K::diamond, 25}, withItem ? ChestReward{K::skin_id, 0} : kItemSubstitute};
}

int KeyChest::keys() const {
    return data_.keys;
}

bool KeyChest::WatchOffered() const {
    return !Finished() && data_.IsShowADBtn;
}

const std::optional<KeyChest::Opening>& KeyChest::chest(int id) const {
    if (id < 0 || id >= kChests) return kNotOpened;
    return chests_[static_cast<size_t>(id)];
}

void KeyChest::ResetPage(std::function<void()> onContinue) {
    onContinue_ = std::move(onContinue);
    open_ = true;
    videoPending_ = false;
    // A new serial makes an answer still due from an earlier page's video fail its check in
    // AddKeys.
    ++serial_;
    for (auto& c : chests_) c.reset();
    ResetReward();
    stats_.keyChestPages += 1;
    data_.SaveData();  // the page count decides the next pages' rule: keep it across a crash
}

void KeyChest::ResetReward() {
    // Counted before any click, so RewardRule reads the number of the current page: 1 on the very
    // first.
    data_.openChest += 1;
    pickCnt_ = 1;
    skinPicked_ = false;
    std::vector<int> candidates;
    for (const ItemEntity& item : data_.ItemDataBase())
        if (item.chestOpen == 1 && !data_.IsOwned(item.itemID)) candidates.push_back(item.itemID);
    // Must be settled before PageRewards, which puts in the substitute when there is no item left
    // to offer.
    rewardSkinId_ =
        candidates.empty()
            ? kNoItem
            : candidates[static_cast<size_t>(random_.Range(0, static_cast<int>(candidates.size())))];
    rewardList_ = PageRewards(rewardSkinId_ != kNoItem);
    // Fisher-Yates from the back: every order is equally likely.
    size_t n = rewardList_.size();
    while (n > 1) {
        // k falls among the first n entries, and the chosen one moves to the end of that part.
        // With nine entries the first swap fills index 8, the next index 7, until one entry is
        // left.
        const size_t k = static_cast<size_t>(random_.Range(0, static_cast<int>(n)));
        --n;
        std::swap(rewardList_[k], rewardList_[n]);
    }
}

size_t KeyChest::FirstOfKind(ChestRewardKind kind) const {
    for (size_t i = 0; i < rewardList_.size(); ++i)
        if (rewardList_[i].kind == kind) return i;
    // A kind that is not in the list yields the first entry; the list must not be empty, since
    // ClickChest uses the index at once.
    return 0;
}

size_t KeyChest::RewardRule() const {
    switch (data_.openChest) {
        case 1:  // the first page ever: its item comes with the third key
            // The first two picks take the shuffled front and may already hit the item; then
            // skinPicked_ is set and the third pick takes the front as well.
            if (pickCnt_ == 3 && !skinPicked_) return FirstOfKind(ChestRewardKind::skin_id);
            return 0;
        case 3:
        case 5:  // a generous page: the three keys all find coins
            if (pickCnt_ <= 3) return FirstOfKind(ChestRewardKind::gold);
            return 0;
        default:
            return 0;  // the list is shuffled: the first entry is a random one
    }
}

KeyChest::Opening KeyChest::ClickChest(int id) {
    // All refusals come before the first change, so a refused click costs no key and leaves the
    // list as it was.
    if (!open_) return Refused(Click::Closed);
    if (id < 0 || id >= kChests) return Refused(Click::BadChest);
    if (chests_[static_cast<size_t>(id)]) return Refused(Click::AlreadyOpen);
    if (Finished()) return Refused(Click::NothingLeft);
    if (keys() <= 0) return Refused(Click::NoKey);
    data_.SetKeys(keys() - 1);
    stats_.keysSpent += 1;
    // pickCnt_ still holds the number of this click here, 1 for the first; raising it earlier
    // would shift the rules for the third key.
    const size_t pick = RewardRule();
    const ChestReward reward = rewardList_[pick];
    rewardList_.erase(rewardList_.begin() + static_cast<std::ptrdiff_t>(pick));
    pickCnt_ += 1;
    Opening opening = Pay(reward);
    chests_[static_cast<size_t>(id)] = opening;
    data_.SetClickChestTimes();
    data_.SaveData();  // keys and owned items are progress: store them now
    return opening;
}

KeyChest::Opening KeyChest::Pay(ChestReward reward) {
    if (reward.kind == ChestRewardKind::skin_id) {
        // Set even when the substitute is paid below, because the item's entry has left the list
        // either way.
        skinPicked_ = true;
        if (rewardSkinId_ != kNoItem && data_.AddOwned(rewardSkinId_)) {
            stats_.chestItem += 1;
            return {Click::Opened, reward, rewardSkinId_};
        }
        // The item became the player's while the page was open: its substitute is paid instead.
        reward = kItemSubstitute;
    }
    if (reward.kind == ChestRewardKind::gold) {
        stats_.chestGold += 1;
        stats_.chestCoins += data_.AddCoins(reward.amount, CurrencyInReason::KeyChestCoins);
    } else {
        stats_.chestDiamond += 1;
        stats_.chestDiamonds += data_.AddDiamonds(reward.amount, CurrencyInReason::KeyChestDiamonds);
    }
    return {Click::Opened, reward, kNoItem};
}

bool KeyChest::AddKeys(std::function<void(bool)> answered) {
    if (!open_ || videoPending_ || Finished()) return false;
    analytics_.LogADEvent(analytics::adType::key);
    SDKTool& sdk = videos_.sdk();
    sdk.adClick(kPlacement);
    // Set before Play, as the answer may arrive inside that call and clear it again.
    videoPending_ = true;
    const int page = serial_;
    std::weak_ptr<bool> alive = alive_;
    videos_.Play(kPlacement, [this, page, alive, answered = std::move(answered)](bool completed) {
        // alive is tested first: once the rules are destroyed, reading serial_ or open_ through
        // this would be invalid.
        if (alive.expired() || page != serial_ || !open_) return;  // the page has gone
        videoPending_ = false;
        if (completed) {
            // Sets the full number instead of adding to what is left, so a refill cannot exceed
            // the maximum.
            data_.SetKeys(GameData::kMaxKeys);
            stats_.keyRefills += 1;
            analytics_.LogADCompletedEvent(analytics::adType::key);
            videos_.sdk().adComplete(kPlacement);
            data_.SaveData();
        }
        if (answered) answered(completed);
    });
    return true;
}

void KeyChest::ResumeGame() {
    if (!open_) return;
    open_ = false;
    videoPending_ = false;
    // Taken out first: the continuation may open the next page on these very rules.
    std::function<void()> next = std::move(onContinue_);
    // Cleared before the call: clearing it afterwards would wipe the continuation of a page opened
    // by next.
    onContinue_ = nullptr;
    if (next) next();
}

void KeyChest::Abandon() {
    open_ = false;
    videoPending_ = false;
    onContinue_ = nullptr;
}

}  // namespace fr
