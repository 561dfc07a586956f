/*
 * Draws a three-day reward activity, one selected day at a time, from the states the activity
 * rules report. Refresh reads the selected day's state and picks the two-reward or the one-reward
 * view with its tips and countdown; DrawReward then fills each view and stores the reward id that
 * its button hands back to the rules. Events lead back into Refresh, ResetDay or CloseTowards. Tab
 * states are cached: SetTagStates reads them through ResetDay, and Refresh alone redraws the
 * cached ones, so ResetDay must come first on opening. Once closing_ is set, presses and refreshes
 * are ignored until the next OnOpen.
 */
#include "game/activity/TLActivityPage.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/i18n/Localization.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/activity/TimeLimitedActivityManager.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {

using B = EnumTLACtivityButtonState;
using P = EnumTLActivityPageState;

// Tab backgrounds and texts.
const Color kTagNormal{0.23f, 0.29f, 0.54f, 1};
const Color kTagMiss{0.42f, 0.42f, 0.42f, 1};
const Color kTagGot{0.18f, 0.70f, 0.30f, 1};
const Color kTagSelected{1.0f, 0.54f, 0.0f, 1};
const Color kTextMissOrNormal{0.82f, 0.85f, 1.0f, 1};
const Color kTextGotOrSelect{1, 1, 1, 1};
constexpr Vec2 kDefaultSize{161, 103};
// Same width as the default and 20 units taller, which is how the viewed tab stands out.
constexpr Vec2 kSelectedSize{161, 123};
// Button faces and label colours.
const Color kGreen{0.18f, 0.70f, 0.30f, 1};
const Color kYellow{1.0f, 0.76f, 0.10f, 1};
const Color kGrey{0.48f, 0.48f, 0.48f, 1};
const Color kBlue{0.18f, 0.49f, 0.88f, 1};
const Color kTextNormal{1, 1, 1, 1};
const Color kTextGrey{0.81f, 0.81f, 0.81f, 1};
const Color kTextRed{0.91f, 0.23f, 0.23f, 1};

// face points at one of the colour constants above, and DrawReward compares that address with
// &kGrey to choose the label colour. A new grey style must therefore point at kGrey itself, not at
// an equal colour.
struct ButtonStyle {
    const char* term;
    const Color* face;
};

ButtonStyle StyleOf(B state) {
    switch (state) {
        case B::get:
            return {"COLLECT", &kGreen};
        case B::preSelect:
            return {"ORDER", &kBlue};
        case B::select:
            return {"choose", &kGreen};
        case B::miss:
            return {"missed", &kGrey};
        case B::comfirm:
            return {"confirm", &kGreen};
        case B::gotoShop:
            return {"check", &kGreen};
        case B::duplicated:
            return {"duplicatedItem", &kGrey};
    }
    // Reached only by a value outside the listed states; it is drawn like a missed reward.
    return {"missed", &kGrey};
}

// Hours of the span (not padded), then minutes and seconds padded to two digits.
std::string SpanText(double seconds) {
    // Rounded: the refresh lands a frame after the whole second.
    const long long total = seconds > 0 ? std::llround(seconds) : 0;
    // 3725.6 seconds round to 3726 and give "1:02:06". Hours are not wrapped into days, so 90000
    // seconds give "25:00:00", and a span already past gives "0:00:00".
    const auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return std::to_string(total / 3600) + ":" + two(total / 60 % 60) + ":" + two(total % 60);
}

void SetColor(Widget* w, const Color& c) {
    if (w && w->image()) w->image()->color = c;
}

void SetTextColor(Widget* w, const Color& c) {
    if (w && w->text()) w->text()->color = c;
}

}  // namespace

TLActivityPage::TLActivityPage(PageServices services, TimeLimitedActivityManager& rules, GameData& data)
    : Page(services, "TLActivityUI"), rules_(rules), data_(data) {}

// The event handlers capture this page, so they have to be gone before it is.
TLActivityPage::~TLActivityPage() {
    s_.events.RemoveAll(this);
}

