/*
 * Draws the sign-in calendar and turns its buttons into calls on the rules object, which decides
 * what is paid. Widgets are looked up once when the page is built, and each opening resets the
 * visit's flags and redraws from the rules. Both sign paths end in the same reward call, the
 * double one only after a completed video. The closing and pending-video flags block input in
 * between, and delayed callbacks compare visit numbers so an old one cannot disturb a newer visit.
 */
#include "game/daily/SignPage.hpp"

#include <string>

#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/daily/SignSystem.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
constexpr const char* kPlacement = "sign";
constexpr const char* kCellPart = "SignCell";

// Basic leaves the switch for the final return, so a value outside the three cases also gets
// "basic".
const char* QualityTerm(itemQuality q) {
    switch (q) {
        case itemQuality::rare:
            return "rare";
        case itemQuality::epic:
            return "epic";
        case itemQuality::basic:
            break;
    }
    return "basic";
}
}  // namespace

SignPage::SignPage(PageServices services, SignSystem& rules, GameData& data, FEventSDK& analytics,
                   RewardedVideos& videos)
    : Page(services, "SignUI"), rules_(rules), data_(data), analytics_(analytics), videos_(videos) {}

void SignPage::OnBuild() {
    panel_ = Need("Panel");
    sign_ = Need("Panel/Buttons/SignBtn");
    double_ = Need("Panel/Buttons/DoubleBtn");
    close_ = Need("Panel/CloseBtn");
    hint_ = Need("Panel/Hint");
    hintTime_ = Need("Panel/HintTime");
    Widget* days = Need("Panel/Days");
    Widget* seventh = Need("Panel/Day7");
    for (int day = 1; day <= 7; ++day) {
        Widget* box = day < 7 ? days : seventh;
        std::unique_ptr<Widget> part = s_.prefabs.LoadPart(kCellPart);
        // A missing box or prefab leaves this day's entry null, and DrawCell then skips it.
        if (!box || !part) continue;
        part->name = "Day" + std::to_string(day);
        if (day == 7) part->rect.localScale = {kDaySevenScale, kDaySevenScale, 1};
        // Day 3 lands at index 2. The widget tree takes ownership; the array keeps only a plain
        // pointer.
        cells_[static_cast<size_t>(day - 1)] = box->AddChild(std::move(part));
    }
    OnClick("Panel/Buttons/SignBtn", [this] { OnSignBtn(); });
    OnClick("Panel/Buttons/DoubleBtn", [this] { OnDoubleBtn(); });
    OnClick("Panel/CloseBtn", [this] { OnCloseBtn(); });
    // The day may turn while the page is up.
    Listen(s_.events.DailyRefresh, [this] {
        // A hidden page can skip this, since OnOpen redraws everything.
        if (shown()) Refresh();
    });
    Listen(s_.events.SignDialyRefresh, [this] {
        if (shown()) Refresh();
    });
}

void SignPage::OnOpen() {
    closing_ = false;
    // Needed on reopening: a video begun in an earlier visit no longer clears this flag, so the
    // buttons would stay disabled.
    videoPending_ = false;
    answered_ = false;
    rules_.OnPageOpened();
    Refresh();
    // Closing leaves the panel at scale zero, so each opening must grow it back.
    if (panel_)
        ScaleTo(s_.tweens, owner_, *panel_, 1.0f, kOpenSeconds).From(Vec3{0, 0, 1}).SetEase(Ease::OutBack);
}

void SignPage::OnClose() {
    closing_ = false;
}

void SignPage::Refresh() {
    const bool can = rules_.IsCanSign();
    Show(hint_, !can);
    Show(hintTime_, !can);
    Show(sign_, can);
    Show(double_, can && data_.IsShowADBtn && rules_.CanDouble());
    // While a video is pending the buttons stay visible but take no input.
    SetInteractable(sign_, !videoPending_);
    SetInteractable(double_, !videoPending_);
    for (int day = 1; day <= 7; ++day) DrawCell(day);
}

