#pragma once
// The shop in one object the Game owns: its rules, its tutorial and its page (registered on the
// page stack under PageRoutes::kShop). The menu asks it for the shop button's red dot; the
// tutorial's sequencing starts the shop tutorial through it.
//
// Rewarded videos of the shop go through `rewardedVideo` / `videoAvailable` when set (tests and
// the simulator answer there), otherwise through the SDK.
#include <functional>
#include <memory>

#include "game/frontend/Page.hpp"
#include "game/frontend/RewardedVideos.hpp"

namespace fr {

class Clock;
class EventManager;
class FEventSDK;
class GameConfig;
class GameData;
class Log;
class PageStack;
class Resources;
class SDKTool;
class ShopPage;
class ShopSystem;
class ShopTutorial;

class ShopFeature {
  public:
    struct Services {
        Log& log;
        const Clock& clock;
        EventManager& events;
        GameData& data;
        const GameConfig& config;
        SDKTool& sdk;
        FEventSDK& analytics;
        Resources& resources;
    };

    ShopFeature(Services services, PageServices pages, PageStack& stack);
    ~ShopFeature();
    ShopFeature(const ShopFeature&) = delete;
    ShopFeature& operator=(const ShopFeature&) = delete;

    // The menu's shop button: some item can be bought, unlocked or is on trial.
    bool ShowRedDot();
    // Opens the shop with its tutorial; `onDone` when the last guide is tapped (at once when the
    // profile's tutorial is not running).
    void StartTutorial(std::function<void()> onDone);

    ShopSystem& rules() { return *rules_; }
    ShopTutorial& tutorial() { return *tutorial_; }
    // Null only when another shop registered its page first.
    ShopPage* page() { return page_; }

    RewardedVideos::Player rewardedVideo;
    std::function<bool()> videoAvailable;

  private:
    RewardedVideos videos_;
    std::unique_ptr<ShopSystem> rules_;
    std::unique_ptr<ShopTutorial> tutorial_;
    ShopPage* page_ = nullptr;
};

}  // namespace fr
