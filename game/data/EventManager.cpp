/*
 * Gathers the hub's events into one list, so removing an owner's listeners or counting
 * registrations is a loop over EventBase pointers, whatever payload an event carries. The list is
 * built on each call and points at members of this hub.
 */
#include "game/data/EventManager.hpp"

namespace fr {

// A new event must be added here and the array size raised, or RemoveAll leaves its listeners
// behind and ListenerCount misses them.
std::array<EventBase*, 39> EventManager::AllEvents() {
    return {&DailyRefresh,
            &UISignOpenPage,
            &UISignClosePage,
            &UISignReward,
            &UISignDoubleReward,
            &UIDailyQuestPageClosed,
            &UIOpenQuestPageBtn,
            &UICloseQuesPageBtn,
            &UIRefreshQuestPage,
            &UIOpenShopPage,
            &UIOpenTLActivityPage,
            &UICloseTLActivityPage,
            &UIRefreshTLActivityPage,
            &UIAfterGetRewardTLActivity,
            &CompleteOneSTwoLevel,
            &UIReturnToMain,
            &TLActivityConfirmItem,
            &TLActivityGotoShop,
            &TimerSecond,
            &TimerDaily,
            &SignDialyRefresh,
            &CompleteGame,
            &BuyItem,
            &LookAD,
            &CanGetQuestReward,
            &CannotGetQuestReward,
            &PlayerLanded,
            &PlayerDashStoped,
            &UIClicked,
            &UIEffectEnded,
            &StaminaChanged,
            &UIGetQuestBox,
            &ActivityStateChanged,
            &GotoActivity,
            &UIOpenActivityList,
            &WalletChanged,
            &OwnedItemsChanged,
            &EquippedChanged,
            &StageChanged};
}

std::array<const EventBase*, 39> EventManager::AllEvents() const {
    auto events = const_cast<EventManager*>(this)->AllEvents();
    std::array<const EventBase*, 39> out{};
    for (size_t i = 0; i < events.size(); ++i) out[i] = events[i];
    return out;
}

// A null owner removes nothing, since RemoveOwner returns at once. During a raise the entries are
// marked and erased later, so the running loop stays valid.
void EventManager::RemoveAll(const void* owner) {
    for (EventBase* e : AllEvents()) e->RemoveOwner(owner);
}

size_t EventManager::ListenerCount() const {
    size_t count = 0;
    for (const EventBase* e : AllEvents()) count += e->ListenerCount();
    return count;
}

}  // namespace fr
