/*
 * Shows the shop: five tabs of paged item cells, a model preview and one action control for the
 * selected item. OnOpen has the rules rebuild their lists, creates the cells and selects a tab;
 * taps then go to the rules, and the cells, offer and preview are redrawn from their answers. The
 * members tab_ and shownItem_ hold what is on screen, and they are set before any drawing because
 * the draw methods read them. Update turns swipes into page changes, moves the tutorial hand and
 * runs the discount countdown. OnClose destroys the cells, so late video callbacks compare visit
 * numbers before touching the view.
 */
#include "game/shop/ShopPage.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/i18n/Localization.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/ModelPreview.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/shop/ItemLabel.hpp"
#include "game/shop/ShopTutorial.hpp"
#include "game/shop/SuitRules.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"
#include "ui/components/LayoutGroup.hpp"
#include "ui/components/SceneView.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
// The three tables share the tab index: 0 bike, 1 rider, 2 mark, 3 turbo, 4 action. Code below
// tests some of these numbers directly, so a new order must be carried through there as well.
const char* const kTabButtons[ShopSystem::kTabCount] = {
    "BottomPanel/SelectBikeBtn", "BottomPanel/SelectRiderBtn", "BottomPanel/SelectMarkBtn",
    "BottomPanel/SelectTurboBtn", "BottomPanel/SelectActionBtn"};
const char* const kLists[ShopSystem::kTabCount] = {"Lists/BikeList", "Lists/RiderList", "Lists/MarkList",
                                                   "Lists/TurboList", "Lists/ActionList"};
const char* const kContents[ShopSystem::kTabCount] = {"BikeContent", "RiderContent", "MarkContent",
                                                      "TurboContent", "ActionContent"};
// Tabs: the open one lit in the skin's accent with dark letters, the others dark with pale ones.
const Color kTabOn = Color::FromBytes(255, 201, 40, 255);
const Color kTabOff = Color::FromBytes(23, 38, 77, 242);
const Color kTabLabelOff = Color::FromBytes(185, 200, 234, 255);
const Color kTabLabelOn = Color::FromBytes(29, 42, 72, 255);
const Color kDotOff = Color::FromBytes(145, 145, 145, 255);
const Color kDotOn = Color::FromBytes(14, 176, 255, 255);
const Color kCoin = Color::FromBytes(255, 209, 31, 255);
const Color kDiamond = Color::FromBytes(77, 232, 255, 255);
// A swipe shorter than this (canvas units) leaves the list on its page.
constexpr float kSwipeDeadZone = 20.0f;
// Frames the content must rest before a swipe counts as released.
constexpr int kSettleFrames = 3;
constexpr float kProgressWidth = 140.0f;
constexpr float kProgressHeight = 25.0f;

// "{0}" in a localized format replaced by a value.
std::string Fill(std::string format, const std::string& value) {
    // Only the first placeholder is replaced. "Watch {0} videos" with 3 gives "Watch 3 videos"; a
    // format without one, such as "Stage", gives "Stage 3", so the number is not lost.
    const size_t at = format.find("{0}");
    if (at == std::string::npos) return format + " " + value;
    return format.replace(at, 3, value);
}

std::string TwoDigits(int64_t v) {
    // Pads without cutting: 7 gives "07" and 125 stays "125", which the hours of a long countdown
    // need.
    std::string text = std::to_string(v);
    if (v < 10) text.insert(text.begin(), '0');
    return text;
}

void SetTerm(Widget* w, const std::string& term) {
    if (!w || !w->text()) return;
    w->text()->term = term;
    w->text()->text = term;
}

void SetPlain(Widget* w, const std::string& text) {
    if (!w || !w->text()) return;
    // Numbers and composed texts are not terms, so the old term is cleared and the widget is no
    // longer tied to it.
    w->text()->term.clear();
    w->text()->text = text;
}

// A cell's backdrop: the item's quality colour, deepened towards the card so that the picture
// tinted in the item's own colour stands out on it.
Color TileColour(const ItemEntity& item, const GameData& data) {
    const size_t q = static_cast<size_t>(item.itemQuality);
    const Color quality =
        q < data.QualityColors.size() ? data.QualityColors[q] : Color::FromBytes(140, 140, 140, 255);
    // Moves the colour 30 percent of the way to the dark tab blue: the grey fallback 140, 140, 140
    // becomes about 105, 109, 121. The alpha is set back to 1 because the dark blue is slightly
    // transparent and the blend would be too.
    return Color::Lerp(quality, kTabOff, 0.3f).WithAlpha(1.0f);
}
}  // namespace

ShopPage::ShopPage(PageServices services, ShopSystem& rules, ShopTutorial& tutorial, GameData& data,
                   FEventSDK& analytics, Resources& resources)
    : Page(services, "ShopUI"),
      rules_(rules),
      tutorial_(tutorial),
      data_(data),
      analytics_(analytics),
      preview_(std::make_unique<ModelPreview>(resources, data)),
      suits_(std::make_unique<SuitRules>(data)),
      iconsFile_(resources.assetsRoot() / ItemIcons::kFileName) {}