void SignPage::DrawCell(int day) {
    Widget* c = cell(day);
    if (!c) return;
    if (Widget* label = c->Find("Day"); label && label->text())
        label->text()->term = "day" + std::to_string(day);
    const SignDataEntity* row = rules_.RowOfDay(day);
    const bool item = row && row->isItem;
    Show(c->Find("Item"), item);
    // The item flag wins when both are set, and a day without a row shows neither picture.
    Show(c->Find("Diamond"), row && !item && row->isDiamond);
    if (item) {
        const ItemEntity* entity = data_.GetItemById(row->itemID);
        SetSprite(c->Find("Item/Icon"), data_.BikeRiderIconPath(row->itemID));
        Widget* quality = c->Find("Item/Quality");
        // An item id with no record leaves the quality colour and label as they were.
        if (quality && quality->image() && entity) {
            quality->image()->color = entity->itemQuality == itemQuality::epic   ? data_.ColorTypeEpic
                                      : entity->itemQuality == itemQuality::rare ? data_.ColorTypeRare
                                                                                 : data_.ColorTypeNormal;
        }
        Widget* qualityLabel = c->Find("Item/Quality/Label");
        if (qualityLabel && qualityLabel->text() && entity)
            qualityLabel->text()->term = QualityTerm(entity->itemQuality);
    } else if (row) {
        SetText(c->Find("Diamond/Amount"), std::to_string(row->diamondAmount));
    }
    const SignObjectState state = rules_.GetSignObjectState(day);
    if (Widget* bg = c->Find("Bg"); bg && bg->image())
        bg->image()->color = state == SignObjectState::signed_ ? data_.ColorHighGery : data_.ColorLowGery;
    if (Widget* tips = c->Find("tips"); tips && tips->image()) tips->image()->color = data_.ColorHighGery;
    Show(c->Find("tips"), state == SignObjectState::canSign);
    Show(c->Find("flag"), state == SignObjectState::signed_);
}

void SignPage::OnSignBtn() {
    if (closing_ || videoPending_) return;
    analytics_.LogClickEvent(analytics::button::sign);
    // The argument is 1 for a plain sign-in and 2 after a video.
    rules_.SignReward(1);
    Refresh();
}

void SignPage::OnDoubleBtn() {
    if (closing_ || videoPending_ || !rules_.CanDouble()) return;
    analytics_.LogADEvent(analytics::adType::signReward);
    videos_.sdk().adClick(kPlacement);
    s_.events.UISignDoubleReward.Raise();
    // Set before Play: if the answer came back at once, setting it afterwards would leave the
    // buttons locked.
    videoPending_ = true;
    Refresh();
    const int visit = currentVisit();
    videos_.Play(kPlacement, [this, visit](bool completed) {
        // If the page was reopened meanwhile, the flag belongs to the new visit and must not be
        // cleared here.
        const bool samePage = visit == currentVisit();
        if (samePage) videoPending_ = false;
        if (completed) {
            // The rules pay only while a sign-in is allowed: a late answer after the player signed
            // in some other way pays nothing.
            rules_.SignReward(2);
            analytics_.LogADCompletedEvent(analytics::adType::signReward);
            videos_.sdk().adComplete(kPlacement);
        }
        if (samePage && shown()) Refresh();
    });
}

void SignPage::OnCloseBtn() {
    if (closing_) return;
    BeginClose();
}

void SignPage::BeginClose() {
    closing_ = true;
    if (panel_) ScaleTo(s_.tweens, owner_, *panel_, 0.0f, kCloseSeconds).SetEase(Ease::InBack);
    const int visit = currentVisit();
    s_.scheduler.Invoke(owner_, kCloseSeconds, [this, visit] {
        if (visit != currentVisit()) return;
        s_.events.UISignClosePage.Raise();
    });
}

// Signs at most once per visit, then presses close on a later call; if signing is not ready it
// closes straight away. It never picks the double button.
bool SignPage::AutoAnswer(const AutoAnswerPolicy&) {
    if (closing_ || videoPending_) return false;
    if (!answered_ && Ready(sign_)) {
        answered_ = true;
        return Press(sign_);
    }
    return Press(close_);
}

}  // namespace fr
