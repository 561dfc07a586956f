/*
 * Applies the shop's rules to the player's profile: which items each tab lists, how a cell looks,
 * which button the selected item offers, and what a tap or a finished video changes. The item
 * table is sorted into tab lists by Rebuild, and Select then sets the item that Offer, Buy and
 * WatchAdForItem work on. Evaluate judges single items for both the cells and the red dots, and it
 * can grant a sign-in item while doing so. Wallets, ownership and worn items live in the game
 * data, while lists, previews, selection and red dots are kept here. The red dots are a stored
 * result, so a change to wallet, progress or ownership needs a Refresh before they show it.
 */
#include "game/shop/ShopSystem.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/time/Clock.hpp"
#include "game/Version.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"

namespace fr {

namespace {
constexpr std::string_view kPlacement = "shop";
constexpr int kFestivalActivityId = 1;

// A row ties the type string of the item table to the slot the item is worn in, the button name
// for analytics and the item worn as a fallback. The row's index is the tab number, which also
// indexes lists_, previewed_ and hints_, so reordering rows renumbers the tabs.
struct TabInfo {
    std::string_view itemType;
    ItemType slot;
    std::string_view button;
    int startingItem;
};
// The tab order differs from ItemType's: mark comes before turbo.
constexpr std::array<TabInfo, ShopSystem::kTabCount> kTabs{{
    {"bike", ItemType::bike, analytics::button::selectBike, GameData::kDefaultBikeId},
    {"rider", ItemType::rider, analytics::button::selectRider, GameData::kDefaultRiderId},
    {"mark", ItemType::mark, analytics::button::Mark, GameData::kDefaultMarkId},
    {"turbo", ItemType::turbo, analytics::button::selectTurbo, GameData::kDefaultTurboId},
    {"action", ItemType::action, analytics::button::selectAction, GameData::kDefaultActionId},
}};

// Goes from slot to tab by search, because the two orders differ. ItemType::none has no row and
// gives -1.
int TabOfSlot(ItemType slot) {
    for (int t = 0; t < ShopSystem::kTabCount; ++t)
        if (kTabs[t].slot == slot) return t;
    return -1;
}

// A price read from the table: whole units, never negative (a broken row sells for nothing
// rather than paying the player).
int WholePrice(float price) {
    // NaN and infinity are caught here too, since casting them to int is undefined.
    if (!std::isfinite(price) || price <= 0) return 0;
    // Fractions are cut, not rounded: 4.9 becomes 4. INT_MAX as a float rounds up to 2147483648,
    // so the >= stops every value the cast could not hold.
    return price >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(price);
}
}  // namespace

ShopSystem::ShopSystem(Services services) : s_(services) {
    Rebuild();
}

ItemType ShopSystem::TabType(int tab) {
    return tab >= 0 && tab < kTabCount ? kTabs[tab].slot : ItemType::none;
}

// Needs an exact match. An item whose type string has no row gets -1, which the other methods read
// as "not sold here".
int ShopSystem::TabOf(std::string_view itemType) {
    for (int t = 0; t < kTabCount; ++t)
        if (kTabs[t].itemType == itemType) return t;
    return -1;
}

std::string_view ShopSystem::TabButtonName(int tab) {
    return tab >= 0 && tab < kTabCount ? kTabs[tab].button : std::string_view{};
}

void ShopSystem::Rebuild() {
    for (std::vector<int>& list : lists_) list.clear();
    // Table order is kept within each tab, so it also decides which page an item lands on.
    for (const ItemEntity& item : s_.data.ItemDataBase()) {
        const int tab = TabOf(item.itemType);
        if (tab >= 0) lists_[tab].push_back(item.itemID);
    }
    // The order matters from here: previews copy the worn items, so those are repaired first, and
    // a selection that left the lists is dropped before Refresh, where a sign-in grant looks at
    // selected_.
    RepairEquipped();
    for (int t = 0; t < kTabCount; ++t) previewed_[t] = s_.data.EquippedId(kTabs[t].slot);
    if (selected_ != 0 && TabOfItem(selected_) < 0) selected_ = 0;
    Refresh();
}

void ShopSystem::RepairEquipped() {
    for (const TabInfo& tab : kTabs) {
        const int worn = s_.data.EquippedId(tab.slot);
        const ItemEntity* item = s_.data.GetItemById(worn);
        // The worn id must exist and also belong to this very slot; a rider id stored in the bike
        // slot is replaced just like an unknown one.
        if (item && TabOf(item->itemType) >= 0 && kTabs[TabOf(item->itemType)].slot == tab.slot) continue;
        s_.log.Warning("shop: the worn " + std::string(tab.itemType) + " " + std::to_string(worn) +
                       " is not in the item table; wearing the starting item " +
                       std::to_string(tab.startingItem));
        s_.data.SetEquipped(tab.slot, tab.startingItem);
        s_.data.AddOwned(tab.startingItem);
    }
    // Runs once after all slots are settled, since the suit factors depend on the worn items
    // together.
    s_.data.ResetSuitAdd();
}

const std::vector<int>& ShopSystem::Items(int tab) const {
    // A static empty list gives the returned reference something lasting to point at when the tab
    // is out of range.
    static const std::vector<int> kNone;
    return tab >= 0 && tab < kTabCount ? lists_[tab] : kNone;
}

int ShopSystem::PageCount(int tab) const {
    const int n = static_cast<int>(Items(tab).size());
    // Rounds up: with eight per page, 16 items give 23 / 8 = 2 pages and 17 give 24 / 8 = 3. An
    // empty tab still counts as one page.
    return std::max(1, (n + kItemsPerPage - 1) / kItemsPerPage);
}

// Searches the built lists, not the item table, so the answer is as current as the last Rebuild.
int ShopSystem::TabOfItem(int itemId) const {
    for (int t = 0; t < kTabCount; ++t)
        if (std::find(lists_[t].begin(), lists_[t].end(), itemId) != lists_[t].end()) return t;
    return -1;
}

int ShopSystem::PageOf(int itemId) const {
    const int tab = TabOfItem(itemId);
    if (tab < 0) return -1;
    const auto at = std::find(lists_[tab].begin(), lists_[tab].end(), itemId) - lists_[tab].begin();
    // Pages count from 0: the item at index 10 is on page 10 / 8 = 1.
    return static_cast<int>(at) / kItemsPerPage;
}

// ---- cells ----

int ShopSystem::Progress(int itemId) const {
    const auto it = s_.data.SkinProgressDictionary.find(itemId);
    // An item without an entry has no views yet, and a negative stored count is read as 0.
    return it == s_.data.SkinProgressDictionary.end() ? 0 : std::max(0, it->second);
}

bool ShopSystem::FestivalOpen() const {
    // When the hook is set, its answer replaces the version and date checks below.
    if (festivalRunning) return festivalRunning();
    const ActivityEntity* festival = s_.data.GetActivityById(kFestivalActivityId);
    if (!festival || !VersionCheck(festival->version)) return false;
    const int64_t now = UnixNow();
    // The start second belongs to the festival, the end second does not.
    return now >= festival->startTime && now < festival->endTime;
}

int64_t ShopSystem::UnixNow() const {
    return s_.clock.UtcNow().ToUnixSeconds();
}

// Takes the cell by value and returns it with the bar added, so flags set earlier survive. The
// item's price field serves as the goal here, and progress past it is cut: 7 of 5 shows as 5 of 5.
ShopCellState ShopSystem::BarCell(const ItemEntity& item, int progress, ShopCellState cell) const {
    cell.hasBar = true;
    cell.barMax = WholePrice(item.itemBuyPrice);
    cell.barValue = std::min(progress, cell.barMax);
    return cell;
}

// Not const, because drawing a cell may grant a sign-in item through Evaluate.
ShopCellState ShopSystem::Cell(int itemId) {
    const ItemEntity* item = s_.data.GetItemById(itemId);
    if (!item || TabOf(item->itemType) < 0) return {};
    return Evaluate(*item);
}

// Expects an item whose type has a tab; Cell and Refresh both check that first.
ShopCellState ShopSystem::Evaluate(const ItemEntity& item) {
    ShopCellState cell;
    cell.known = true;
    cell.owned = s_.data.IsOwned(item.itemID);
    // The test against 0 keeps an item with id 0 from matching an empty trial id.
    cell.onTrial = item.itemID != 0 && item.itemID == s_.data.CurrentTrySkinId;
    cell.equipped = s_.data.EquippedId(TabType(TabOf(item.itemType))) == item.itemID;
    cell.sale = !cell.owned && OnDiscount(item.itemID);
    const int price = WholePrice(item.itemBuyPrice);
    if (!cell.owned) {
        switch (item.itemRewardType) {
            case itemRewardType::gold:
                cell.redDot = price <= s_.data.coins;
                break;
            case itemRewardType::diamond:
                cell.redDot = price <= s_.data.Diamond;
                break;
            case itemRewardType::fa_activity:
                // During the festival the cell has no bar and no dot of its own. Outside it the
                // item falls through and is earned by videos like an ad item.
                if (FestivalOpen()) break;
                [[fallthrough]];
            case itemRewardType::ad:
                cell = BarCell(item, Progress(item.itemID), cell);
                // A goal of 0 is met at once, so such an item shows its dot without a single view.
                cell.redDot = cell.barValue >= cell.barMax;
                break;
            case itemRewardType::stage:
                cell = BarCell(item, s_.data.CurrentStageLevel, cell);
                cell.redDot = cell.barValue >= cell.barMax;
                break;
            case itemRewardType::signup:
                cell = BarCell(item, s_.data.CurrentSignedDays, cell);
                // Enough signed days hand the item over right here, with no tap needed. The grant
                // may also put it on, so equipped is read again, and the bar goes because nothing
                // is left to earn.
                if (s_.data.CurrentSignedDays >= price) {
                    GrantSignIn(item);
                    cell.owned = true;
                    cell.hasBar = false;
                    cell.equipped = s_.data.EquippedId(TabType(TabOf(item.itemType))) == item.itemID;
                }
                break;
            case itemRewardType::d_activity:
                break;
        }
    }
    // Placed after the switch, so no case can overwrite the dot of a trial item.
    if (cell.onTrial) cell.redDot = true;
    return cell;
}

void ShopSystem::GrantSignIn(const ItemEntity& item) {
    // Stops when AddOwned reports false, so the unlock is not counted and nothing is worn.
    if (!s_.data.AddOwned(item.itemID)) return;
    // With nothing selected, the granted item becomes the selection and is therefore worn below.
    // If two items fall due in one walk, the first is selected and worn and the second is only
    // owned.
    if (selected_ == 0) selected_ = item.itemID;
    CountUnlock(item.itemID);
    // Worn only when the player is looking at it; another selected item is left alone.
    if (selected_ == item.itemID) Wear(item);
}

void ShopSystem::Refresh() {
    if (refreshing_) return;  // a grant inside the walk raises events that may ask again
    refreshing_ = true;
    hints_.fill(false);
    firstRedDot_ = 0;
    for (const ItemEntity& item : s_.data.ItemDataBase()) {
        const int tab = TabOf(item.itemType);
        if (tab < 0) continue;
        if (!Evaluate(item).redDot) continue;
        hints_[tab] = true;
        // Keeps the first dotted item in table order, which need not be in the leftmost tab.
        if (firstRedDot_ == 0) firstRedDot_ = item.itemID;
    }
    refreshing_ = false;
}

// Reads the result of the last Refresh and evaluates nothing itself.
bool ShopSystem::TabRedDot(int tab) const {
    return tab >= 0 && tab < kTabCount && hints_[tab];
}

bool ShopSystem::ShowRedDot() const {
    return std::any_of(hints_.begin(), hints_.end(), [](bool on) { return on; });
}

// ---- selection ----

bool ShopSystem::Select(int itemId) {
    const ItemEntity* item = s_.data.GetItemById(itemId);
    const int tab = item ? TabOf(item->itemType) : -1;
    if (tab < 0) {
        s_.log.Warning("shop: item " + std::to_string(itemId) +
                       " is not in the shop's lists; nothing selected");
        return false;
    }
    s_.analytics.LogSelectItem(itemId);
    // The preview changes for any listed item, owned or not, so what the tab shows can differ from
    // what is worn. Previews of the other tabs stay.
    previewed_[tab] = itemId;
    selected_ = itemId;
    // An item on trial can be worn like an owned one while the trial lasts.
    const bool owned = s_.data.IsOwned(itemId) || itemId == s_.data.CurrentTrySkinId;
    if (owned) Wear(*item);
    return true;
}

int ShopSystem::Previewed(ItemType slot) const {
    const int tab = TabOfSlot(slot);
    return tab < 0 ? 0 : previewed_[tab];
}

// Needs an item with a tab, since the tab indexes previewed_ at the end.
void ShopSystem::Wear(const ItemEntity& item) {
    const ItemType slot = TabType(TabOf(item.itemType));
    // Must be read before Equip replaces it.
    const int before = s_.data.EquippedId(slot);
    // With 3 worn and 7 on trial, wearing 7 stores 3. Tapping 7 again finds 7 already worn and
    // skips this, otherwise the trial item would be stored as the one to go back to.
    if (item.itemID == s_.data.CurrentTrySkinId && before != item.itemID && s_.data.IsOwned(before)) {
        // The trial ends by giving back what was worn before it.
        switch (slot) {
            case ItemType::bike:
                s_.data.TryBeforeBikeSkinId = before;
                break;
            case ItemType::rider:
                s_.data.TryBeforeRiderSkinId = before;
                break;
            case ItemType::mark:
                s_.data.TryBeforeMarkSkinId = before;
                break;
            case ItemType::turbo:
                s_.data.TryBeforeTurboSkinId = before;
                break;
            case ItemType::action:
                s_.data.TryBeforeActionSkinId = before;
                break;
            case ItemType::none:
                break;
        }
    }
    s_.data.Equip(item.itemID);
    // Equip leaves the set bonus alone: the suit factors follow what is worn now.
    s_.data.ResetSuitAdd();
    previewed_[TabOf(item.itemType)] = item.itemID;
}

ShopOffer ShopSystem::Offer() const {
    return OfferFor(selected_);
}

ShopOffer ShopSystem::OfferFor(int itemId) const {
    ShopOffer offer;
    const ItemEntity* item = s_.data.GetItemById(itemId);
    if (!item || TabOf(item->itemType) < 0) return offer;
    // Answered for any owned item, whether or not it is the one worn; Select puts it on when
    // tapped.
    if (s_.data.IsOwned(itemId) || itemId == s_.data.CurrentTrySkinId) {
        offer.action = ShopAction::Equipped;
        return offer;
    }
    const int price = WholePrice(item->itemBuyPrice);
    switch (item->itemRewardType) {
        case itemRewardType::gold:
        case itemRewardType::diamond: {
            const bool diamonds = item->itemRewardType == itemRewardType::diamond;
            offer.currency = diamonds ? ShopCurrency::Diamonds : ShopCurrency::Coins;
            offer.price = price;
            if (OnDiscount(itemId)) {
                offer.action = ShopAction::Discount;
                offer.discountPrice = DiscountPrice(*item);
                // At a price of 100 and a rate of 0.5, a wallet of 60 diamonds enables the button,
                // as 50 is enough.
                offer.enabled = !diamonds || offer.discountPrice <= s_.data.Diamond;
            } else {
                offer.action = ShopAction::Buy;
                // A coin button stays pressable: a short wallet opens the lack panel.
                offer.enabled = !diamonds || price <= s_.data.Diamond;
            }
            break;
        }
        case itemRewardType::fa_activity:
            if (FestivalOpen()) {
                offer.action = ShopAction::Activity;
                offer.enabled = true;
                break;
            }
            [[fallthrough]];
        case itemRewardType::ad:
            // With a goal of 5, three views leave 2 to watch and the action is Ad. From the fifth
            // view on the count is 0 and the action turns to Unlock, which Buy then carries out.
            offer.count = std::max(0, price - Progress(itemId));
            offer.action = offer.count == 0 ? ShopAction::Unlock : ShopAction::Ad;
            offer.enabled = true;
            break;
        case itemRewardType::signup:
            offer.action = ShopAction::Sign;
            offer.count = price;
            offer.enabled = true;
            break;
        // The price field holds the stage to reach; until then the button is a disabled hint.
        case itemRewardType::stage:
            offer.count = price;
            offer.action = s_.data.CurrentStageLevel >= price ? ShopAction::Unlock : ShopAction::StageHint;
            offer.enabled = offer.action == ShopAction::Unlock;
            break;
        case itemRewardType::d_activity:
            offer.action = ShopAction::Activity;
            offer.enabled = true;
            break;
    }
    return offer;
}

// ---- buying ----

ShopBuyResult ShopSystem::Buy(bool discountButton) {
    const ItemEntity* item = s_.data.GetItemById(selected_);
    if (!item || TabOf(item->itemType) < 0) return ShopBuyResult::NotAvailable;
    if (s_.data.IsOwned(item->itemID)) return ShopBuyResult::AlreadyOwned;
    const ShopOffer offer = OfferFor(item->itemID);
    ShopBuyResult result = ShopBuyResult::Unlocked;
    if (item->itemRewardType == itemRewardType::gold) {
        if (!s_.data.SpendCoins(offer.price, CurrencyOutReason::ShopCoins, item->itemID))
            return ShopBuyResult::NeedCoins;
        result = ShopBuyResult::Bought;
    } else if (item->itemRewardType == itemRewardType::diamond) {
        // The reduced price needs both the discount button and an offer that is still a discount.
        // If the sale ran out after the button was drawn, the full price is charged.
        const int price =
            discountButton && offer.action == ShopAction::Discount ? offer.discountPrice : offer.price;
        if (!s_.data.SpendDiamonds(price, CurrencyOutReason::ShopDiamonds, item->itemID))
            return ShopBuyResult::NeedDiamonds;
        result = ShopBuyResult::Bought;
    } else if (offer.action != ShopAction::Unlock) {
        return ShopBuyResult::NotAvailable;  // the views or the stage are not there yet
    }
    // A paid item is logged as bought, while one earned by views or stage goes into the unlock
    // count.
    if (result == ShopBuyResult::Bought) {
        s_.analytics.LogBuyItem(item->itemID);
    } else {
        CountUnlock(item->itemID);
    }
    s_.data.AddOwned(item->itemID);
    Wear(*item);
    s_.sdk.TrackingSetEvent("event_3");
    // Raised once the item is owned and worn, so listeners find the profile up to date. Refresh
    // follows because the spent money and the new item both affect red dots.
    if (result == ShopBuyResult::Bought) s_.events.BuyItem.Raise(item->itemID);
    Refresh();
    return result;
}

void ShopSystem::CountUnlock(int itemId) {
    ++s_.data.UnlockItemCount;
    s_.analytics.UpdateUnlockItemCountUserInfo();
    s_.analytics.LogUnlockSkinBtn(itemId);
}

// ---- videos ----

void ShopSystem::WatchAdForItem(std::function<void(bool)> done) {
    const ShopOffer offer = Offer();
    // One pending flag covers both kinds of video, so a second request is turned down while one
    // plays. The caller still gets its answer, through done(false).
    if (videoPending_ || offer.action != ShopAction::Ad) {
        if (done) done(false);
        return;
    }
    const int itemId = selected_;
    const std::string id = std::to_string(itemId);
    s_.analytics.LogADEvent(analytics::adType::shopSkin, id);
    s_.sdk.adClick(kPlacement);
    videoPending_ = true;
    // The view counts for the item asked for, even when the player selected another meanwhile.
    s_.videos.Play(kPlacement, [this, itemId, id, done = std::move(done)](bool completed) {
        // Cleared before done runs, so the callback may ask for another video.
        videoPending_ = false;
        if (completed) {
            // The first view creates the entry at 0 and raises it to 1. The view only adds
            // progress; the item itself is handed over by Buy.
            ++s_.data.SkinProgressDictionary[itemId];
            Refresh();
            s_.analytics.LogADCompletedEvent(analytics::adType::shopSkin, id);
            s_.sdk.adComplete(kPlacement);
        }
        if (done) done(completed);
    });
}

void ShopSystem::WatchAdForCurrency(ShopCurrency currency, std::function<void(bool)> done) {
    if (videoPending_) {
        if (done) done(false);
        return;
    }
    const bool coins = currency == ShopCurrency::Coins;
    s_.sdk.TrackingSetEvent("event_4");
    s_.sdk.adClick(kPlacement);
    s_.analytics.LogADEvent(coins ? analytics::adType::shopAD : analytics::adType::shopADDiamond);
    videoPending_ = true;
    s_.videos.Play(kPlacement, [this, coins, done = std::move(done)](bool completed) {
        videoPending_ = false;
        if (completed) {
            if (coins) {
                // The amount is read from the config when the video ends, not when it starts.
                s_.data.AddCoins(s_.config.ad_goldReward, CurrencyInReason::ShopAdCoins);
                s_.analytics.LogADCompletedEvent(analytics::adType::shopAD);
                s_.sdk.adComplete(kPlacement);
            } else {
                // The diamond reward tells the host nothing, as the host expects.
                s_.data.AddDiamonds(s_.config.ad_diamondReward, CurrencyInReason::ShopAdDiamonds);
                s_.analytics.LogADCompletedEvent(analytics::adType::shopADDiamond);
            }
            // More money can bring new items within reach, so the dots are worked out before done
            // lets the caller redraw.
            Refresh();
        }
        if (done) done(completed);
    });
}

bool ShopSystem::AdReady() const {
    return s_.videos.Ready();
}

// Reads the same config fields that the finished video pays from, so the amount shown and the
// amount passed on agree.
int ShopSystem::AdReward(ShopCurrency currency) const {
    return currency == ShopCurrency::Coins ? s_.config.ad_goldReward : s_.config.ad_diamondReward;
}

// ---- discount ----

bool ShopSystem::DiscountRunning() const {
    return UnixNow() < s_.data.DiscountActivityEDate;
}

bool ShopSystem::OnDiscount(int itemId) const {
    // Owning the item ends its sale at once, even while the discount period runs on.
    return itemId == s_.config.discount_Id1 && !s_.data.IsOwned(itemId) && DiscountRunning();
}

int ShopSystem::DiscountPrice(const ItemEntity& item) const {
    // The rate is applied before fractions are cut: 999 at a rate of 0.5 is 499.5 and sells for
    // 499.
    return WholePrice(item.itemBuyPrice * s_.config.discount_Rate);
}

int64_t ShopSystem::DiscountSecondsLeft() const {
    // With 60 seconds to go this gives 60, and after the end it stays at 0. At the end second
    // itself it is 0 and DiscountRunning is already false, so the two agree.
    return std::max<int64_t>(0, s_.data.DiscountActivityEDate - UnixNow());
}

}  // namespace fr
