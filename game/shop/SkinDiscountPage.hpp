#pragma once
// The skin discount page ("SkinDiscountUI"). In its offer view: the discounted item with its full
// and reduced diamond price, the time left, a button to the shop at that item, and the daily
// diamond gift for a video. In its follow-up view (the discounted item is owned): the other piece
// of its suit and a button to the shop at it. A gift video that answers after the page closed pays
// nothing.
#include <functional>
#include <memory>

#include "game/frontend/Page.hpp"
#include "game/shop/ItemLabel.hpp"

namespace fr {

class FEventSDK;
class GameData;
class ItemShowcase;
class PageRoutes;
class Resources;
class RewardedVideos;
class SkinDiscount;

class SkinDiscountPage : public Page {
  public:
    static constexpr const char* kName = "SkinDiscountUI";
    static constexpr float kCloseSeconds = 0.3f;

    SkinDiscountPage(PageServices services, SkinDiscount& discount, GameData& data, FEventSDK& analytics,
                     RewardedVideos& videos, PageRoutes& routes, Resources& resources);
    ~SkinDiscountPage() override;

    // Chooses the view the next opening shows: false the offer, true the follow-up.
    void Prepare(bool followUp) { isReceive_ = followUp; }
    bool isReceive() const { return isReceive_; }

    // The page's buttons by object name: "ShoopBuyBtn", "GotoShopBtn", "WatchGetBtn", "CloseBtn".
    void OnClickBtn(std::string_view button);

    // The page closed (the menu re-evaluates its countdown icon).
    std::function<void()> onClosed;

    void OnOpen() override;
    void OnClose() override;
    void Update(float dt) override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    void ShowOffer();
    void ShowFollowUp();
    void ShowGiftButtons();
    void Tick();
    void GoToShop(int itemId);
    void WatchForGift();
    void CloseAnimated();

    SkinDiscount& discount_;
    GameData& data_;
    FEventSDK& analytics_;
    RewardedVideos& videos_;
    PageRoutes& routes_;
    Widget* panel_ = nullptr;
    Widget* next_ = nullptr;
    Widget* activity_ = nullptr;
    Widget* rate_ = nullptr;
    Widget* price_ = nullptr;
    Widget* dPrice_ = nullptr;
    Widget* gift_ = nullptr;
    Widget* giftText_ = nullptr;
    Widget* giftTaken_ = nullptr;
    Widget* countdown_ = nullptr;
    Widget* suitText_ = nullptr;
    Widget* close_ = nullptr;
    ItemLabel label_;
    std::unique_ptr<ItemShowcase> showcase_;  // the shown item's models, turning
    bool isReceive_ = false;
    bool videoPending_ = false;
    bool closing_ = false;
};

}  // namespace fr
