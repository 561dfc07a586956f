/*
 * Runs a page with two views, picked by isReceive_ each time it opens: the timed offer, or the
 * other piece of the suit. OnBuild caches the widgets, OnOpen fills them from SkinDiscount and
 * GameData, and in the offer view a one-second repeating call redraws the countdown and closes the
 * page once the window is over. The player leaves through GoToShop or CloseAnimated, and both set
 * closing_ so that later ticks and presses do nothing. Delayed callbacks remember the visit they
 * were started in and drop out when currentVisit() no longer matches.
 */
#include "game/shop/SkinDiscountPage.hpp"

#include <string>

#include "engine/i18n/Localization.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "game/shop/ItemShowcase.hpp"
#include "game/shop/SkinDiscount.hpp"
#include "game/shop/SuitRules.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

SkinDiscountPage::SkinDiscountPage(PageServices services, SkinDiscount& discount, GameData& data,
                                   FEventSDK& analytics, RewardedVideos& videos, PageRoutes& routes,
                                   Resources& resources)
    : Page(services, kName),
      discount_(discount),
      data_(data),
      analytics_(analytics),
      videos_(videos),
      routes_(routes),
      showcase_(std::make_unique<ItemShowcase>(resources, data)) {}

// Defined here because the header only forward-declares ItemShowcase, and unique_ptr needs the
// complete type to delete it.
SkinDiscountPage::~SkinDiscountPage() = default;

void SkinDiscountPage::OnBuild() {
    panel_ = Need("Panel");
    next_ = Need("Panel/NextPage");
    activity_ = Need("Panel/ActivityPage");
    rate_ = Need("Panel/ActivityPage/DesenoDiscount/DiscountRateText");
    price_ = Need("Panel/ActivityPage/ShoopBuyBtn/PriceText");
    dPrice_ = Need("Panel/ActivityPage/ShoopBuyBtn/DPriceText");
    gift_ = Need("Panel/ActivityPage/WatchGetBtn");
    giftText_ = Need("Panel/ActivityPage/WatchGetBtn/PriceText");
    giftTaken_ = Need("Panel/ActivityPage/WatchGetEdBtn");
    countdown_ = Need("Panel/ActivityPage/DesenoText");
    suitText_ = Need("Panel/NextPage/SuitText");
    close_ = Need("Panel/CloseBtn");
    label_.name = Need("Panel/SkinNameText");
    label_.quality = Need("Panel/SkinNameText/Quality");
    label_.qualityText = Need("Panel/SkinNameText/Quality/QualityText");
    showcase_->Attach(Need("Panel/ShowModle/Preview"));
    for (const char* path : {"Panel/ActivityPage/ShoopBuyBtn", "Panel/NextPage/GotoShopBtn",
                             "Panel/ActivityPage/WatchGetBtn", "Panel/CloseBtn"}) {
        // Keeps what follows the last slash: "Panel/NextPage/GotoShopBtn" gives "GotoShopBtn", the
        // spelling OnClickBtn compares with. The lambda may hold the string_view because it points
        // into a string literal, which lives as long as the program.
        const std::string_view name = std::string_view(path).substr(std::string_view(path).rfind('/') + 1);
        OnClick(path, [this, name] { OnClickBtn(name); });
    }
}

void SkinDiscountPage::OnOpen() {
    closing_ = false;
    videoPending_ = false;
    // CloseAnimated shrinks the panel to 0, so a reopened page must get its full scale back before
    // the opening tween runs.
    if (panel_) panel_->rect.localScale = {1, 1, 1};
    const int shownId = isReceive_ ? discount_.followUpItemId() : discount_.offerItemId();
    const ItemEntity* item = data_.GetItemById(shownId);
    if (item) label_.Show(*item, data_);
    showcase_->Show(item);
    if (isReceive_) {
        ShowFollowUp();
    } else {
        ShowOffer();
    }
    if (panel_) {
        ScaleTo(s_.tweens, panel_->owner(), *panel_, 1.0f, 0.3f).From(Vec3{0, 0, 1}).SetEase(Ease::OutBack);
    }
}

void SkinDiscountPage::ShowFollowUp() {
    Show(next_, true);
    Show(activity_, false);
    // A temporary SuitRules is enough: it holds only a reference to the profile, and the View it
    // returns owns its strings. The call also recomputes the profile's suit factors.
    const std::optional<SuitRules::View> suit =
        SuitRules(data_).OnShopSelectChange(discount_.followUpItemId());
    Show(suitText_, suit.has_value());
    if (!suit) return;
    const Localization* words = s_.canvas.localization();
    // Without a localization the term itself is shown.
    auto word = [words](const std::string& term) { return words ? words->Get(term) : term; };
    std::string text = word(suit->title) + " " + suit->amount;
    // One line per bonus under the title. With one piece worn and a 10% N2OTime bonus, the
    // untranslated text is the title and "(1/2)", then "N2OTime +10%" on the next line.
    for (const SuitRules::Bonus& b : suit->bonuses) text += "\n" + word(b.term) + " " + b.value;
    SetText(suitText_, text);
}