ShopPage::~ShopPage() {
    // The listeners capture this page, so they must be gone before it is.
    s_.events.RemoveAll(this);
}

// Looks up each widget once and keeps the pointer for the page's life. A widget may be absent,
// which is why the drawing code tests pointers or goes through helpers that do. Only the item
// cells come and go later, with each opening.
void ShopPage::OnBuild() {
    view_ = Need("Preview");
    if (view_) preview_->Attach(*view_);
    name_ = Need("SkinNameText");
    quality_ = Need("SkinNameText/Quality");
    qualityText_ = Need("SkinNameText/Quality/QualityText");
    isTry_ = Need("IsTry");
    suit_ = Need("SuitText");
    start_ = Need("Actions/StartGaneBtn");
    buy_ = Need("Actions/BuySkinBtn");
    buyPrice_ = Need("Actions/BuySkinBtn/PriceText");
    buyIcon_ = Need("Actions/BuySkinBtn/Icon");
    discount_ = Need("Actions/DesenoDiscount");
    discountBtn_ = Need("Actions/DesenoDiscount/DiscountSkinBtn");
    discountFull_ = Need("Actions/DesenoDiscount/DiscountSkinBtn/PriceText");
    discountPrice_ = Need("Actions/DesenoDiscount/DiscountSkinBtn/DPriceText");
    discountRate_ = Need("Actions/DesenoDiscount/DiscountRateText");
    discountCountdown_ = Need("Actions/DesenoDiscount/DesenoText");
    ad_ = Need("Actions/AdSkinBtn");
    adText_ = Need("Actions/AdSkinBtn/PriceText");
    hint_ = Need("Actions/HintSkinText");
    sign_ = Need("Actions/SignSkinBtn");
    signText_ = Need("Actions/SignSkinBtn/LabelText");
    activity_ = Need("Actions/ActivitySkinBtn");
    unlock_ = Need("Actions/UnlockSkinBtn");
    back_ = Need("ReturnBtn");
    lackMask_ = Need("CoinLackMask");
    lackPanel_ = Need("CoinLackMask/LackPanel");
    lackTitle_ = Need("CoinLackMask/LackPanel/TitleNameText");
    lackAmount_ = Need("CoinLackMask/LackPanel/NeedCoinsText");
    lackIcon_ = Need("CoinLackMask/LackPanel/Icon");
    lackBigIcon_ = Need("CoinLackMask/LackPanel/bigIcon");
    lackWatch_ = Need("CoinLackMask/LackPanel/ShoopWatchBtn");
    lackClose_ = Need("CoinLackMask/LackPanel/CloseBtn");
    guideRoot_ = Need("ShopSkinTest");
    for (int g = 0; g < 3; ++g) {
        const std::string guide = "ShopSkinTest/Guide" + std::to_string(g + 1);
        guides_[g] = Need(guide);
        hands_[g] = Need(guide + "/Hand");
        // The resting place is stored once, and Update adds the sway to it. Adding to the current
        // position instead would make the hand drift.
        if (hands_[g]) handStartX_[g] = hands_[g]->rect.anchoredPosition.x;
    }
    guideNext_ = Need("ShopSkinTest/Guide2/NextBtn");
    for (int t = 0; t < ShopSystem::kTabCount; ++t) {
        tabs_[t] = Need(kTabButtons[t]);
        ListView& list = lists_[t];
        list.panel = Need(kLists[t]);
        list.content = Need(std::string(kLists[t]) + "/View/" + kContents[t]);
        if (Widget* dots = Need(std::string(kLists[t]) + "/PageTags"))
            for (int i = 0; i < dots->childCount(); ++i) list.dots.push_back(dots->GetChild(i));
    }
    if (Widget* bar = Need("BottomPanel"); bar && bar->toggleGroup())
        bar->toggleGroup()->onChanged = [this](int tab) {
            // A report for the tab already open is dropped, so it does not restart the selection
            // or scroll the list again.
            if (tab >= 0 && tab != tab_) OnSelectBtnState(tab);
        };
    OnClick("ReturnBtn", [this] { OnShopReturnBtn(); });
    OnClick("Actions/StartGaneBtn", [this] { OnStartGaneBtn(); });
    OnClick("Actions/BuySkinBtn", [this] { OnBuySkinBtn(false); });
    OnClick("Actions/UnlockSkinBtn", [this] { OnBuySkinBtn(false); });
    OnClick("Actions/DesenoDiscount/DiscountSkinBtn", [this] { OnBuySkinBtn(true); });
    OnClick("Actions/AdSkinBtn", [this] { OnSkinWatchVideoBtn(); });
    OnClick("Actions/SignSkinBtn", [this] { OnJumpSignBtn(); });
    OnClick("Actions/ActivitySkinBtn", [this] { OnJumpActivityBtn(); });
    OnClick("CoinLackMask/LackPanel/ShoopWatchBtn", [this] { OnShoopWatchBtn(); });
    OnClick("CoinLackMask/LackPanel/CloseBtn", [this] { OnCloseBtn(); });
    OnClick("ShopSkinTest/Guide1", [this] { OnGuideTap(); });
    OnClick("ShopSkinTest/Guide2/NextBtn", [this] { OnGuideTap(); });
    OnClick("ShopSkinTest/Guide3", [this] { OnGuideTap(); });
    // Money won elsewhere while the shop is up (a lack-panel video) changes what can be bought.
    Listen(s_.events.WalletChanged, [this] {
        // Cells exist only while the page is open, so a wallet change in between needs no drawing;
        // the next opening builds them afresh.
        if (shown()) DrawAllCells();
    });
    Listen(s_.events.UISignClosePage, [this] {
        if (!shown()) return;
        rules_.Refresh();
        DrawAllCells();
        DrawOffer();
    });
}

