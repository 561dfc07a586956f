/*
 * Joins the daily parts of the game: day refresh, stamina, sign-in, quests and the four pages that
 * show them. The constructor builds the systems, hands the pages to the page stack and listens for
 * UI clicks; Start() then sets the systems running, and frame and focus calls are passed on to
 * those that need them. Race starts come through TryStartRace(), which opens the stamina offer
 * when the player is short. The click raised when that offer closes returns to OnUIClicked(),
 * which may open the notification prompt next.
 */
#include "game/daily/DailySystems.hpp"

#include "engine/core/Log.hpp"
#include "game/daily/GetStaminaPage.hpp"
#include "game/daily/NotifyPage.hpp"
#include "game/daily/QuestPage.hpp"
#include "game/daily/SignPage.hpp"
#include "game/daily/StaminaCounter.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/FEventSDK.hpp"
#include "ui/Widget.hpp"

namespace fr {

// The members are built in the order the header declares them, whatever the order of this list.
// The quest system takes `videos_`, so `videos_` has to stay declared ahead of `quests_`.
DailySystems::DailySystems(Services services, PageServices pages, PageStack& stack, PageRoutes& routes)
    : s_(services),
      pages_(pages),
      routes_(routes),
      refresh_(services.clock, services.scheduler, services.events, services.data.LastDailyRefreshTime,
               services.log),
      stamina_(StaminaSystem::Services{services.prefs, services.clock, services.events, services.data,
                                       services.config, services.sdk, services.analytics, services.log}),
      videos_(services.sdk, rewardedVideo, videoAvailable),
      sign_(SignSystem::Services{services.clock, services.events, services.prefs, services.data,
                                 services.analytics, services.log}),
      quests_(QuestSystem::Services{services.prefs, services.clock, services.events, services.data,
                                    services.config, services.analytics, videos_, services.log}) {
    RegisterPages(pages, stack);
    // After the routes (built first) have closed the offer, the prompt may follow it.
    s_.events.UIClicked.Add([this](UIClickType type) { OnUIClicked(type); }, this);
}

// The stamina pair and the sign-in/quest pair are tested separately, so one pair can be refused
// while the other is registered. The pointers of a refused pair stay null, which is why
// OnUIClicked() tests them.
void DailySystems::RegisterPages(PageServices pages, PageStack& stack) {
    // A second set of daily systems on the same stack would leave these pages out: keep the first.
    if (stack.Find(PageRoutes::kGetStamina) || stack.Find(PageRoutes::kNotify)) {
        s_.log.Error("daily: the stamina pages are registered already; this set registers none");
    } else {
        // The stack takes ownership of the page; the pointer kept here only refers to it.
        getStamina_ = &stack.Register(
            std::make_unique<GetStaminaPage>(pages, stamina_, s_.data, s_.analytics, videos_));
        notify_ = &stack.Register(std::make_unique<NotifyPage>(pages, s_.sdk));
    }
    if (stack.Find(PageRoutes::kSign) || stack.Find(PageRoutes::kQuest)) {
        s_.log.Error("daily: the sign-in or quest page is registered already; this set registers neither");
        return;
    }
    signPage_ = &stack.Register(std::make_unique<SignPage>(pages, sign_, s_.data, s_.analytics, videos_));
    questPage_ =
        &stack.Register(std::make_unique<QuestPage>(pages, quests_, s_.data, s_.clock, s_.config, videos_));
}

DailySystems::~DailySystems() {
    // The click listener captures `this` and was added under it as the key, so it has to go before
    // this object does.
    s_.events.RemoveAll(this);
}

void DailySystems::Start() {
    // The quest system began listening for DailyRefresh in its constructor, so a refresh raised
    // during these calls already reaches it.
    stamina_.Start();
    refresh_.Start();
    quests_.Start();
}

void DailySystems::Update(float /*dt*/) {
    stamina_.Update();
}

void DailySystems::OnApplicationFocus(bool hasFocus) {
    stamina_.OnApplicationFocus(hasFocus);
    refresh_.OnApplicationFocus(hasFocus);
    if (counter_) counter_->OnApplicationFocus(hasFocus);
}

void DailySystems::AttachCounter(Widget* root) {
    if (!root) {
        s_.log.Warning("stamina counter: the counters bar has no stamina group; the counter is not drawn");
        return;
    }
    // Attaching again replaces the counter: the new one is built first, then the old one is
    // destroyed.
    counter_ =
        std::make_unique<StaminaCounter>(*root, stamina_, s_.scheduler, pages_.tweens, s_.events, s_.log);
}

bool DailySystems::TryStartRace(bool rewardLevel, bool tutorial) {
    if (rewardLevel) return true;
    const int cost = s_.config.staminaPerRace;
    if (!stamina_.HasEnoughStamina(cost)) {
        s_.analytics.LogInsufficientStamina();
        routes_.OpenPopup(PageRoutes::kGetStamina);
        return false;
    }
    // A tutorial race has to pass the same stamina check above but is not charged for it.
    if (!tutorial) stamina_.MinusStamina(cost);
    return true;
}

void DailySystems::OnUIClicked(UIClickType type) {
    if (type != UIClickType::closeGetStamina || !getStamina_ || !notify_) return;
    // The prompt follows the offer only if the player took neither the video nor the diamonds. A
    // video that failed still counts as taken, because its flag is set on the press.
    if (getStamina_->isClickLookADBtn || getStamina_->isClickUseDiamond || !notify_->StillDue()) return;
    // Marked before the popup is requested, so StillDue() is already false while the prompt opens.
    notify_->MarkShown();
    routes_.OpenPopup(PageRoutes::kNotify);
}

}  // namespace fr
