#pragma once
// The reward pages of a race's end in one object the Game owns: the key chest (nine chests opened
// with the keys picked up on the track) and the lucky box (the treasure chest picked up on the
// track), their rules, their pages on the page stack, and what they gave out.
//
// Whoever opens a page passes what comes next: the key chest continues the results flow (leaving
// after a declined revive, or the way back to the menu), the lucky box shows the race's end page.
// Rewarded videos of the pages go through `rewardedVideo` / `videoAvailable` when set (tests and
// the simulator answer there), otherwise through the SDK.
#include <functional>
#include <memory>
#include <string_view>

#include "game/frontend/Page.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/rewards/KeyChest.hpp"
#include "game/rewards/LuckyBox.hpp"
#include "game/rewards/RewardStats.hpp"

namespace fr {

class FEventSDK;
class FlyingIcons;
class GameData;
class KeyChestPage;
class Log;
class LuckyBoxPage;
class PageStack;
class Random;
class SDKTool;

class RewardSystems {
  public:
    struct Services {
        Log& log;
        GameData& data;
        Random& random;
        SDKTool& sdk;
        FEventSDK& analytics;
    };
    static constexpr std::string_view kKeyChestPage = "KeyOpenChest";
    static constexpr std::string_view kLuckyBoxPage = "LuckyBox";

    // Registers the key chest and lucky box pages on `stack`.
    RewardSystems(Services services, PageServices pages, PageStack& stack);
    ~RewardSystems();
    RewardSystems(const RewardSystems&) = delete;
    RewardSystems& operator=(const RewardSystems&) = delete;

    // Opens the key chest with three keys; `onContinue` runs once when the player continues.
    void OpenKeyChest(std::function<void()> onContinue);
    // Opens the lucky box; `onClose` runs once, after the prize was paid and the page closed.
    void OpenLuckyBox(std::function<void()> onClose);

    KeyChest& keyChest() { return keyChest_; }
    LuckyBox& luckyBox() { return luckyBox_; }
    // Null only when another set registered the pages first.
    KeyChestPage* keyChestPage() { return keyChestPage_; }
    LuckyBoxPage* luckyBoxPage() { return luckyBoxPage_; }
    const RewardStats& stats() const { return stats_; }

    RewardedVideos::Player rewardedVideo;
    std::function<bool()> videoAvailable;

  private:
    Services s_;
    PageStack& stack_;
    RewardStats stats_;
    RewardedVideos videos_;
    std::unique_ptr<FlyingIcons> icons_;
    KeyChest keyChest_;
    LuckyBox luckyBox_;
    KeyChestPage* keyChestPage_ = nullptr;
    LuckyBoxPage* luckyBoxPage_ = nullptr;
};

}  // namespace fr
