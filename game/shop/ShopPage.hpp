#pragma once
// The shop page ("ShopUI"): five tabs of item cells in pages of eight, the bike and rider turning
// in a 3D preview (with the trail or the flame of the mark and turbo tabs), the action area of the
// selected item, the lack panel and the shop tutorial. It draws from ShopSystem and forwards taps
// to it; the lists are built anew at every opening, since the profile may have changed meanwhile.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/tween/TweenHandle.hpp"
#include "game/frontend/Page.hpp"
#include "game/shop/ItemIcons.hpp"
#include "game/shop/ShopSystem.hpp"

namespace fr {

class FEventSDK;
class GameData;
class ModelPreview;
class Resources;
class ShopTutorial;
class SuitRules;

class ShopPage : public Page {
  public:
    // Canvas units of one page of eight cells.
    static constexpr float kPageWidth = 1000.0f;
    static constexpr float kScrollSeconds = 0.5f;

    ShopPage(PageServices services, ShopSystem& rules, ShopTutorial& tutorial, GameData& data,
             FEventSDK& analytics, Resources& resources);
    ~ShopPage() override;

    // Opens the shop with the tutorial's guides; `onDone` runs when its last guide is tapped. The
    // shop stays open afterwards. Without a running tutorial `onDone` runs at once.
    void StartTutorial(std::function<void()> onDone);

    // ---- the page's controls (taps land here) ----
    void OnSelectBtnState(int tab);
    void OnItemSkin(int itemId);
    void OnBuySkinBtn(bool discountButton);
    void OnSkinWatchVideoBtn();
    void OnJumpSignBtn();
    void OnJumpActivityBtn();
    void ShowLackPanel(ShopCurrency currency);
    void OnCloseBtn();
    void OnShoopWatchBtn();
    void OnStartGaneBtn();
    void OnShopReturnBtn();
    void OnGuideTap();

    // ---- state the tests read ----
    int currentTab() const { return tab_; }
    int currentPage(int tab) const;
    int shownItemCount() const { return static_cast<int>(cells_.size()); }
    const ModelPreview& preview() const { return *preview_; }
    ShopSystem& rules() { return rules_; }

    // ---- hooks the Game fills ----
    std::function<void()> onStartRace;  // after the page closed: the menu's start
    std::function<void()> onLeave;      // the page closed: rebuild the race rider's look, menu red dots
    std::function<void(int itemId)> onOpenActivity;  // the festival or discount activity of an item
    std::function<void()> vibrate;                   // a short vibration, when the player allows it
    std::function<void()> onTutorialOver;            // the tutorial ended: the menu's clear-trial flag

    void OnOpen() override;
    void OnClose() override;
    void Update(float dt) override;
    void Focus(int itemId) override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    struct CellView {
        int itemId = 0;
        Widget* root = nullptr;
        Widget* selected = nullptr;
        Widget* gou = nullptr;
        Widget* mask = nullptr;
        Widget* icon = nullptr;
        Widget* isTry = nullptr;
        Widget* sale = nullptr;
        Widget* tips = nullptr;
        Widget* bar = nullptr;
        Widget* barFill = nullptr;
        Widget* barText = nullptr;
        Widget* price = nullptr;
        Widget* priceIcon = nullptr;
    };
    struct ListView {
        Widget* panel = nullptr;
        Widget* content = nullptr;
        std::vector<Widget*> dots;
        int page = 0;
        float settledX = 0;  // content x at the last frame
        int stillFrames = 0;
        TweenHandle scroll;  // the move to a page
    };

    void BuildLists();
    void AddCell(Widget& pageWidget, int itemId);
    void DrawCell(CellView& cell);
    void DrawAllCells();
    void DrawTabs();
    void DrawSelection();
    void DrawOffer();
    void DrawPreview();
    void DrawSuit(int itemId);
    void DrawDiscountCountdown();
    void HideActions();
    void ScrollTo(int tab, int page, bool animate);
    void SettleSwipe(int tab);
    void ShowGuide();
    void Vibrate();
    std::string Words(std::string_view term, std::string_view fallback) const;
    CellView* CellOf(int itemId);

    ShopSystem& rules_;
    ShopTutorial& tutorial_;
    GameData& data_;
    FEventSDK& analytics_;
    std::unique_ptr<ModelPreview> preview_;
    std::unique_ptr<SuitRules> suits_;
    std::filesystem::path iconsFile_;
    std::optional<ItemIcons> icons_;  // the cells' pictures
    std::function<void()> tutorialDone_;

    std::vector<CellView> cells_;
    std::array<ListView, ShopSystem::kTabCount> lists_{};
    std::array<Widget*, ShopSystem::kTabCount> tabs_{};
    int tab_ = -1;
    int shownItem_ = 0;  // the item whose name and actions are shown
    float time_ = 0;
    float secondTimer_ = 0;
    std::array<float, 3> handStartX_{};
    ShopCurrency lackCurrency_ = ShopCurrency::Coins;

    Widget* view_ = nullptr;
    Widget* name_ = nullptr;
    Widget* quality_ = nullptr;
    Widget* qualityText_ = nullptr;
    Widget* isTry_ = nullptr;
    Widget* suit_ = nullptr;
    Widget* start_ = nullptr;
    Widget* buy_ = nullptr;
    Widget* buyPrice_ = nullptr;
    Widget* buyIcon_ = nullptr;
    Widget* discount_ = nullptr;
    Widget* discountBtn_ = nullptr;
    Widget* discountFull_ = nullptr;
    Widget* discountPrice_ = nullptr;
    Widget* discountRate_ = nullptr;
    Widget* discountCountdown_ = nullptr;
    Widget* ad_ = nullptr;
    Widget* adText_ = nullptr;
    Widget* hint_ = nullptr;
    Widget* sign_ = nullptr;
    Widget* signText_ = nullptr;
    Widget* activity_ = nullptr;
    Widget* unlock_ = nullptr;
    Widget* back_ = nullptr;
    Widget* lackMask_ = nullptr;
    Widget* lackPanel_ = nullptr;
    Widget* lackTitle_ = nullptr;
    Widget* lackAmount_ = nullptr;
    Widget* lackIcon_ = nullptr;
    Widget* lackBigIcon_ = nullptr;
    Widget* lackWatch_ = nullptr;
    Widget* lackClose_ = nullptr;
    Widget* guideRoot_ = nullptr;
    std::array<Widget*, 3> guides_{};
    std::array<Widget*, 3> hands_{};
    Widget* guideNext_ = nullptr;
};

}  // namespace fr
