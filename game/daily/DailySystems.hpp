#pragma once
// The daily systems of the main scene in one object the Game owns: the game-day refresh, stamina,
// the sign-in calendar and the daily quests; their pages (get-stamina offer, notification prompt,
// sign-in and quest pages) registered on the page stack; and the menu's stamina counter once the
// counters bar exists.
//
// Rewarded videos of its pages go through `rewardedVideo` / `videoAvailable` when set (tests and
// the simulator answer there), otherwise through the SDK.
#include <functional>
#include <memory>

#include "game/daily/QuestSystem.hpp"
#include "game/daily/RefreshSystem.hpp"
#include "game/daily/SignSystem.hpp"
#include "game/daily/StaminaSystem.hpp"
#include "game/frontend/Page.hpp"
#include "game/frontend/RewardedVideos.hpp"

namespace fr {

class Clock;
struct DebugConfig;
class EventManager;
class FEventSDK;
class GameConfig;
class GameData;
class GetStaminaPage;
class Log;
class NotifyPage;
class PageRoutes;
class PageStack;
class PrefsStore;
class QuestPage;
class SDKTool;
class SignPage;
class StaminaCounter;
class Widget;
enum class UIClickType;

class DailySystems {
  public:
    struct Services {
        Log& log;
        Clock& clock;
        Scheduler& scheduler;
        EventManager& events;
        PrefsStore& prefs;
        GameData& data;
        const GameConfig& config;
        SDKTool& sdk;
        FEventSDK& analytics;
    };

    // Loads stamina and the quests, and registers the get-stamina, notification, sign-in and quest
    // pages on `stack`.
    DailySystems(Services services, PageServices pages, PageStack& stack, PageRoutes& routes);
    ~DailySystems();
    DailySystems(const DailySystems&) = delete;
    DailySystems& operator=(const DailySystems&) = delete;

    // Scene start: the recovery while away, the stamina-full time for the host, the first day check.
    void Start();
    // Once per frame.
    void Update(float dt);
    void OnApplicationFocus(bool hasFocus);

    // Draws the menu's stamina counter into `root` (the counters bar's "Bar/Stamina"); a missing
    // group is logged and nothing is drawn.
    void AttachCounter(Widget* root);

    // The menu's race start: true when the race may start (stamina spent unless the race is a
    // reward level or the tutorial). Short of stamina: reports it, opens the get-stamina offer and
    // returns false; a reward level needs no stamina at all.
    bool TryStartRace(bool rewardLevel, bool tutorial);

    // The debug switches the sign-in reads ("无限签到", "从零开始签到"); off until attached.
    void AttachDebug(const DebugConfig* debug) { sign_.AttachDebug(debug); }

    RefreshSystem& refresh() { return refresh_; }
    StaminaSystem& stamina() { return stamina_; }
    SignSystem& sign() { return sign_; }
    QuestSystem& quests() { return quests_; }
    // Null only when another set registered the pages first.
    GetStaminaPage* getStaminaPage() { return getStamina_; }
    NotifyPage* notifyPage() { return notify_; }
    SignPage* signPage() { return signPage_; }
    QuestPage* questPage() { return questPage_; }
    StaminaCounter* counter() { return counter_.get(); }

    RewardedVideos::Player rewardedVideo;
    std::function<bool()> videoAvailable;

  private:
    void RegisterPages(PageServices pages, PageStack& stack);
    void OnUIClicked(UIClickType type);

    Services s_;
    PageServices pages_;
    PageRoutes& routes_;
    RefreshSystem refresh_;
    StaminaSystem stamina_;
    RewardedVideos videos_;
    SignSystem sign_;
    QuestSystem quests_;
    GetStaminaPage* getStamina_ = nullptr;
    NotifyPage* notify_ = nullptr;
    SignPage* signPage_ = nullptr;
    QuestPage* questPage_ = nullptr;
    std::unique_ptr<StaminaCounter> counter_;
};

}  // namespace fr