// ---- opening ----

void ShopPage::OnOpen() {
    time_ = 0;
    tab_ = -1;
    shownItem_ = 0;
    rules_.Rebuild();
    BuildLists();
    HideActions();
    Show(start_, true);
    Show(lackMask_, false);
    DrawPreview();
    // Opens at the tab of the first item with a red dot. Without such an item, or while the
    // tutorial runs, it opens at tab 0; the max also catches an item that belongs to no tab.
    const int first = rules_.FirstRedDotItem();
    const int tab = !tutorial_.active() && first != 0 ? rules_.TabOfItem(first) : 0;
    OnSelectBtnState(std::max(0, tab));
    ShowGuide();
}

// Needs an open page and an item that the shop lists; otherwise it logs a warning and changes
// nothing.
void ShopPage::Focus(int itemId) {
    if (!shown() || rules_.TabOfItem(itemId) < 0) {
        s_.log.Warning("shop: cannot open at item " + std::to_string(itemId) + ": the shop does not list it");
        return;
    }
    const int tab = rules_.TabOfItem(itemId);
    if (tab != tab_) OnSelectBtnState(tab);
    OnItemSkin(itemId);
    // Selecting the tab may have started an animated scroll to a red dot. ScrollTo kills that one,
    // so the jump to the requested item must come last.
    ScrollTo(tab, rules_.PageOf(itemId), false);
}

// The callback runs at once when the tutorial refuses to start. Otherwise it waits in
// tutorialDone_ until the tutorial reports its end.
void ShopPage::StartTutorial(std::function<void()> onDone) {
    if (!tutorial_.Start()) {
        if (onDone) onDone();
        return;
    }
    tutorialDone_ = std::move(onDone);
    tutorial_.onOver = [this] {
        Show(guideRoot_, false);
        if (onTutorialOver) onTutorialOver();
        // The exchange empties the member before the call, so the callback runs once and may
        // itself start something that sets a new one.
        if (std::function<void()> done = std::exchange(tutorialDone_, nullptr)) done();
    };
    // Opening the page reaches ShowGuide through OnOpen, so the guide is shown directly only when
    // the page is already open or has no stack.
    if (stack() && !stack()->IsOpen(*this))
        stack()->Open(name(), PageOptions{PageLayer::Popup, true, true, false});
    else
        ShowGuide();
}

// Replaces the cells of all tabs. The old widgets are destroyed and the stored cell pointers
// dropped with them, and each list returns to page 0 with its position and settledX both at 0, so
// that SettleSwipe sees a list at rest.
void ShopPage::BuildLists() {
    if (!icons_) icons_ = ItemIcons::Load(iconsFile_, s_.log);  // read at the first visit, not at start
    cells_.clear();
    // Room for the whole item table up front keeps cells_ from moving its elements while the lists
    // are filled.
    cells_.reserve(data_.ItemDataBase().size());
    for (int t = 0; t < ShopSystem::kTabCount; ++t) {
        ListView& list = lists_[t];
        if (!list.content) continue;
        list.content->DestroyChildren();
        list.page = 0;
        list.content->rect.anchoredPosition = {0, 0};
        list.settledX = 0;
        const std::vector<int>& items = rules_.Items(t);
        Widget* pageWidget = nullptr;
        for (size_t i = 0; i < items.size(); ++i) {
            // The first item starts a page, so pageWidget is set before AddCell needs it. With
            // eight to a page, items 0 to 7 go to page "0" and item 8 starts page "1".
            if (i % ShopSystem::kItemsPerPage == 0) {
                // Eight cells to a page, four by two.
                Widget& page = list.content->AddChild(std::to_string(i / ShopSystem::kItemsPerPage));
                page.rect.sizeDelta = {kPageWidth, 600};
                LayoutGroup& grid = page.AddLayoutGroup();
                grid.kind = LayoutKind::Grid;
                // Four columns take 4 * 230 + 3 * 16 = 968 units and two rows take 2 * 290 + 16 =
                // 596, which fits the page height of 600. Change these numbers together.
                grid.cellSize = {230, 290};
                grid.cellSpacing = {16, 16};
                grid.constraint = GridConstraint::FixedColumnCount;
                grid.constraintCount = 4;
                grid.childAlignment = ChildAlignment::UpperCenter;
                pageWidget = &page;
            }
            AddCell(*pageWidget, items[i]);
        }
        const int pages = rules_.PageCount(t);
        // Dots show only when there is something to page through: three pages light up the first
        // three dots, one page shows none. Pages beyond the number of dots simply have no dot.
        for (size_t d = 0; d < list.dots.size(); ++d)
            Show(list.dots[d], pages > 1 && static_cast<int>(d) < pages);
    }
}

