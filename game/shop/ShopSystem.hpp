#pragma once
// The shop's rules, apart from its widgets: the five slot lists of the catalogue, what each item's
// cell shows (owned, worn, red dot, progress), the offer for the selected item (buy, discount, ad
// views, sign-in days, stage), buying and unlocking, wearing what is owned, and the rewarded videos
// of the shop. The profile changes only through GameData's methods.
//
// Buying is idempotent: an item already owned is never charged again, so a second press of the buy
// button in the same frame (or a late one) costs nothing. Items the profile names but the catalogue
// (possibly a downloaded one) no longer has are never listed; a worn one is replaced by its slot's
// starting item.
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "game/data/Records.hpp"

namespace fr {

class Clock;
class EventManager;
class FEventSDK;
class GameConfig;
class GameData;
class Log;
class RewardedVideos;
class SDKTool;

// What the action area shows for the selected item.
enum class ShopAction {
    None,       // nothing selected, or an item the shop cannot sell (discount activity items)
    Equipped,   // owned or on trial: worn now
    Buy,        // price in coins or diamonds
    Discount,   // diamond price cut while the discount offer runs
    Ad,         // watch one more video towards the item
    Unlock,     // the ad views or the stage are reached
    Sign,       // granted by sign-in days; the button opens the sign-in page
    Activity,   // the festival activity runs: the button opens it
    StageHint,  // the stage is not reached yet
};

enum class ShopCurrency { Coins = 0, Diamonds = 1 };

enum class ShopBuyResult {
    Bought,        // paid with coins or diamonds
    Unlocked,      // ad views or stage reached
    NeedCoins,     // too few coins: the lack panel opens, nothing charged
    NeedDiamonds,  // too few diamonds
    AlreadyOwned,  // a second press: nothing charged
    NotAvailable,  // nothing selected, unknown item, or the item's rule does not allow it yet
};

// One item's cell.
struct ShopCellState {
    bool known = false;  // in the catalogue
    bool owned = false;
    bool onTrial = false;
    bool equipped = false;
    bool redDot = false;
    bool sale = false;    // the discount marker
    bool hasBar = false;  // progress towards ad views, sign-in days or the stage
    int barValue = 0;     // capped at barMax
    int barMax = 0;
};

// The action area for the selected item.
struct ShopOffer {
    ShopAction action = ShopAction::None;
    ShopCurrency currency = ShopCurrency::Coins;
    int price = 0;          // whole coins or diamonds charged by the buy button
    int discountPrice = 0;  // Discount: the cut price
    bool enabled = false;   // the button may be pressed
    int count = 0;          // Ad: views still needed; Sign: days; StageHint: the stage
};

class ShopSystem {
  public:
    static constexpr int kTabCount = 5;
    static constexpr int kItemsPerPage = 8;

    struct Services {
        GameData& data;
        EventManager& events;
        FEventSDK& analytics;
        SDKTool& sdk;
        RewardedVideos& videos;
        const GameConfig& config;
        const Clock& clock;
        Log& log;
    };

    explicit ShopSystem(Services services);
    ShopSystem(const ShopSystem&) = delete;
    ShopSystem& operator=(const ShopSystem&) = delete;

    // ---- tabs: bike, rider, mark, turbo, action ----
    static ItemType TabType(int tab);
    // The tab of an `itemType` text; -1 for any other text.
    static int TabOf(std::string_view itemType);
    // Analytics button name of a tab.
    static std::string_view TabButtonName(int tab);

    // Rebuilds the lists from the catalogue (its order) and replaces worn items the catalogue lost.
    void Rebuild();
    const std::vector<int>& Items(int tab) const;
    // Pages of eight cells; at least 1.
    int PageCount(int tab) const;
    // The item's tab and page; -1 when the item is not listed.
    int TabOfItem(int itemId) const;
    int PageOf(int itemId) const;

    // ---- cells and red dots ----
    // Evaluates one cell. Evaluating grants an item whose sign-in day count is reached.
    ShopCellState Cell(int itemId);
    // Re-evaluates every cell in catalogue order: the tab red dots and the first red-dot item.
    void Refresh();
    bool TabRedDot(int tab) const;
    // The menu's shop button red dot (as of the last Refresh or change).
    bool ShowRedDot() const;
    // The first item (catalogue order) showing a red dot at the last Refresh, 0 when none.
    int FirstRedDotItem() const { return firstRedDot_; }

    // ---- selection ----
    // Selects an item as a tap does: an owned (or trial) item is worn, any other is previewed and
    // becomes the one the action buttons act on. False for an item the shop does not list.
    bool Select(int itemId);
    int selected() const { return selected_; }
    // The item previewed in each slot (the worn one until another is tapped).
    int Previewed(ItemType slot) const;
    ShopOffer Offer() const;
    ShopOffer OfferFor(int itemId) const;

    // ---- buying and unlocking the selected item ----
    // `discountButton`: the press came from the discount button (a diamond item's cut price).
    ShopBuyResult Buy(bool discountButton = false);

    // ---- rewarded videos ----
    // One more view towards the selected ad item; `done` gets the answer (also when refused).
    void WatchAdForItem(std::function<void(bool)> done = {});
    // The lack panel's video: coins or diamonds.
    void WatchAdForCurrency(ShopCurrency currency, std::function<void(bool)> done = {});
    bool videoPending() const { return videoPending_; }
    // A rewarded video can be asked for now.
    bool AdReady() const;
    int AdReward(ShopCurrency currency) const;

    // ---- the discount offer ----
    bool DiscountRunning() const;
    bool OnDiscount(int itemId) const;
    int DiscountPrice(const ItemEntity& item) const;
    // Seconds until the offer ends (0 when over), on the local clock.
    int64_t DiscountSecondsLeft() const;

    // The festival activity's window (activity 1) is open; empty: never open.
    std::function<bool()> festivalRunning;

  private:
    ShopCellState Evaluate(const ItemEntity& item);
    ShopCellState BarCell(const ItemEntity& item, int progress, ShopCellState cell) const;
    void GrantSignIn(const ItemEntity& item);
    void CountUnlock(int itemId);
    void Wear(const ItemEntity& item);
    void RepairEquipped();
    int Progress(int itemId) const;
    bool FestivalOpen() const;
    int64_t UnixNow() const;

    Services s_;
    std::array<std::vector<int>, kTabCount> lists_;
    std::array<bool, kTabCount> hints_{};
    std::array<int, kTabCount> previewed_{};
    int firstRedDot_ = 0;
    int selected_ = 0;  // last selected item that is not owned; 0 for none
    bool videoPending_ = false;
    bool refreshing_ = false;
};

}  // namespace fr