void SkinDiscountPage::ShowOffer() {
    analytics_.LogEvent(analytics::event::SkinDiscountOpen);
    Show(next_, false);
    Show(activity_, true);
    const int id = discount_.offerItemId();
    SetText(rate_, discount_.RateText());
    SetText(price_, std::to_string(discount_.FullPrice(id)));
    // When there is no discount price the full price stands in, so both labels show the same
    // number.
    SetText(dPrice_, std::to_string(discount_.DiscountPrice(id).value_or(discount_.FullPrice(id))));
    SetText(giftText_, "+" + std::to_string(discount_.GiftAmount()));
    ShowGiftButtons();
    // The repeating call first fires after a second, so this fills the countdown at once.
    Tick();
    const int visit = currentVisit();
    s_.scheduler.InvokeRepeating(root().owner(), 1.0f, 1.0f, [this, visit] {
        if (visit == currentVisit()) Tick();
    });
}

void SkinDiscountPage::ShowGiftButtons() {
    const bool taken = data_.TodayIsGetGift != 0;
    Show(gift_, !taken);
    Show(giftTaken_, taken);
    // A running video also blocks the button, so redrawing it cannot invite a second play.
    SetInteractable(gift_, !taken && !videoPending_);
}

void SkinDiscountPage::Tick() {
    // Ticks can still arrive during the 0.3 s shrink.
    if (closing_) return;
    if (!discount_.IsOpen()) {
        // The window has closed under the page: it goes.
        CloseAnimated();
        return;
    }
    const Localization* words = s_.canvas.localization();
    SetText(countdown_, (words ? words->Get("discount") : std::string("discount")) + "（" +
                            SkinDiscount::CountdownText(discount_.SecondsLeft()) + "）");
}

void SkinDiscountPage::Update(float dt) {
    if (shown()) showcase_->Update(dt);
}

void SkinDiscountPage::OnClose() {
    // A video answer from an ended visit returns before it resets this flag, so closing does it.
    videoPending_ = false;
    showcase_->Show(nullptr);
    root().owner().StopAll();
    // Comes last, when the page has already dropped its models and stopped its owner's work.
    if (onClosed) onClosed();
}

void SkinDiscountPage::OnClickBtn(std::string_view button) {
    if (closing_) return;
    if (button == "ShoopBuyBtn") {
        analytics_.LogEvent(analytics::event::SkinDiscountXjrToShop);
        GoToShop(discount_.offerItemId());
    } else if (button == "GotoShopBtn") {
        analytics_.LogEvent(analytics::event::SkinDiscountXjcToShop);
        GoToShop(discount_.followUpItemId());
    } else if (button == "WatchGetBtn") {
        WatchForGift();
    } else if (button == "CloseBtn") {
        CloseAnimated();
    }
}

// Leaves without the shrink animation. The page is closed before the shop is asked to open, and
// closing_ is set first so that nothing else acts on the page meanwhile.
void SkinDiscountPage::GoToShop(int itemId) {
    closing_ = true;
    Close();
    routes_.OpenShopPage(itemId);
}

void SkinDiscountPage::WatchForGift() {
    // OnClickBtn is public, so the disabled button alone is not enough to keep a second video from
    // starting.
    if (videoPending_ || !discount_.GiftAvailable()) return;
    analytics_.LogADEvent(analytics::adType::dicountADdiamond);
    SDKTool& sdk = videos_.sdk();
    sdk.adClick("activity");
    // Set before Play, so that an answer delivered inside that call would still clear it
    // afterwards and not be overwritten.
    videoPending_ = true;
    SetInteractable(gift_, false);
    const int visit = currentVisit();
    videos_.Play("activity", [this, visit](bool completed) {
        if (visit != currentVisit()) return;  // the page has gone: nothing is paid
        videoPending_ = false;
        // PayGift is tried only after a completed video, and the completion events are sent only
        // when it reports success.
        if (completed && discount_.PayGift()) {
            videos_.sdk().adComplete("activity");
            analytics_.LogADCompletedEvent(analytics::adType::dicountADdiamond);
        }
        // Also reached after an aborted video: the gift is then still untaken, and the button
        // becomes pressable again.
        ShowGiftButtons();
    });
}

void SkinDiscountPage::CloseAnimated() {
    if (closing_) return;
    closing_ = true;
    if (!panel_) {
        Close();
        return;
    }
    const int visit = currentVisit();
    // The tween and the scheduled Close share kCloseSeconds, so the page goes when the panel has
    // shrunk. Changing one duration alone would cut the animation or leave an invisible page open.
    ScaleTo(s_.tweens, panel_->owner(), *panel_, 0.0f, kCloseSeconds).SetEase(Ease::InBack);
    s_.scheduler.Invoke(root().owner(), kCloseSeconds, [this, visit] {
        if (visit == currentVisit()) Close();
    });
}

bool SkinDiscountPage::AutoAnswer(const AutoAnswerPolicy&) {
    // Autoplay leaves by the close button, so it neither visits the shop nor starts a gift video.
    return Press(close_);
}

}  // namespace fr
