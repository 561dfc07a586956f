#pragma once
// The event hub: features announce things to each other through these named events instead of
// holding references to each other. Built before every other feature of the main scene, because
// those register their listeners while they are being built.
//
// Long-lived features register once and never unregister. Pages that come and go pass themselves
// as the owner when they add listeners and call RemoveAll(this) when they are destroyed.
#include <array>
#include <vector>

#include "game/data/ActivityShowInfo.hpp"
#include "game/data/Event.hpp"
#include "game/data/Records.hpp"
#include "game/data/UIClickType.hpp"
#include "game/data/UIEffectType.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/riders/LandInfo.hpp"

namespace fr {

class EventManager {
  public:
    EventManager() = default;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    Event<> DailyRefresh;
    Event<> UISignOpenPage;
    Event<> UISignClosePage;
    Event<> UISignReward;
    Event<> UISignDoubleReward;
    Event<> UIDailyQuestPageClosed;
    Event<> UIOpenQuestPageBtn;
    Event<> UICloseQuesPageBtn;
    Event<> UIRefreshQuestPage;
    Event<int> UIOpenShopPage;  // item id to focus; 0 or less focuses nothing
    Event<> UIOpenTLActivityPage;
    Event<> UICloseTLActivityPage;
    Event<> UIRefreshTLActivityPage;
    Event<> UIAfterGetRewardTLActivity;
    Event<> CompleteOneSTwoLevel;
    Event<> UIReturnToMain;
    Event<> TLActivityConfirmItem;
    Event<int> TLActivityGotoShop;  // item id
    Event<> TimerSecond;
    Event<> TimerDaily;
    Event<> SignDialyRefresh;
    Event<CompetitionRecord> CompleteGame;  // `isCompleted` tells whether the race was finished
    Event<int> BuyItem;                     // item id bought with coins or diamonds
    Event<> LookAD;
    Event<> CanGetQuestReward;
    Event<> CannotGetQuestReward;
    Event<LandInfo> PlayerLanded;
    Event<> PlayerDashStoped;
    Event<UIClickType> UIClicked;
    Event<UIEffectType> UIEffectEnded;
    Event<> StaminaChanged;
    Event<QuestRewardBoxEntity> UIGetQuestBox;
    Event<> ActivityStateChanged;
    Event<ActivityShowInfo> GotoActivity;
    Event<std::vector<ActivityShowInfo>> UIOpenActivityList;
    // Profile changes that open pages show: coins, diamonds or keys; an item became owned (its id);
    // what is worn; the stage ladder.
    Event<> WalletChanged;
    Event<int> OwnedItemsChanged;
    Event<> EquippedChanged;
    Event<> StageChanged;

    // For menu buttons wired to "open the sign-in page".
    void InvokeUISignOpenPage() { UISignOpenPage.Raise(); }

    // Drops every listener `owner` added, on every event.
    void RemoveAll(const void* owner);
    // Listeners registered across all events (tests use it to prove a page cleaned up).
    size_t ListenerCount() const;

  private:
    std::array<EventBase*, 39> AllEvents();
    std::array<const EventBase*, 39> AllEvents() const;
};

}  // namespace fr