// Loads one cell, keeps pointers to its parts, fills in what stays the same for the whole visit
// and leaves the rest to DrawCell. If the cell prefab cannot be loaded, the item gets no cell.
void ShopPage::AddCell(Widget& pageWidget, int itemId) {
    std::unique_ptr<Widget> part = s_.prefabs.LoadPart("ShopItem");
    if (!part) return;
    const ItemEntity* item = data_.GetItemById(itemId);
    part->name = std::to_string(itemId) + "*" + item->itemType;
    CellView cell;
    cell.itemId = itemId;
    cell.selected = part->Find("Selected");
    cell.gou = part->Find("Gou");
    cell.mask = part->Find("Mask");
    cell.icon = part->Find("Icon");
    cell.isTry = part->Find("IsTry");
    cell.sale = part->Find("Sale");
    cell.tips = part->Find("icon_tips");
    cell.bar = part->Find("UnknownBar");
    cell.barFill = part->Find("UnknownBar/Progress");
    cell.barText = part->Find("UnknownBar/ProgressText");
    cell.price = part->Find("Price");
    cell.priceIcon = part->Find("Price/Icon");
    SetTerm(part->Find("Name"), item->itemName);
    if (cell.icon && cell.icon->image()) cell.icon->image()->color = TileColour(*item, data_);
    if (Widget* picture = cell.icon ? cell.icon->Find("Picture") : nullptr; picture && picture->image()) {
        const ItemIcons::Look look = icons_->For(*item, data_);  // BuildLists read them
        picture->image()->sprite = look.picture;
        picture->image()->color = look.color;
    }
    // The handler captures the item id rather than the cell, so it does not depend on where the
    // cell is stored.
    if (part->button()) part->button()->onClick = [this, itemId] { OnItemSkin(itemId); };
    // Moving the unique_ptr hands over ownership without moving the widget, so the pointers found
    // above stay valid. It comes after the last use of part, which is empty from here on.
    cell.root = pageWidget.AddChild(std::move(part));
    cells_.push_back(cell);
    DrawCell(cells_.back());
}

// ---- drawing ----

ShopPage::CellView* ShopPage::CellOf(int itemId) {
    for (CellView& cell : cells_)
        if (cell.itemId == itemId) return &cell;
    return nullptr;
}

// Redraws everything that can change during a visit from the rules' current state. It does not
// refresh the rules itself; DrawAllCells does that once for all cells.
void ShopPage::DrawCell(CellView& cell) {
    const ShopCellState state = rules_.Cell(cell.itemId);
    const ItemEntity* item = data_.GetItemById(cell.itemId);
    if (!state.known || !item) return;
    // An item on trial counts as held, so it has neither the mask nor a price.
    const bool have = state.owned || state.onTrial;
    Show(cell.mask, !have);
    Show(cell.gou, state.equipped);
    Show(cell.isTry, state.onTrial);
    Show(cell.tips, state.redDot);
    Show(cell.selected, cell.itemId == shownItem_);
    Show(cell.sale, state.sale);
    if (state.sale) {
        const ShopOffer offer = rules_.OfferFor(cell.itemId);
        // The label is the discounted price as a share of the full one: 300 out of 1000 gives
        // "30%". A price of zero gives 0 instead of a division by zero.
        const int cut =
            offer.price > 0 ? static_cast<int>(std::lround(100.0 * offer.discountPrice / offer.price)) : 0;
        SetPlain(cell.sale, std::to_string(cut) + "%");
    }
    Show(cell.bar, state.hasBar);
    if (state.hasBar) {
        // The cast to float comes before the division, or whole numbers would cut the share to 0.
        // A value of 3 out of 5 gives 0.6 and a bar 84 units wide; a maximum of zero draws a full
        // bar.
        const float share = state.barMax > 0 ? static_cast<float>(state.barValue) / state.barMax : 1.0f;
        if (cell.barFill) cell.barFill->rect.sizeDelta = {share * kProgressWidth, kProgressHeight};
        SetPlain(cell.barText, std::to_string(state.barValue) + "/" + std::to_string(state.barMax));
    }
    // Only items paid for in coins or diamonds have a price tag; those gained through videos,
    // sign-ins or stages show none.
    const bool priced = !have && (item->itemRewardType == itemRewardType::gold ||
                                  item->itemRewardType == itemRewardType::diamond);
    Show(cell.price, priced);
    if (priced) {
        const ShopOffer offer = rules_.OfferFor(cell.itemId);
        SetPlain(cell.price, std::to_string(offer.price));
        const bool diamonds = offer.currency == ShopCurrency::Diamonds;
        SetSprite(cell.priceIcon, diamonds ? "diamond" : "coin");
        if (cell.priceIcon && cell.priceIcon->image())
            cell.priceIcon->image()->color = diamonds ? kDiamond : kCoin;
    }
}

