/*
 * Draws the quest rows and the quest box from the state of QuestSystem and turns button presses
 * into calls on it. The rows are built once; after that Redraw() refreshes them on opening, once a
 * second, on the quest refresh event and when videos answer. The rules decide and pay, and the
 * page keeps only display state such as a pending video, a prize on show or a close under way. One
 * `videoPending_` flag covers the row, box and refresh videos, so the page starts one at a time.
 */
#include "game/daily/QuestPage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/time/Clock.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/daily/QuestSystem.hpp"
#include "game/daily/RefreshSystem.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/riders/GameConfig.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
constexpr const char* kRowPart = "QuestRow";
constexpr const char* kStripPart = "ProgressStrip";
}  // namespace

QuestPage::QuestPage(PageServices services, QuestSystem& rules, GameData& data, Clock& clock,
                     const GameConfig& config, RewardedVideos& videos)
    : Page(services, "QuestUI"),
      rules_(rules),
      data_(data),
      clock_(clock),
      config_(config),
      videos_(videos) {}

std::string QuestPage::Countdown(double seconds) {
    // Rounding up keeps the clock from reading zero while time is left: 0.2 seconds shows as
    // 0:00:01. 3725.2 seconds becomes 3726, shown as 1:02:06, and a negative value shows as
    // 0:00:00.
    const long total = std::max(0L, static_cast<long>(std::ceil(seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

void QuestPage::OnBuild() {
    panel_ = Need("Panel");
    list_ = Need("Panel/List");
    refreshInfo_ = Need("Panel/RefreshInfo");
    refreshCount_ = Need("Panel/RefreshInfo/Count");
    boxArea_ = Need("Panel/BoxArea");
    box_ = Need("Panel/BoxArea/Box");
    prize_ = Need("Panel/BoxArea/Prize");
    Need("Panel/BoxArea/Prize/Icon");
    Need("Panel/BoxArea/Prize/Amount");
    boxProgress_ = Need("Panel/BoxArea/Progress");
    boxBtn_ = Need("Panel/BoxArea/BoxBtn");
    refreshArea_ = Need("Panel/RefreshArea");
    countdown_ = Need("Panel/RefreshArea/Countdown");
    refreshBtn_ = Need("Panel/RefreshArea/RefreshBtn");
    close_ = Need("Panel/CloseBtn");
    OnClick("Panel/BoxArea/BoxBtn", [this] { OnBoxBtn(); });
    OnClick("Panel/RefreshArea/RefreshBtn", [this] { OnRefreshBtn(); });
    OnClick("Panel/CloseBtn", [this] { OnCloseBtn(); });
    BuildRows();
    Listen(s_.events.UIRefreshQuestPage, [this] {
        // A hidden page can skip the event, since OnOpen() redraws everything.
        if (shown()) Redraw();
    });
}

void QuestPage::BuildRows() {
    if (!list_) return;
    for (int i = 0; i < rules_.slotCount(); ++i) {
        std::unique_ptr<Widget> part = s_.prefabs.LoadPart(kRowPart);
        // A row that fails to load ends the list, so `rows_` may be shorter than the number of
        // slots. Drawing therefore loops over `rows_`, and row() answers null beyond its end.
        if (!part) return;
        part->name = "QuestRow" + std::to_string(i);
        if (Widget* bar = part->Find("Bar")) {
            if (std::unique_ptr<Widget> strip = s_.prefabs.LoadPart(kStripPart)) {
                // Anchors from corner to corner with no extra size make the strip fill the bar,
                // whatever size the bar has.
                strip->rect.anchorMin = {0, 0};
                strip->rect.anchorMax = {1, 1};
                strip->rect.sizeDelta = {0, 0};
                bar->AddChild(std::move(strip));
            }
        }
        // The list owns the row from here on; `rows_` holds plain pointers, so rows must not be
        // removed from the list while the page is in use.
        Widget* row = list_->AddChild(std::move(part));
        if (Widget* claim = row->Find("ClaimBtn"); claim && claim->button())
            claim->button()->onClick = [this, i] { OnClaimBtn(i); };
        if (Widget* video = row->Find("VideoBtn"); video && video->button())
            video->button()->onClick = [this, i] { OnVideoBtn(i); };
        rows_.push_back(row);
    }
}

Widget* QuestPage::row(int index) const {
    return index >= 0 && index < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(index)] : nullptr;
}

void QuestPage::OnOpen() {
    closing_ = false;
    // Video callbacks from an earlier visit return without clearing this flag, so a page closed
    // during a video would otherwise reopen with its video buttons blocked.
    videoPending_ = false;
    showingPrize_ = false;
    autoTriedBox_ = false;
    sinceTick_ = 0;
    Show(refreshInfo_, data_.IsShowADBtn);
    Redraw();
    if (panel_)
        ScaleTo(s_.tweens, owner_, *panel_, 1.0f, kOpenSeconds).From(Vec3{0, 0, 1}).SetEase(Ease::OutBack);
}

void QuestPage::OnClose() {
    closing_ = false;
    showingPrize_ = false;
}

void QuestPage::Update(float dt) {
    // Rows and the countdown follow the clock once a second.
    sinceTick_ += dt;
    if (sinceTick_ < 1.0f) return;
    // The surplus over one second is dropped. That does not make the countdown drift, because
    // DrawBox() works it out from the clock each time.
    sinceTick_ = 0;
    Redraw();
}

void QuestPage::Redraw() {
    SetText(refreshCount_,
            std::to_string(rules_.CurRefreshTimes) + "/" + std::to_string(rules_.dailyRefreshes()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) DrawRow(i);
    DrawBox();
}

void QuestPage::DrawRow(int index) {
    Widget* r = row(index);
    if (!r || index >= rules_.slotCount()) return;
    const QuestObject& q = rules_.QuestList()[static_cast<size_t>(index)];
    const QuestDataEntity* type = q.QuestDataEntity;
    if (type)
        SetText(r->Find("Desc"), data_.CurrentLanguage == "CN" ? type->description : type->descriptionEng);
    SetText(r->Find("Reward/Amount"), std::to_string(type ? type->rewardAmount : q.RewardAmount));
    // The cast avoids integer division: 3 of 4 gives 0.75, and the cover's right anchor moves to
    // three quarters of the bar. A slot with no target draws an empty bar instead of dividing by
    // zero.
    const float fraction =
        q.NeedAmount > 0 ? std::clamp(static_cast<float>(q.CurCompeletAmount) / q.NeedAmount, 0.0f, 1.0f)
                         : 0.0f;
    if (Widget* cover = r->Find("Bar/ProgressStrip/cover")) cover->rect.anchorMax.x = fraction;
    SetText(r->Find("Bar/ProgressStrip/Tips"),
            std::to_string(q.CurCompeletAmount) + "/" + std::to_string(q.NeedAmount));
    Widget* claim = r->Find("ClaimBtn");
    Widget* video = r->Find("VideoBtn");
    // The three marks exclude one another because each belongs to one state. The video button also
    // depends on ads being shown, so an unfinished row may have no mark at all.
    Show(claim, q.CurQuestState == QuestState::canGetReward);
    Show(video, q.CurQuestState == QuestState::process && data_.IsShowADBtn);
    Show(r->Find("Done"), q.CurQuestState == QuestState::waitingRefresh);
    SetInteractable(claim, !closing_);
    SetInteractable(video, !closing_ && !videoPending_);
}

// Chooses between three views. While quests are unclaimed the box shows progress, such as 2/3.
// When all are claimed and the box is unopened, the box button replaces the progress text. Once
// the box is spent, the box area gives way to the countdown and the refresh button.
void QuestPage::DrawBox() {
    if (showingPrize_) return;  // the prize stays up until the wait is over
    const bool all = rules_.IsAllQuestCompleted();
    const bool boxShown = !all || rules_.CanGetBoxReward;
    Show(boxArea_, boxShown);
    Show(refreshArea_, !boxShown);
    if (box_) box_->alpha = 1.0f;
    Show(prize_, false);
    Show(boxProgress_, !all);
    SetText(boxProgress_,
            std::to_string(rules_.CurCompletedQuestAmount) + "/" + std::to_string(rules_.slotCount()));
    Show(boxBtn_, all && rules_.CanGetBoxReward && data_.IsShowADBtn);
    SetInteractable(boxBtn_, !videoPending_);
    if (!boxShown) {
        const DateTime now = clock_.Now();
        // The wait runs to the start of the next game day, which is one day after the start of the
        // current one, and not simply to midnight.
        SetText(countdown_, Countdown(RefreshSystem::GameDayStart(now).AddDays(1).SecondsSince(now)));
        Show(refreshBtn_, rules_.CanRefreshByAD() && data_.IsShowADBtn);
        SetInteractable(refreshBtn_, !videoPending_);
    }
}

void QuestPage::OnClaimBtn(int index) {
    if (closing_) return;
    rules_.GetReward(index);
    // A successful claim already redraws the page through the refresh event; this call also brings
    // the row up to date when the rules refused and raised nothing.
    DrawRow(index);
}

void QuestPage::OnVideoBtn(int index) {
    if (closing_ || videoPending_) return;
    // Set before the rules are called, because a refused request calls back at once, and that
    // callback has to be the one to clear the flag.
    videoPending_ = true;
    DrawRow(index);
    const int visit = currentVisit();
    rules_.GetRewardByLookAD(index, [this, visit](int) {
        if (visit != currentVisit()) return;
        videoPending_ = false;
        if (shown()) Redraw();
    });
}

void QuestPage::OnBoxBtn() {
    if (closing_ || videoPending_ || !rules_.CanOpenBox()) return;
    videoPending_ = true;
    // The redraw each second may show the button again during the video, but DrawBox() keeps it
    // disabled while `videoPending_` is set.
    Show(boxBtn_, false);
    const int visit = currentVisit();
    rules_.GetBoxRewardByLookAD([this, visit](std::optional<QuestSystem::BoxPrize> prize) {
        if (visit != currentVisit()) return;  // paid by the rules; this showing has gone
        videoPending_ = false;
        if (prize && shown()) {
            // ShowPrize() takes the place of Redraw() here, as a redraw would move on to the
            // countdown without showing the prize.
            ShowPrize(*prize);
        } else if (shown()) {
            Redraw();
        }
    });
}

void QuestPage::ShowPrize(const QuestSystem::BoxPrize& prize) {
    // While this is set DrawBox() returns early, so neither the redraw each second nor the refresh
    // event hides the prize.
    showingPrize_ = true;
    Show(prize_, true);
    if (box_) box_->alpha = 0.0f;
    Widget* icon = prize_ ? prize_->Find("Icon") : nullptr;
    Widget* amount = prize_ ? prize_->Find("Amount") : nullptr;
    // What was paid: an owned item's substitute shows as the coins or diamonds it became.
    if (prize.paidType == EnumRewardType::item) {
        // For an item prize `paidAmount` holds the item's id, not a quantity.
        SetSprite(icon, data_.BikeRiderIconPath(prize.paidAmount));
        const ItemEntity* item = data_.GetItemById(prize.paidAmount);
        if (Widget* a = amount; a && a->text() && item) a->text()->term = item->itemName;
    } else {
        SetSprite(icon, prize.paidType == EnumRewardType::gold ? GameData::GoldIconPath()
                                                               : GameData::DiamondIconPath());
        // An item prize shown earlier leaves its name in `term`; it is cleared before the amount
        // is written to the same text.
        if (amount && amount->text()) amount->text()->term.clear();
        SetText(amount, "+" + std::to_string(prize.paidAmount));
    }
    const int visit = currentVisit();
    s_.scheduler.Invoke(owner_, std::max(0.0f, config_.questBoxOpenWait), [this, visit] {
        // A page reopened during the wait has already reset the flag in OnOpen(), so the old timer
        // must leave the new showing alone.
        if (visit != currentVisit()) return;
        showingPrize_ = false;
        Redraw();
    });
}

void QuestPage::OnRefreshBtn() {
    if (closing_ || videoPending_ || !rules_.CanRefreshByAD()) return;
    videoPending_ = true;
    const int visit = currentVisit();
    rules_.RefreshByAD([this, visit](bool) {
        if (visit != currentVisit()) return;
        videoPending_ = false;
        if (shown()) Redraw();
    });
}

void QuestPage::OnCloseBtn() {
    if (closing_) return;
    BeginClose();
}

void QuestPage::BeginClose() {
    closing_ = true;
    if (panel_) ScaleTo(s_.tweens, owner_, *panel_, 0.0f, kCloseSeconds).SetEase(Ease::InBack);
    const int visit = currentVisit();
    s_.scheduler.Invoke(owner_, kCloseSeconds, [this, visit] {
        // The page-closed event goes out before the click that takes the page off the stack, so
        // its listeners run first.
        if (visit != currentVisit()) return;
        s_.events.UIDailyQuestPageClosed.Raise();
        s_.events.UIClicked.Raise(UIClickType::closeQuest);
    });
}

bool QuestPage::AutoAnswer(const AutoAnswerPolicy&) {
    if (closing_ || videoPending_) return false;
    // Finished quests are claimed first, one per call. Then the box video is tried once per
    // opening, and the page is closed when nothing else is left and no prize is on show.
    for (Widget* r : rows_)
        if (Widget* claim = r->Find("ClaimBtn"); Ready(claim)) return Press(claim);
    if (!autoTriedBox_ && videos_.Ready() && Ready(boxBtn_)) {
        autoTriedBox_ = true;
        return Press(boxBtn_);
    }
    if (showingPrize_) return false;  // a player looks at the prize first
    return Press(close_);
}

}  // namespace fr
