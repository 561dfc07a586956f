/*
 * Builds the two reward pages over shared videos, icons and counters, and opens them on request.
 * Each opening closes a page still showing, resets the rules with the new continuation and then
 * opens the page. Without its page, an opening runs the continuation at once, so the race's flow
 * does not stall.
 */
#include "game/rewards/RewardSystems.hpp"

#include <utility>

#include "engine/core/Log.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/FlyingIcons.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/rewards/KeyChestPage.hpp"
#include "game/rewards/LuckyBoxPage.hpp"

namespace fr {

namespace {
// Both pages sit over the race's end pages and take the pointer from them.
constexpr PageOptions kPopup{PageLayer::Popup, true, false, false};
}  // namespace

RewardSystems::RewardSystems(Services services, PageServices pages, PageStack& stack)
    : s_(services),
      stack_(stack),
      videos_(services.sdk, rewardedVideo, videoAvailable),
      icons_(std::make_unique<FlyingIcons>(pages.canvas, pages.tweens)),
      keyChest_(services.data, services.random, videos_, services.analytics, stats_),
      luckyBox_(services.data, services.random, videos_, services.analytics, stats_) {
    KeyChestPage& chest = stack_.Register(
        std::make_unique<KeyChestPage>(pages, keyChest_, s_.data, s_.random, videos_, *icons_));
    // Find returns another page when that name was taken earlier; the pointer then stays null and
    // OpenKeyChest skips the page.
    if (stack_.Find(kKeyChestPage) == &chest) keyChestPage_ = &chest;
    LuckyBoxPage& box = stack_.Register(std::make_unique<LuckyBoxPage>(pages, luckyBox_, *icons_));
    if (stack_.Find(kLuckyBoxPage) == &box) luckyBoxPage_ = &box;
}

// Defined here because destroying icons_ needs the full FlyingIcons type, which the header only
// declares.
RewardSystems::~RewardSystems() = default;

void RewardSystems::OpenKeyChest(std::function<void()> onContinue) {
    if (!keyChestPage_) {
        // Without the page the flow still goes on, as if the player had continued at once.
        s_.log.Warning("the key chest page is not registered: the flow goes on without it");
        if (onContinue) onContinue();
        return;
    }
    if (keyChest_.open()) s_.log.Warning("the key chest was opened again while it showed: a new page starts");
    if (stack_.IsOpen(*keyChestPage_)) stack_.Close(*keyChestPage_);
    s_.data.SetKeys(GameData::kMaxKeys);
    keyChest_.ResetPage(std::move(onContinue));
    stack_.Open(keyChestPage_->name(), kPopup);
}

void RewardSystems::OpenLuckyBox(std::function<void()> onClose) {
    if (!luckyBoxPage_) {
        s_.log.Warning("the lucky box page is not registered: the race's end page follows at once");
        if (onClose) onClose();
        return;
    }
    if (stack_.IsOpen(*luckyBoxPage_)) stack_.Close(*luckyBoxPage_);  // pays what it showed
    // Has to follow the close above: OnClose abandons whatever page the rules hold, so resetting
    // first would abandon the new page and lose the old prize.
    luckyBox_.ResetPage(std::move(onClose));
    stack_.Open(luckyBoxPage_->name(), kPopup);
}

}  // namespace fr