void ShopPage::DrawAllCells() {
    // Refreshed once before the loop, so the cells and the tab dots are drawn from the same state.
    rules_.Refresh();
    for (CellView& cell : cells_) DrawCell(cell);
    DrawTabs();
}

void ShopPage::DrawTabs() {
    for (int t = 0; t < ShopSystem::kTabCount; ++t) {
        Widget* tab = tabs_[t];
        if (!tab) continue;
        const bool on = t == tab_;
        if (tab->image()) tab->image()->color = on ? kTabOn : kTabOff;
        if (Widget* label = tab->Find("Label"); label && label->text())
            label->text()->color = on ? kTabLabelOn : kTabLabelOff;
        Show(tab->Find("icon_tips"), rules_.TabRedDot(t));
        // The toggle is touched only when it disagrees with tab_, which is the value that decides
        // the open tab.
        if (tab->toggle() && tab->toggle()->isOn() != on) tab->toggle()->SetIsOn(on, false);
    }
}

// Updates the label, the selection frames, the action and the suit line for shownItem_. An id
// missing from the item table leaves the previous drawing as it is.
void ShopPage::DrawSelection() {
    const ItemEntity* item = data_.GetItemById(shownItem_);
    if (!item) return;
    ItemLabel{name_, quality_, qualityText_}.Show(*item, data_);
    Show(isTry_, shownItem_ == data_.CurrentTrySkinId);
    for (CellView& cell : cells_) Show(cell.selected, cell.itemId == shownItem_);
    DrawOffer();
    DrawSuit(shownItem_);
}

void ShopPage::HideActions() {
    for (Widget* w : {start_, buy_, discount_, ad_, hint_, sign_, activity_, unlock_}) Show(w, false);
}

// Hides every action control and then shows the one that fits the offer, so two are not visible
// together. The switch has no default: an action without a case here would leave the area empty.
void ShopPage::DrawOffer() {
    HideActions();
    const ShopOffer offer = rules_.OfferFor(shownItem_);
    switch (offer.action) {
        case ShopAction::None:
        // A worn item leaves nothing to buy, so the start button takes the place of an offer.
        case ShopAction::Equipped:
            Show(start_, true);
            break;
        case ShopAction::Buy: {
            Show(buy_, true);
            SetPlain(buyPrice_, std::to_string(offer.price));
            const bool diamonds = offer.currency == ShopCurrency::Diamonds;
            SetSprite(buyIcon_, diamonds ? "diamond" : "coin");
            if (buyIcon_ && buyIcon_->image()) buyIcon_->image()->color = diamonds ? kDiamond : kCoin;
            SetInteractable(buy_, offer.enabled);
            break;
        }
        case ShopAction::Discount:
            Show(discount_, true);
            SetPlain(discountFull_, std::to_string(offer.price));
            SetPlain(discountPrice_, std::to_string(offer.discountPrice));
            SetPlain(
                discountRate_,
                std::to_string(std::lround(100.0 * offer.discountPrice / std::max(1, offer.price))) + "%");
            SetInteractable(discountBtn_, offer.enabled);
            DrawDiscountCountdown();
            break;
        case ShopAction::Ad:
            Show(ad_, true);
            SetPlain(adText_, Fill(Words("Watch3", "Watch {0} videos"), std::to_string(offer.count)));
            // The button stays off while a video is pending, so a redraw in the meantime does not
            // turn it on again.
            SetInteractable(ad_, !rules_.videoPending());
            break;
        case ShopAction::Unlock:
            Show(unlock_, true);
            break;
        case ShopAction::Sign:
            Show(sign_, true);
            SetPlain(signText_, Fill(Words("SignX", "Sign in {0} days"), std::to_string(offer.count)));
            break;
        case ShopAction::Activity:
            Show(activity_, true);
            break;
        case ShopAction::StageHint:
            Show(hint_, true);
            SetPlain(hint_, Fill(Words("StageX", "Unlocks at stage {0}"), std::to_string(offer.count)));
            break;
    }
}

void ShopPage::DrawDiscountCountdown() {
    const int64_t left = rules_.DiscountSecondsLeft();
    // Hours are not folded into days: 93784 seconds give 26, 03 and 04, shown as 26:03:04.
    const int64_t hours = left / 3600;
    const std::string span = "\xEF\xBC\x88" + TwoDigits(hours) + ":" + TwoDigits(left / 60 % 60) + ":" +
                             TwoDigits(left % 60) + "\xEF\xBC\x89";
    SetPlain(discountCountdown_, Words("discount", "Discount") + span);
}