void TLActivityPage::OnBuild() {
    panel_ = Need("Panel");
    title_ = Need("Panel/Title");
    close_ = Need("Panel/CloseBtn");
    OnClick("Panel/CloseBtn", [this] { OnCloseBtn(); });
    // Days count from 1 and the arrays from 0. Each handler captures its own day by value, so a
    // tab keeps its number after the loop ends.
    for (int day = 1; day <= 3; ++day) {
        const std::string path = "Panel/Tabs/Tag" + std::to_string(day);
        tags_[day - 1] = Need(path);
        Need(path + "/Label");
        OnClick(path, [this, day] { SelectDay(day); });
    }
    selectTips_ = Need("Panel/selectTipsGO");
    selectTodayRewardTips_ = Need("Panel/selectTodayRewardTipsGO");
    selectedTips_ = Need("Panel/selectedTipsGO");
    allSelectedTips_ = Need("Panel/AllseletedTipsGO");
    coolDownTips_ = Need("Panel/coolDownTips");
    coolDownTip1_ = Need("Panel/coolDownTips/coolDownTip1");
    coolDownTip2_ = Need("Panel/coolDownTips/coolDownTip2");
    double_ = Need("Panel/getRewardDouble");
    single_ = Need("Panel/getRewardSingle");
    // Both parents must be looked up before this point, because a null parent leaves its view
    // unbuilt.
    BuildRewardView(left_, double_, "Left");
    BuildRewardView(right_, double_, "Right");
    BuildRewardView(chosen_, single_, "Reward");
    Listen(s_.events.UIRefreshTLActivityPage, [this] {
        if (shown() && !closing_) Refresh();
    });
    // Returns to the operation day and reads the tab states afresh. The reward views are not
    // redrawn here; that is left to Refresh.
    Listen(s_.events.UIAfterGetRewardTLActivity, [this] {
        if (shown() && !closing_) ResetDay();
    });
    Listen(s_.events.TLActivityConfirmItem, [this] {
        if (shown()) CloseTowards(0);
    });
    // Zero already means "no shop" to CloseTowards, so a request without a valid item is passed as
    // -1 and still opens the shop.
    Listen(s_.events.TLActivityGotoShop, [this](int itemId) {
        if (shown()) CloseTowards(itemId > 0 ? itemId : -1);
    });
}

// Fills a view from a copy of the reward part placed under the parent. When the part cannot be
// loaded the view keeps no root, and AutoAnswer skips it for that reason.
void TLActivityPage::BuildRewardView(RewardView& view, Widget* parent, const char* name) {
    if (!parent) return;
    std::unique_ptr<Widget> part = s_.prefabs.LoadPart("TLActivityReward");
    if (!part) {
        s_.log.Warning("TLActivityUI: the part \"TLActivityReward\" is missing; the reward is not drawn");
        return;
    }
    // Named before the lookups below, whose paths contain this name; it also tells the left copy
    // from the right one under the same parent.
    part->name = name;
    // The parent takes ownership of the part, and the view keeps plain pointers into it.
    view.root = parent->AddChild(std::move(part));
    const std::string base =
        parent->name == "getRewardDouble" ? "Panel/getRewardDouble/" : "Panel/getRewardSingle/";
    const std::string at = base + name;
    view.name = Need(at + "/Name");
    view.diamondGroup = Need(at + "/DiamondGroup");
    view.diamondAmount = Need(at + "/DiamondGroup/Amount");
    view.itemGroup = Need(at + "/ItemGroup");
    view.itemIcon = Need(at + "/ItemGroup/Icon");
    view.button = Need(at + "/Button");
    view.adIcon = Need(at + "/Button/AdIcon");
    view.adTips = Need(at + "/Button/adTips");
    view.buttonTips = Need(at + "/Button/buttonTips");
    // The view is held by reference, so it must be a member that lives as long as the page. Its
    // rewardID is read at the press, which makes one handler serve whichever day was drawn last.
    OnClick(at + "/Button", [this, &view] {
        if (!closing_ && view.rewardID > 0) rules_.PressButton(view.rewardID);
    });
}

