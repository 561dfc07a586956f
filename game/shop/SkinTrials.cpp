#include "game/shop/SkinTrials.hpp"

#include <string>

#include "engine/prefs/PrefsStore.hpp"
#include "engine/random/Random.hpp"
#include "game/data/GameData.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"

namespace fr {

namespace {
// The pre-trial field of a slot: the owned item to put back when the trial ends.
int* TryBeforeField(GameData& d, ItemType slot) {
    switch (slot) {
        case ItemType::bike:
            return &d.TryBeforeBikeSkinId;
        case ItemType::rider:
            return &d.TryBeforeRiderSkinId;
        case ItemType::mark:
            return &d.TryBeforeMarkSkinId;
        case ItemType::turbo:
            return &d.TryBeforeTurboSkinId;
        case ItemType::action:
            return &d.TryBeforeActionSkinId;
        default:
            return nullptr;
    }
}
// One chance in five (after the first offer) that the dash is offered instead of an item.
constexpr int kDashDraws = 5;
}  // namespace

SkinTrials::SkinTrials(GameData& data, const GameConfig& config, Random& random, FEventSDK& analytics,
                       PrefsStore& prefs)
    : data_(data), config_(config), random_(random), analytics_(analytics), prefs_(prefs), return_(data) {}

bool SkinTrials::ShouldOffer() const {
    return data_.IsShowADBtn && (data_.IsOpenFreeTryReward > 1 || data_.IsFirstResult == 1);
}

std::vector<int> SkinTrials::Candidates() const {
    std::vector<int> ids;
    for (const ItemEntity& item : data_.ItemDataBase())
        if (item.trial == 1 && !data_.IsOwned(item.itemID)) ids.push_back(item.itemID);
    return ids;
}

SkinTrials::Offer SkinTrials::MakeOffer() {
    data_.IsOpenFreeTryReward = 0;
    const int k = random_.Range(0, kDashDraws);
    if (k == 0 && data_.IsFirstResult == 2) return Offer{};
    const std::vector<int> candidates = Candidates();
    if (candidates.empty()) return Offer{};
    if (data_.IsFirstResult != 2) {
        data_.IsFirstResult = 2;
        // The profile's periodic save leaves this key to its owner.
        prefs_.SetInt("IsFirstResult", data_.IsFirstResult);
        // The first offer is the configured item, unless the player already owns it (a trial of
        // an owned item would be no trial) or the catalogue lost it.
        const int first = config_.firstStageTrialSkinId;
        if (data_.GetItemById(first) && !data_.IsOwned(first)) return Offer{first};
    }
    return Offer{candidates[static_cast<size_t>(random_.Range(0, static_cast<int>(candidates.size())))]};
}

void SkinTrials::Wear(int itemId) {
    const ItemEntity* item = data_.GetItemById(itemId);
    if (!item) return;
    const ItemType slot = ItemTypeFromText(item->itemType);
    const int worn = data_.EquippedId(slot);
    // An item worn on an earlier trial is not what the player goes back to.
    if (int* before = TryBeforeField(data_, slot); before && data_.IsOwned(worn)) *before = worn;
    data_.Equip(itemId);
    data_.CurrentTrySkinId = itemId;
    clearTry_ = false;
    data_.SaveData();
}

void SkinTrials::Grant(const Offer& offer) {
    if (offer.dash()) {
        data_.IsStartUseN2O = 1;
        data_.SaveData();
        analytics_.LogADCompletedEvent(analytics::adType::tryN2O);
        return;
    }
    // An earlier trial still worn goes back first, so the new one replaces it cleanly.
    return_.GiveBack();
    Wear(offer.itemId);
    analytics_.LogADCompletedEvent(analytics::adType::trySkin, std::to_string(offer.itemId));
}

const ItemEntity* SkinTrials::TutorialItem() const {
    return data_.GetItemById(config_.tutorialTrialSkinId);
}

void SkinTrials::GrantTutorialTrial() {
    const ItemEntity* item = TutorialItem();
    if (item) {
        Wear(item->itemID);
        return;
    }
    data_.IsStartUseN2O = 1;
    data_.SaveData();
}

bool SkinTrials::OnReturnToMenu(bool rewardLevel, bool tutorial) {
    bool changed = false;
    if (clearTry_ && !rewardLevel && !tutorial) {
        changed = return_.GiveBack();
        // A bonus of a suit that is no longer worn must not stay in the factors.
        if (changed) data_.ResetSuitAdd();
    }
    clearTry_ = true;
    return changed;
}

}  // namespace fr