// The bike and the rider are part of every preview, while a mark or a turbo is added only on its
// own tab. The view is aimed only once a tab is selected, since OnOpen draws the preview before
// that.
void ShopPage::DrawPreview() {
    ModelPreview::Look look;
    look.bikeId = rules_.Previewed(ItemType::bike);
    look.riderId = rules_.Previewed(ItemType::rider);
    if (tab_ == 2) look.markId = rules_.Previewed(ItemType::mark);
    if (tab_ == 3) look.turboId = rules_.Previewed(ItemType::turbo);
    preview_->Show(look);
    if (view_ && view_->sceneView() && tab_ >= 0)
        ModelPreview::Aim(*view_->sceneView(), ShopSystem::TabType(tab_));
}

// The line is hidden for an item without a suit. Title and bonus terms serve as their own
// fallback, so a missing translation shows the term instead of a blank.
void ShopPage::DrawSuit(int itemId) {
    if (!suit_) return;
    const std::optional<SuitRules::View> suit = suits_->OnShopSelectChange(itemId);
    Show(suit_, suit.has_value());
    if (!suit) return;
    std::string text = Words(suit->title, suit->title) + " " + suit->amount;
    for (const SuitRules::Bonus& bonus : suit->bonuses)
        text += "  " + Words(bonus.term, bonus.term) + " " + bonus.value;
    SetPlain(suit_, text);
    if (suit_->text())
        suit_->text()->color = suit->active() ? kTabLabelOn : Color::FromBytes(255, 225, 77, 255);
}

// Uses the translation when a language is loaded and has the term, and the fallback otherwise.
std::string ShopPage::Words(std::string_view term, std::string_view fallback) const {
    const Localization* words = s_.canvas.localization();
    if (words && words->Has(term)) return words->Get(term);
    return std::string(fallback);
}

// ---- taps ----

void ShopPage::Vibrate() {
    if (vibrate) vibrate();
}

// Switches to a tab and shows the item previewed in that slot. An index outside the tabs changes
// no selection and only redraws the cells.
void ShopPage::OnSelectBtnState(int tab) {
    if (tab < 0 || tab >= ShopSystem::kTabCount) {
        DrawAllCells();
        return;
    }
    Vibrate();
    // Compared before tab_ is overwritten, and skipped while tab_ is -1, so opening the shop is
    // not logged as a click on a tab.
    if (tab != tab_ && tab_ >= 0) analytics_.LogClickEvent(ShopSystem::TabButtonName(tab));
    tab_ = tab;
    for (int t = 0; t < ShopSystem::kTabCount; ++t) Show(lists_[t].panel, t == tab);
    shownItem_ = rules_.Previewed(ShopSystem::TabType(tab));
    DrawAllCells();
    DrawSelection();
    // The action tab shows the suit of the worn bike.
    DrawSuit(tab == 4 ? data_.CurrentUseBikeId : data_.EquippedId(ShopSystem::TabType(tab)));
    DrawPreview();
    // Scroll to the first item that wants attention, unless the tutorial leads the way.
    if (!tutorial_.active()) {
        for (int id : rules_.Items(tab))
            if (rules_.Cell(id).redDot) {
                ScrollTo(tab, rules_.PageOf(id), true);
                break;
            }
    }
}

void ShopPage::OnItemSkin(int itemId) {
    // The rules decide whether the item can be selected; a refusal leaves the shown item and the
    // preview untouched.
    if (!rules_.Select(itemId)) return;
    Vibrate();
    shownItem_ = itemId;
    if (name_) ScaleTo(s_.tweens, name_->owner(), *name_, 1.0f, 0.25f).From(Vec3{1.2f, 1.2f, 1});
    DrawAllCells();
    DrawSelection();
    DrawPreview();
}

void ShopPage::OnBuySkinBtn(bool discountButton) {
    Vibrate();
    // Read before the purchase, so the redraw shows the item that was selected when the button was
    // tapped, whatever the purchase does to the selection.
    const int itemId = rules_.selected();
    // A shortage opens the panel for the missing currency and a refused purchase changes nothing.
    // Only a bought or unlocked item goes on to the redraw below.
    switch (rules_.Buy(discountButton)) {
        case ShopBuyResult::NeedCoins:
            ShowLackPanel(ShopCurrency::Coins);
            return;
        case ShopBuyResult::NeedDiamonds:
            ShowLackPanel(ShopCurrency::Diamonds);
            return;
        case ShopBuyResult::Bought:
        case ShopBuyResult::Unlocked:
            break;
        case ShopBuyResult::AlreadyOwned:
        case ShopBuyResult::NotAvailable:
            return;
    }
    shownItem_ = itemId;
    DrawAllCells();
    DrawSelection();
    DrawPreview();
    // The new bike grows in.
    if (view_ && ShopSystem::TabOf(data_.GetItemById(itemId)->itemType) == 0)
        ScaleTo(s_.tweens, view_->owner(), *view_, 1.0f, 0.5f).From(Vec3{0.3f, 0.3f, 1});
}