void TLActivityPage::OnOpen() {
    closing_ = false;
    visitOwner_.StopAll();
    if (panel_) {
        panel_->rect.localScale = {0, 0, 1};
        ScaleTo(s_.tweens, visitOwner_, *panel_, 1.0f, 0.3f).SetEase(Ease::OutBack);
    }
    if (const TimeLimitedActivityDataEntity* activity = rules_.activity())
        SetLabel(title_, data_.CurrentLanguage == "CN" ? activity->name : activity->nameEng);
    // Must come before Refresh, which draws the day and the tab states set here.
    ResetDay();
    Refresh();
}

void TLActivityPage::OnClose() {
    StopCountdown();
    visitOwner_.StopAll();
}

void TLActivityPage::ResetDay() {
    const int op = rules_.GetCurOperationDay();
    // An operation day outside 1 to 3, as before the start or after the end, shows day 1. The day
    // is set before the tabs are drawn because their size depends on it.
    selectedDays_ = op >= 1 && op <= 3 ? op : 1;
    SetTagStates();
}

void TLActivityPage::SetTagStates() {
    for (int day = 1; day <= 3; ++day) {
        tagStates_[day - 1] = rules_.GetDayState(day);
        DrawTag(day);
    }
}

void TLActivityPage::DrawTag(int day) {
    Widget* tag = tags_[day - 1];
    if (!tag) return;
    Widget* label = tag->Find("Label");
    switch (tagStates_[day - 1]) {
        case TLActivityTagState::got:
            SetTerm(label, "done");
            SetColor(tag, kTagGot);
            SetTextColor(label, kTextGotOrSelect);
            break;
        case TLActivityTagState::miss:
            SetTerm(label, "missed");
            SetColor(tag, kTagMiss);
            SetTextColor(label, kTextMissOrNormal);
            break;
        case TLActivityTagState::isOperationDay:
            // The day number has to be put into the translated pattern, so the finished text is
            // set as a literal and not as a term.
            SetLabel(label, Localization::FormatText(Term("day"), {std::to_string(day)}));
            SetColor(tag, kTagSelected);
            SetTextColor(label, kTextGotOrSelect);
            break;
        case TLActivityTagState::normal:
            SetLabel(label, Localization::FormatText(Term("day"), {std::to_string(day)}));
            SetColor(tag, kTagNormal);
            SetTextColor(label, kTextMissOrNormal);
            break;
    }
    // Size marks the tab being viewed and colour marks its state: the operation day keeps its
    // orange face even while another tab is selected.
    tag->rect.sizeDelta = day == selectedDays_ ? kSelectedSize : kDefaultSize;
}

void TLActivityPage::SelectDay(int day) {
    if (closing_ || day < 1 || day > 3) return;
    // With operation day 2, tabs 1 and 2 answer and tab 3 does not. Day 1 can be viewed even when
    // the operation day is still below 1.
    if (day > rules_.GetCurOperationDay() && day != 1) return;  // later days open as they come
    selectedDays_ = day;
    Refresh();
}

void TLActivityPage::Refresh() {
    for (int day = 1; day <= 3; ++day) DrawTag(day);
    const int day = selectedDays_;
    curPageState_ = rules_.GetDaysState(day);
    if (curPageState_ == P::SingleGet && rules_.IsRewardDuplicateInDaySelected(day)) {
        // The chosen item became the player's elsewhere: both rewards are offered again.
        rules_.ResetSelected(day);
        // Read again after the reset, as the state fetched above still describes the dropped
        // choice.
        curPageState_ = rules_.GetDaysState(day);
    }
    // Cleared before drawing because DrawReward sets it for item rewards. It stays 0 when no item
    // is drawn, and with two items the right one is kept.
    lastDayRewardItemID_ = 0;
    // ShowDouble and ShowSingle begin by hiding the title and tips, so each case calls them first
    // and switches on its own tips afterwards. The countdown runs to the end of the day for
    // rewards that can be taken now, and to the day's start for a choice that is still waiting.
    switch (curPageState_) {
        case P::doubleGet:
            ShowDouble(day);
            Show(title_, true);
            Show(selectTodayRewardTips_, true);
            StartCountdown(true);
            break;
        case P::SingleGet:
            ShowSingle(day);
            StartCountdown(true);
            break;
        case P::preSelect:
            ShowDouble(day);
            Show(selectTips_, true);
            StopCountdown();
            break;
        case P::singleSelect:
            ShowSingle(day);
            StartCountdown(false);
            break;
        case P::miss:
            ShowDouble(day);
            Show(title_, false);
            Show(selectTips_, true);
            StopCountdown();
            break;
        case P::got:
            ShowSingle(day);
            Show(selectedTips_, true);
            StopCountdown();
            break;
        case P::allGot:
            ShowSingle(day);
            Show(allSelectedTips_, true);
            StopCountdown();
            break;
    }
}

