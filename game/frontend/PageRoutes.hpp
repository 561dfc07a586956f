#pragma once
// The front end's open and close operations in one place: the hub's requests ("open the shop at
// this item", "open the sign-in page", a page announcing it closed) become page stack calls by page
// name. A page that no feature has registered yet opens nothing: the request is logged once and the
// player stays where they are.
#include <set>
#include <string>
#include <string_view>

#include "game/data/UIClickType.hpp"

namespace fr {

class EventManager;
class Log;
class PageStack;

class PageRoutes {
  public:
    // Page names the features register under.
    static constexpr std::string_view kShop = "ShopUI";
    static constexpr std::string_view kSign = "SignUI";
    static constexpr std::string_view kQuest = "QuestUI";
    static constexpr std::string_view kTLActivity = "TLActivityUI";
    static constexpr std::string_view kActivityList = "ActivityListUI";
    static constexpr std::string_view kOption = "OptionUI";
    static constexpr std::string_view kGetStamina = "GetStaminaUI";
    static constexpr std::string_view kNotify = "NotifyUI";
    static constexpr std::string_view kGM = "GMUI";

    PageRoutes(PageStack& stack, EventManager& events, Log& log);
    ~PageRoutes();
    PageRoutes(const PageRoutes&) = delete;
    PageRoutes& operator=(const PageRoutes&) = delete;

    // Opens a pop-up by name; false (logged once per name) when nobody registered it.
    bool OpenPopup(std::string_view name);
    // The shop, focused on `itemId` when it is above 0.
    bool OpenShopPage(int itemId);
    // The page a closing type names, or empty for the types that close nothing.
    static std::string_view PageClosedBy(UIClickType type);
    void UIClicked(UIClickType type);

  private:
    PageStack& stack_;
    EventManager& events_;
    Log& log_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace fr
