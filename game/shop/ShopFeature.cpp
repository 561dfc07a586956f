/*
 * Assembles the shop from its video access, rules, tutorial and page, and forwards the menu's
 * requests to them. The video callbacks are declared before videos_, and videos_ before the rules,
 * because each is handed to the next during construction.
 */
#include "game/shop/ShopFeature.hpp"

#include "engine/core/Log.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/shop/ShopPage.hpp"
#include "game/shop/ShopSystem.hpp"
#include "game/shop/ShopTutorial.hpp"

namespace fr {

ShopFeature::ShopFeature(Services services, PageServices pages, PageStack& stack)
    : videos_(services.sdk, rewardedVideo, videoAvailable),
      rules_(std::make_unique<ShopSystem>(
          ShopSystem::Services{services.data, services.events, services.analytics, services.sdk, videos_,
                               services.config, services.clock, services.log})),
      tutorial_(std::make_unique<ShopTutorial>(services.data, services.analytics)) {
    // With the name taken, page_ stays null while the rules and tutorial still work.
    if (stack.Find(PageRoutes::kShop)) {
        services.log.Error("shop: a shop page is registered already; this shop registers none");
        return;
    }
    page_ = &stack.Register(std::make_unique<ShopPage>(pages, *rules_, *tutorial_, services.data,
                                                       services.analytics, services.resources));
}

ShopFeature::~ShopFeature() = default;

bool ShopFeature::ShowRedDot() {
    // The state is refreshed first, so the dot reflects the current profile.
    rules_->Refresh();
    return rules_->ShowRedDot();
}

void ShopFeature::StartTutorial(std::function<void()> onDone) {
    if (page_) {
        page_->StartTutorial(std::move(onDone));
    } else if (onDone) {
        // Without a page the callback still runs, so the caller's sequence does not stall.
        onDone();
    }
}

}  // namespace fr