void TLActivityPage::HideViews() {
    Show(title_, false);
    Show(selectTips_, false);
    Show(selectTodayRewardTips_, false);
}

void TLActivityPage::ShowDouble(int day) {
    HideViews();
    Show(single_, false);
    Show(double_, true);
    // Reward ids run in pairs by day: day 1 has 1 and 2, day 2 has 3 and 4, day 3 has 5 and 6.
    DrawReward(left_, 2 * day - 1);
    DrawReward(right_, 2 * day);
}

void TLActivityPage::ShowSingle(int day) {
    HideViews();
    Show(selectedTips_, false);
    Show(allSelectedTips_, false);
    Show(double_, false);
    Show(single_, true);
    const TLActivityRewardInfo info = rules_.GetTLActivityRewardInfo(day);
    // Without a chosen reward the day's first one stands in, such as id 5 for day 3.
    DrawReward(chosen_, info.rewardID > 0 ? info.rewardID : 2 * day - 1);
}

void TLActivityPage::DrawReward(RewardView& view, int rewardID) {
    const TLActivityRewardInfo info = rules_.GetTLActivityRewardInfoByID(rewardID);
    // Kept for the button handler and AutoAnswer, which act on the reward last drawn in this view.
    view.rewardID = rewardID;
    if (info.name.empty())
        SetLabel(view.name, "");
    else
        SetTerm(view.name, info.name);
    const bool item = info.rewardType == EnumRewardType::item;
    Show(view.itemGroup, item);
    Show(view.diamondGroup, info.rewardType == EnumRewardType::diamond);
    if (item) {
        lastDayRewardItemID_ = info.rewardArgs;
        // The icon is tinted with the colour of the item's quality; an item missing from the data
        // leaves the earlier tint in place.
        if (const ItemEntity* entity = data_.GetItemById(info.rewardArgs))
            SetColor(view.itemIcon, data_.QualityColors[static_cast<int>(entity->itemQuality)]);
    } else {
        SetLabel(view.diamondAmount, std::to_string(info.rewardArgs));
    }
    const ButtonStyle style = StyleOf(info.buttonState);
    // Videos matter only while the reward can be collected. One video shows just the icon; with
    // three needed and one watched, "1/3" appears as well.
    const bool ads = info.buttonState == B::get && info.MaxLookADTimes > 0;
    Show(view.adIcon, ads);
    Show(view.adTips, ads && info.MaxLookADTimes > 1);
    if (ads && info.MaxLookADTimes > 1) {
        // Several videos: the count watched so far, in red, on the yellow face.
        SetLabel(view.adTips,
                 std::to_string(info.curLookADTimes) + "/" + std::to_string(info.MaxLookADTimes));
        SetTextColor(view.adTips, kTextRed);
    }
    SetTerm(view.buttonTips, style.term);
    SetTextColor(view.buttonTips, style.face == &kGrey ? kTextGrey : kTextNormal);
    // A reward that costs videos turns yellow in place of the green its collect state would give.
    SetColor(view.button, ads ? kYellow : *style.face);
    // While a video is pending, a redraw locks the button; it takes another draw after the video
    // to unlock it.
    SetInteractable(view.button, !rules_.videoPending());
}

