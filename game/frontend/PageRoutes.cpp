/*
 * Turns UI events into page stack calls by page name. Requests to open go through OpenPopup, which
 * first checks that the page is registered; closing clicks are mapped to a name by PageClosedBy.
 * Subscriptions use this object as their key, so the destructor drops them together.
 */
#include "game/frontend/PageRoutes.hpp"

#include "engine/core/Log.hpp"
#include "game/data/EventManager.hpp"
#include "game/frontend/PageStack.hpp"

namespace fr {

namespace {
constexpr PageOptions kPopup{PageLayer::Popup, true, true, false};
}  // namespace

PageRoutes::PageRoutes(PageStack& stack, EventManager& events, Log& log)
    : stack_(stack), events_(events), log_(log) {
    events_.UIOpenShopPage.Add([this](int itemId) { OpenShopPage(itemId); }, this);
    events_.UISignOpenPage.Add([this] { OpenPopup(kSign); }, this);
    events_.UISignClosePage.Add([this] { stack_.Close(kSign); }, this);
    events_.UIOpenQuestPageBtn.Add([this] { OpenPopup(kQuest); }, this);
    events_.UIOpenTLActivityPage.Add([this] { OpenPopup(kTLActivity); }, this);
    events_.UICloseTLActivityPage.Add([this] { stack_.Close(kTLActivity); }, this);
    events_.UIClicked.Add([this](UIClickType type) { UIClicked(type); }, this);
}

PageRoutes::~PageRoutes() {
    events_.RemoveAll(this);
}

bool PageRoutes::OpenPopup(std::string_view name) {
    if (!stack_.Find(name)) {
        // insert reports true only the first time a name is added, which keeps repeated requests
        // out of the log.
        if (reported_.insert(std::string(name)).second)
            log_.Info("pages: \"" + std::string(name) + "\" does not exist yet; nothing opens");
        return false;
    }
    return stack_.Open(name, kPopup) != nullptr;
}

bool PageRoutes::OpenShopPage(int itemId) {
    if (!OpenPopup(kShop)) return false;
    // Find cannot give null here, since OpenPopup has just opened the page. Focus follows the
    // opening, so the page is already built; an id of 0 or below opens the shop without an entry.
    if (itemId > 0) stack_.Find(kShop)->Focus(itemId);
    return true;
}

std::string_view PageRoutes::PageClosedBy(UIClickType type) {
    switch (type) {
        case UIClickType::closeQuest:
            return kQuest;
        case UIClickType::closeTLActivity:
            return kTLActivity;
        case UIClickType::closeActivityList:
            return kActivityList;
        case UIClickType::closeOption:
            return kOption;
        case UIClickType::closeGetStamina:
            return kGetStamina;
        case UIClickType::closeNotifyPage:
            return kNotify;
        default:
            // The empty name tells UIClicked to leave the stack alone.
            return {};
    }
}

// For example, closeOption gives "OptionUI", and that page is closed.
void PageRoutes::UIClicked(UIClickType type) {
    const std::string_view page = PageClosedBy(type);
    if (!page.empty()) stack_.Close(page);
}

}  // namespace fr