void ShopPage::OnSkinWatchVideoBtn() {
    // Turned off at once, so a second tap cannot ask for another video before the first one
    // answers.
    SetInteractable(ad_, false);
    // The visit number is captured now and compared in the callback. If the shop was closed
    // meanwhile, the numbers differ and the view is left alone.
    const int visit = currentVisit();
    rules_.WatchAdForItem([this, visit](bool) {
        if (visit != currentVisit()) return;  // the shop has closed: the profile has the view already
        DrawAllCells();
        // Runs whether or not the video counted, because DrawOffer also sets the video button's
        // state again.
        DrawOffer();
    });
}

void ShopPage::OnJumpSignBtn() {
    s_.events.UISignOpenPage.Raise();
}

void ShopPage::OnJumpActivityBtn() {
    if (onOpenActivity) onOpenActivity(shownItem_);
}

void ShopPage::ShowLackPanel(ShopCurrency currency) {
    // Kept for OnShoopWatchBtn, so the video pays out the currency this panel was opened for.
    lackCurrency_ = currency;
    const bool coins = currency == ShopCurrency::Coins;
    SetPlain(lackAmount_, std::string("+").append(std::to_string(rules_.AdReward(currency))));
    SetTerm(lackTitle_, coins ? "NEED MORE COINS" : "NEED MORE DIAMOND");
    for (Widget* icon : {lackIcon_, lackBigIcon_}) {
        SetSprite(icon, coins ? "coin" : "diamond");
        if (icon && icon->image()) icon->image()->color = coins ? kCoin : kDiamond;
    }
    SetInteractable(lackWatch_, !rules_.videoPending() && rules_.AdReady());
    Show(lackMask_, true);
    if (lackPanel_)
        ScaleTo(s_.tweens, lackPanel_->owner(), *lackPanel_, 1.0f, 0.3f)
            .From(Vec3{0, 0, 1})
            .SetEase(Ease::OutBack);
}

void ShopPage::OnCloseBtn() {
    if (!lackPanel_ || !lackMask_ || !lackMask_->activeSelf()) return;
    // The close button rests during the 0.3 second shrink, so a second tap cannot start another
    // one. The mask is hidden and the button enabled again only when the tween completes.
    SetInteractable(lackClose_, false);
    ScaleTo(s_.tweens, lackPanel_->owner(), *lackPanel_, 0.0f, 0.3f).SetEase(Ease::InBack).OnComplete([this] {
        Show(lackMask_, false);
        SetInteractable(lackClose_, true);
    });
}

void ShopPage::OnShoopWatchBtn() {
    SetInteractable(lackWatch_, false);
    const int visit = currentVisit();
    rules_.WatchAdForCurrency(lackCurrency_, [this, visit](bool paid) {
        if (visit != currentVisit()) return;
        if (!paid) {
            // Without a reward the panel stays open, and the player can try again only if another
            // video is ready.
            SetInteractable(lackWatch_, rules_.AdReady());
            return;
        }
        Show(lackMask_, false);
        DrawAllCells();
        DrawOffer();
    });
}

void ShopPage::OnStartGaneBtn() {
    // The page closes first, so OnClose and its onLeave callback have the chance to run before the
    // race starts.
    Close();
    if (onStartRace) onStartRace();
}

void ShopPage::OnShopReturnBtn() {
    if (tutorial_.active()) return;  // the tutorial ends through its guides
    Close();
    // Raised only by the return button; leaving through the start button does not raise it.
    s_.events.UIClicked.Raise(UIClickType::closeShop);
}

// The cell pointers are dropped together with the widgets they point to, and the preview gets an
// empty look. onLeave comes last, when the page's own state is already cleared.
void ShopPage::OnClose() {
    Show(lackMask_, false);
    Show(guideRoot_, false);
    for (ListView& list : lists_)
        if (list.content) list.content->DestroyChildren();
    cells_.clear();
    preview_->Show(ModelPreview::Look{});
    if (onLeave) onLeave();
}

// ---- tutorial ----

void ShopPage::ShowGuide() {
    const ShopTutorial::Step step = tutorial_.step();
    Show(guideRoot_, tutorial_.active());
    // Step numbers start at 1 for the first guide, so index g belongs to step g + 1. A step
    // outside 1 to 3 shows no guide.
    for (int g = 0; g < 3; ++g) Show(guides_[g], static_cast<int>(step) == g + 1);
}