void TLActivityPage::StartCountdown(bool toEndOfDay) {
    // Ends an earlier timer so that two never tick together. It also hides the tips, so they are
    // shown after it.
    StopCountdown();
    countdownToEnd_ = toEndOfDay;
    Show(coolDownTips_, true);
    // The first scheduled tick is a second away, so the labels are filled at once and do not show
    // old text until then.
    TickCountdown();
    countdown_ = s_.scheduler.InvokeRepeatingRealtime(visitOwner_, 1.0f, 1.0f, [this] { TickCountdown(); });
}

void TLActivityPage::StopCountdown() {
    s_.scheduler.Cancel(countdown_);
    countdown_ = {};
    Show(coolDownTips_, false);
}

// The two labels swap roles with the mode: caption then time when counting to the day's end, time
// then caption when counting to its start. If the day started at 00:00 and it is 21:30, the end is
// one day after the start and the time reads "2:30:00".
void TLActivityPage::TickCountdown() {
    const DateTime start = rules_.GetCurDayStartDatetime();
    if (countdownToEnd_) {
        SetTerm(coolDownTip1_, "limitedGet");
        SetLabel(coolDownTip2_, SpanText(start.AddDays(1).SecondsSince(rules_.Now())));
    } else {
        SetLabel(coolDownTip1_, SpanText(start.SecondsSince(rules_.Now())));
        SetTerm(coolDownTip2_, "timeTillReward");
    }
}

void TLActivityPage::OnCloseBtn() {
    CloseTowards(0);
}

// Shrinks the page, closes it and then may open the shop. shopItemId 0 means no shop, a positive
// value opens it at that item, and a negative one opens it without an item. Only the first call
// counts, so a later request cannot change where the page leads.
void TLActivityPage::CloseTowards(int shopItemId) {
    if (closing_) return;
    closing_ = true;
    StopCountdown();
    if (panel_) ScaleTo(s_.tweens, visitOwner_, *panel_, 0.0f, kCloseSeconds).SetEase(Ease::InBack);
    const int visit = currentVisit();
    // The delayed call does nothing if another visit has begun. The close is announced first, the
    // page then closes itself if still shown, and the shop is raised last so that it opens after
    // this page has gone.
    s_.scheduler.Invoke(visitOwner_, kCloseSeconds, [this, visit, shopItemId] {
        if (visit != currentVisit()) return;
        s_.events.UIClicked.Raise(UIClickType::closeTLActivity);
        if (shown()) Close();  // nobody routed the close: the page closes itself
        if (shopItemId != 0) s_.events.UIOpenShopPage.Raise(shopItemId > 0 ? shopItemId : 0);
    });
}

bool TLActivityPage::AutoAnswer(const AutoAnswerPolicy& /*policy*/) {
    // Waits while a video is pending, since pressing or closing now would cut across its result.
    if (closing_ || rules_.videoPending()) return false;
    for (RewardView* view : {&left_, &right_, &chosen_}) {
        // Only the views of the current layout are visible, so ids left in the hidden ones from an
        // earlier day are passed over.
        if (!view->root || !view->root->activeInHierarchy() || view->rewardID <= 0) continue;
        const B state = rules_.GetTLActivityRewardInfoByID(view->rewardID).buttonState;
        // Only collecting and ordering are pressed; when no view offers either, or the press is
        // refused, autoplay leaves through the close button.
        if ((state == B::get || state == B::preSelect) && Press(view->button)) return true;
    }
    return Press(close_);
}

// Falls back to the key itself when there is no localisation or it lacks the term, so the label
// never ends up without text for want of an entry.
std::string TLActivityPage::Term(std::string_view term) const {
    Localization* localization = s_.canvas.localization();
    return localization && localization->Has(term) ? localization->Get(term) : std::string(term);
}

void TLActivityPage::SetTerm(Widget* w, std::string_view term) {
    if (w && w->text()) w->text()->term = std::string(term);
}

// Clearing the term matters for labels that alternate, such as coolDownTip1_, which holds a term
// in one countdown mode and a plain time in the other.
void TLActivityPage::SetLabel(Widget* w, std::string_view text) {
    if (!w || !w->text()) return;
    w->text()->term.clear();
    w->text()->text = std::string(text);
}

}  // namespace fr
