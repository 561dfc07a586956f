/*
 * Draws the offers' rows and sees to it that the list is closed before a chosen offer opens. Rows
 * come from SetList, or from rowsSource when the page is opened without it. A go button raises
 * GotoActivity, the page's own listener answers it, and CloseThen shrinks the panel, closes the
 * page and then runs the row's callback. Delayed steps remember the visit they began in and do
 * nothing in a later one.
 */
#include "game/activity/ActivityListPage.hpp"

#include "engine/core/Log.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {

// Title and text colours of the rows, by row index mod 3.
struct RowColors {
    Color title;
    Color text;
};
const RowColors kRowColors[3] = {
    {{1.0f, 0.88f, 0.30f, 1}, {1, 1, 1, 1}},
    {{0.50f, 0.90f, 1.0f, 1}, {0.90f, 0.95f, 1, 1}},
    {{1.0f, 0.60f, 0.75f, 1}, {1, 0.93f, 0.96f, 1}},
};

void SetLabel(Widget* w, const std::string& text, const Color& color) {
    if (!w || !w->text()) return;
    w->text()->term.clear();
    w->text()->text = text;
    w->text()->color = color;
}

}  // namespace

ActivityListPage::ActivityListPage(PageServices services, GameData& data, FEventSDK& analytics)
    : Page(services, "ActivityListUI"), data_(data), analytics_(analytics) {}

ActivityListPage::~ActivityListPage() {
    s_.events.RemoveAll(this);
}

void ActivityListPage::OnBuild() {
    panel_ = Need("Panel");
    content_ = Need("Panel/List/Content");
    close_ = Need("Panel/CloseBtn");
    OnClick("Panel/CloseBtn", [this] { OnClickClose(); });
    // The event reaches this listener even while the page is hidden, when it must not react.
    Listen(s_.events.GotoActivity, [this](const ActivityShowInfo& row) {
        if (shown()) OnGotoActivity(row);
    });
}

void ActivityListPage::SetList(std::vector<ActivityShowInfo> rows) {
    rows_ = std::move(rows);
    listGiven_ = true;
    if (built() && shown()) DrawRows();
}

void ActivityListPage::OnOpen() {
    closing_ = false;
    visitOwner_.StopAll();
    if (panel_) {
        panel_->rect.localScale = {0, 0, 1};
        ScaleTo(s_.tweens, visitOwner_, *panel_, 1.0f, 0.3f).SetEase(Ease::OutBack);
    }
    // The flag, not the row count, decides here: an empty list given by SetList stays empty
    // instead of being fetched again.
    if (!listGiven_ && rowsSource) {
        rows_ = rowsSource();
        if (rows_.size() == 1) {
            // A list of one is no list: its offer opens instead, as soon as this opening is done.
            analytics_.LogClickEvent(analytics::button::mainpageActivityBtn);
            const int visit = currentVisit();
            s_.scheduler.Invoke(visitOwner_, 0.0f, [this, visit] {
                if (visit != currentVisit() || rows_.size() != 1) return;
                // Copied out before Close, so the offer can still be opened if closing changes
                // rows_.
                const std::function<void()> open = rows_.front().callback;
                s_.events.UIClicked.Raise(UIClickType::closeActivityList);
                if (shown()) Close();
                if (open) open();
            });
        }
    }
    // Used up by this opening; the next one without SetList asks rowsSource again.
    listGiven_ = false;
    DrawRows();
}

void ActivityListPage::OnClose() {
    visitOwner_.StopAll();
}

void ActivityListPage::DrawRows() {
    if (!content_) return;
    content_->DestroyChildren();
    // Three rows give a content height of 3 * 144 = 432.
    content_->rect.sizeDelta = {kContentWidth, kRowHeight * static_cast<float>(rows_.size())};
    // Any language but CN shows the English texts.
    const bool cn = data_.CurrentLanguage == "CN";
    for (size_t i = 0; i < rows_.size(); ++i) {
        std::unique_ptr<Widget> row = s_.prefabs.LoadPart("ActivityRow");
        if (!row) {
            s_.log.Warning("ActivityListUI: the part \"ActivityRow\" is missing; no rows drawn");
            return;
        }
        row->name = "Row" + std::to_string(i);
        row->rect.sizeDelta = {kContentWidth, kRowHeight};
        const ActivityShowInfo& info = rows_[i];
        const RowColors& colors = kRowColors[i % 3];
        SetLabel(row->Find("Title"), cn ? info.Title : info.TitleEng, colors.title);
        SetLabel(row->Find("Description"), cn ? info.Description : info.DescriptionEng, colors.text);
        Show(row->Find("RedPoint"), info.IsNeedShowRedPoint);
        if (Widget* go = row->Find("GoBtn")) {
            // The button keeps an index, and rows_ may have been replaced by a shorter list before
            // the press, hence the range check.
            go->AddButton().onClick = [this, i] {
                if (i < rows_.size()) s_.events.GotoActivity.Raise(rows_[i]);
            };
        }
        content_->AddChild(std::move(row));
    }
}

void ActivityListPage::CloseThen(std::function<void()> then) {
    // A second tap during the closing animation is ignored; OnOpen clears the flag.
    if (closing_) return;
    closing_ = true;
    if (panel_) ScaleTo(s_.tweens, visitOwner_, *panel_, 0.0f, kCloseSeconds).SetEase(Ease::InBack);
    const int visit = currentVisit();
    // The delay equals the shrink time, so the page closes as the animation ends.
    s_.scheduler.Invoke(visitOwner_, kCloseSeconds, [this, visit, then = std::move(then)] {
        if (visit != currentVisit()) return;
        s_.events.UIClicked.Raise(UIClickType::closeActivityList);
        // The event's listeners run first and may have closed the page already.
        if (shown()) Close();
        if (then) then();
    });
}

void ActivityListPage::OnGotoActivity(const ActivityShowInfo& row) {
    analytics_.LogClickEvent(analytics::button::enterTheActivity);
    CloseThen(row.callback);
}

void ActivityListPage::OnClickClose() {
    analytics_.LogClickEvent(analytics::button::closeMainpageActivityBtn);
    CloseThen(nullptr);
}

// Takes the first row's offer, or presses the close button when there is no row or its button
// can't be pressed; false while a close is running.
bool ActivityListPage::AutoAnswer(const AutoAnswerPolicy& /*policy*/) {
    if (closing_) return false;
    if (content_ && content_->childCount() > 0) {
        if (Widget* go = content_->GetChild(0)->Find("GoBtn"); go && Press(go)) return true;
    }
    return Press(close_);
}

}  // namespace fr