void ShopPage::OnGuideTap() {
    const int riders = rules_.PageCount(1);
    // The rider page the player must reach, counted from 0 and capped by the pages there are: five
    // pages give 2, two give 1 and a single page gives 0, so a short list cannot block the
    // tutorial.
    const int needed = std::min(2, riders - 1);
    if (!tutorial_.Tap(lists_[1].page, needed)) return;
    // The second guide is about paging through the riders, so its start opens the rider tab.
    if (tutorial_.step() == ShopTutorial::Step::Guide2) OnSelectBtnState(1);
    ShowGuide();
}

// ---- paging ----

int ShopPage::currentPage(int tab) const {
    return tab >= 0 && tab < ShopSystem::kTabCount ? lists_[tab].page : 0;
}

// The one place that changes a list's page, so the page number, position, swipe state and dots
// stay in step. The page is set at once, even when the list still has to slide there.
void ShopPage::ScrollTo(int tab, int page, bool animate) {
    if (tab < 0 || tab >= ShopSystem::kTabCount) return;
    ListView& list = lists_[tab];
    // Clamping makes a swipe beyond either end slide back: asking for page 3 of a three-page list
    // gives page 2, the last one.
    list.page = std::clamp(page, 0, rules_.PageCount(tab) - 1);
    const Vec2 at{-kPageWidth * list.page, 0};
    if (list.content) {
        // A running scroll is stopped first, or it would keep pulling the list towards its old
        // target.
        list.scroll.Kill();
        if (animate) {
            list.scroll = MoveTo(s_.tweens, list.content->owner(), *list.content, at, kScrollSeconds);
        } else {
            list.content->rect.anchoredPosition = at;
        }
    }
    // The target counts as settled already, so the next swipe is measured from there and not from
    // where the last one ended.
    list.settledX = at.x;
    list.stillFrames = 0;
    for (size_t d = 0; d < list.dots.size(); ++d)
        if (list.dots[d] && list.dots[d]->image())
            list.dots[d]->image()->color = static_cast<int>(d) == list.page ? kDotOn : kDotOff;
}

// Called every frame for the open tab to turn a free drag into a whole page. It waits until the
// list is off its page and at rest, then moves at most one page or slides back.
void ShopPage::SettleSwipe(int tab) {
    ListView& list = lists_[tab];
    // While a scroll of the page's own is running, its movement must not be taken for a swipe.
    if (!list.content || list.scroll.IsActive()) return;
    const float x = list.content->rect.anchoredPosition.x;
    const float home = -kPageWidth * list.page;
    if (std::fabs(x - home) < 0.5f) {
        list.stillFrames = 0;
        return;
    }
    // The finger has let go once the list stops moving away from its page.
    list.stillFrames = std::fabs(x - list.settledX) < 0.01f ? list.stillFrames + 1 : 0;
    list.settledX = x;
    if (list.stillFrames < kSettleFrames) return;
    int page = list.page;
    // Moving to the next page shifts the content left, to smaller x. Resting 25 units left of home
    // goes one page on, while 15 units is inside the dead zone and returns to the same page.
    if (x < home - kSwipeDeadZone)
        ++page;
    else if (x > home + kSwipeDeadZone)
        --page;
    ScrollTo(tab, page, true);
}

void ShopPage::Update(float dt) {
    time_ += dt;
    preview_->Update(dt);
    if (tab_ >= 0) SettleSwipe(tab_);
    if (tutorial_.active()) {
        const int g = static_cast<int>(tutorial_.step()) - 1;
        const float sway = tutorial_.SwayFrame();
        if (g >= 0 && g < 3 && hands_[g]) hands_[g]->rect.anchoredPosition.x = handStartX_[g] + sway;
    }
    secondTimer_ += dt;
    if (secondTimer_ >= 1.0f) {
        // Dropping the remainder is harmless, since the time left is read from the rules at each
        // tick and the timer only sets how often it is redrawn.
        secondTimer_ = 0;
        if (discount_ && discount_->activeSelf()) {
            DrawDiscountCountdown();
            // The offer ended while shown: the item is offered at its normal price again.
            if (rules_.DiscountSecondsLeft() <= 0) {
                // DrawAllCells refreshes the rules before DrawOffer asks for the offer again, so
                // the order of the two calls matters.
                DrawAllCells();
                DrawOffer();
            }
        }
    }
}

// ---- autoplay ----

bool ShopPage::AutoAnswer(const AutoAnswerPolicy&) {
    if (tutorial_.active()) {
        if (tutorial_.step() == ShopTutorial::Step::Guide2) {
            // The same page target as in OnGuideTap. With a target of 2, two calls turn a page
            // each and the third presses the button.
            const int needed = std::min(2, rules_.PageCount(1) - 1);
            if (lists_[1].page < needed) {
                // The swipe a player would make.
                ScrollTo(1, lists_[1].page + 1, false);
                return true;
            }
            return Press(guideNext_);
        }
        const int g = static_cast<int>(tutorial_.step()) - 1;
        return g >= 0 && g < 3 && Press(guides_[g]);
    }
    if (lackMask_ && lackMask_->activeSelf()) return Press(lackClose_);
    return Press(back_);
}

}  // namespace fr
