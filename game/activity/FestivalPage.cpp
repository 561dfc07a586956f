/*
 * Shows one festival entry at a time and turns its buttons into calls on the festival rules.
 * OnOpen picks the entry and keeps only its id; later steps look the row up again through entry()
 * and stop when it is null. Draw fills the widgets and chooses the ad or the redirect side, while
 * Update watches the picture for a failed load. A watched video runs through ReceiveAward, which
 * redraws, moves to the next open entry or closes. closing_ and videoPending_ keep a second press
 * from starting anything while a close or a video is under way.
 */
#include "game/activity/FestivalPage.hpp"

#include "engine/core/Log.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/activity/FestivalActivity.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
constexpr const char* kPlacement = "activity";

// The term is emptied too, so a localisation key set earlier does not stay beside the literal
// text.
void SetLabel(Widget* w, const std::string& text) {
    if (!w || !w->text()) return;
    w->text()->term.clear();
    w->text()->text = text;
}
}  // namespace

FestivalPage::FestivalPage(PageServices services, FestivalActivity& rules, GameData& data,
                           FEventSDK& analytics, RewardedVideos& videos, ImageCache& images)
    : Page(services, kName),
      rules_(rules),
      data_(data),
      analytics_(analytics),
      videos_(videos),
      images_(images) {}

void FestivalPage::OnBuild() {
    panel_ = Need("Panel");
    picture_ = Need("Panel/Image");
    title_ = Need("Panel/Title");
    document_ = Need("Panel/Document");
    adBtn_ = Need("Panel/AdGetBtn");
    counter_ = Need("Panel/AdGetBtn/Counter");
    goBtn_ = Need("Panel/GoToGetBtn");
    toggle_ = Need("Panel/NoAutoShowToggle");
    close_ = Need("Panel/CloseBtn");
    OnClick("Panel/Image", [this] { OnPictureTap(); });
    OnClick("Panel/AdGetBtn", [this] { AdGetBtn(); });
    OnClick("Panel/GoToGetBtn", [this] { GoToGetBtn(); });
    OnClick("Panel/CloseBtn", [this] { OnCloseBtn(); });
    if (toggle_ && toggle_->toggle())
        toggle_->toggle()->onValueChanged = [this](bool on) { NoAutoShowBtn(on); };
}

const FestivaIActivityEntity* FestivalPage::entry() const {
    return rules_.Entry(entryId_);
}

// Also called straight from ReceiveAward to move to the next entry, so whatever belongs to one
// entry's showing has to be reset here.
void FestivalPage::OnOpen() {
    closing_ = false;
    videoPending_ = false;
    openFor_ = 0;
    visitOwner_.StopAll();
    entryId_ = prepared_;
    prepared_ = 0;
    // The prepared id serves one opening only. When it finds no row, the first open entry is
    // taken, and id 0 stands for none.
    if (!entry()) {
        const FestivaIActivityEntity* current = rules_.GetCurrentFestivaIActivity();
        entryId_ = current ? current->activityId : 0;
    }
    if (panel_) {
        panel_->rect.localScale = {0, 0, 1};
        ScaleTo(s_.tweens, visitOwner_, *panel_, 1.0f, 0.3f).SetEase(Ease::OutBack);
    }
    Draw();
}

void FestivalPage::OnClose() {
    visitOwner_.StopAll();
}

void FestivalPage::Draw() {
    const FestivaIActivityEntity* fa = entry();
    if (!fa) {
        s_.log.Info("festival: no entry to show");
        Show(adBtn_, false);
        Show(goBtn_, false);
        return;
    }
    const bool cn = data_.CurrentLanguage == "CN";
    SetLabel(title_, cn ? fa->activityTitle : fa->activityTitleEng);
    SetLabel(document_, cn ? fa->activeDocument : fa->activeDocumentEng);
    // The toggle means "not today", so it is on when the stored automatic showing flag is 0.
    if (toggle_ && toggle_->toggle()) toggle_->toggle()->SetIsOn(data_.FAAutoShow == 0, false);
    analytics_.LogFixedPageImpression(fa->activityId);
    // The picture: the placeholder draws until the download (or the cached copy) is there.
    const std::string url = rules_.PictureUrl(*fa);
    // An empty source means there is no picture to load: the placeholder is drawn, Update has
    // nothing to watch and pictureState() answers failed.
    source_ = url.empty() ? std::string() : "url:" + url;
    pictureReported_ = false;
    SetSprite(picture_, source_.empty() ? std::string(ImageCache::kPlaceholder) : source_);
    if (!source_.empty()) images_.State(source_);
    const bool ad = fa->redirect == redirect::ad;
    Show(adBtn_, ad);
    Show(goBtn_, !ad);
    Show(toggle_, true);
    if (ad) {
        // The item must be in the progress map before DrawCounter reads its count.
        rules_.EnsureProgress(*fa);
        DrawCounter();
        SetInteractable(adBtn_, true);
    } else {
        // A redirect entry pops up by itself at most once a game day.
        if (toggle_ && toggle_->toggle() && !toggle_->toggle()->isOn()) rules_.SetAutoShow(false);
        // The choice is not offered here, because showing a redirect entry already uses up the
        // day's automatic showing.
        Show(toggle_, false);
    }
}

void FestivalPage::DrawCounter() {
    const FestivaIActivityEntity* fa = entry();
    if (!fa) return;
    // A single video needs no count. With adViews 3 and one watched the label reads "1/3".
    Show(counter_, fa->adViews > 1);
    if (fa->adViews > 1)
        SetLabel(counter_, std::to_string(rules_.Progress(fa->itemId)) + "/" + std::to_string(fa->adViews));
}

ImageState FestivalPage::pictureState() {
    return source_.empty() ? ImageState::failed : images_.State(source_);
}

// openFor_ is the time AutoAnswer waits on. A failed picture is logged once per Draw, not once per
// frame, because pictureReported_ stays set until the next Draw.
void FestivalPage::Update(float dt) {
    openFor_ += dt;
    if (pictureReported_ || source_.empty()) return;
    if (images_.State(source_) == ImageState::failed) {
        pictureReported_ = true;
        const FestivaIActivityEntity* fa = entry();
        s_.log.Error(std::string("活动图片加载 异常") + (fa ? fa->url : std::string()));
    }
}

void FestivalPage::OnPictureTap() {
    const FestivaIActivityEntity* fa = entry();
    if (!fa) return;
    if (fa->redirect == redirect::ad)
        AdGetBtn();
    else
        GoToGetBtn();
}

void FestivalPage::AdGetBtn() {
    const FestivaIActivityEntity* fa = entry();
    if (!fa || fa->redirect != redirect::ad || videoPending_ || closing_) return;
    videos_.sdk().adClick(kPlacement);
    analytics_.LogFixedPageAD(false, fa->activityId);
    // Set before Play, so a callback arriving from inside Play would still find the flag up and
    // clear it, not have it raised again afterwards.
    videoPending_ = true;
    SetInteractable(adBtn_, false);
    // The answer can come after the page has closed, reopened or moved to another entry, so the
    // callback carries the visit, the entry id and a token to compare.
    const int visit = currentVisit();
    const int entryId = fa->activityId;
    Owner::Token alive = visitOwner_.token();
    videos_.Play(kPlacement, [this, visit, entryId, alive](bool completed) {
        if (alive.expired() || visit != currentVisit() || entryId != entryId_) {
            // The page has gone: a watched video still counts for its entry.
            if (!completed) return;
            if (const FestivaIActivityEntity* gone = rules_.Entry(entryId)) rules_.ReceiveAward(*gone);
            return;
        }
        // Unlocked even when the video was not completed, and before the award, since an entry
        // asking for several videos needs the button again.
        videoPending_ = false;
        SetInteractable(adBtn_, true);
        if (!completed) return;
        ReceiveAward();
        // Uses the captured id, because ReceiveAward may already have moved entryId_ to the next
        // entry.
        analytics_.LogFixedPageAD(true, entryId);
        videos_.sdk().adComplete(kPlacement);
    });
}

void FestivalPage::ReceiveAward() {
    const FestivaIActivityEntity* fa = entry();
    if (!fa || fa->redirect != redirect::ad) return;
    // False means this video did not earn the item, so only the count changes and the page stays.
    if (!rules_.ReceiveAward(*fa)) {
        DrawCounter();
        return;
    }
    // Earned: the next open entry takes the page, or the page goes.
    const FestivaIActivityEntity* next = rules_.GetCurrentFestivaIActivity();
    if (!next) {
        Close();
        return;
    }
    // OnOpen takes this id and clears it, so the next entry appears with the opening animation and
    // without a close in between.
    prepared_ = next->activityId;
    OnOpen();
}

void FestivalPage::GoToGetBtn() {
    const FestivaIActivityEntity* fa = entry();
    if (!fa || fa->redirect == redirect::ad || closing_) return;
    // A copy, because Close runs before FollowRedirect and the row must still be readable whatever
    // the close sets off.
    const FestivaIActivityEntity followed = *fa;
    closing_ = true;
    Close();  // the shop or the quest page opens where this page was
    rules_.FollowRedirect(followed);
}

void FestivalPage::NoAutoShowBtn(bool on) {
    analytics_.LogStopShowingDay();
    // Inverted: ticking "not today" passes false and stops the automatic showing.
    rules_.SetAutoShow(!on);
}

void FestivalPage::OnCloseBtn() {
    if (closing_) return;
    closing_ = true;
    if (const FestivaIActivityEntity* fa = entry()) analytics_.LogFixedPageClose(fa->activityId);
    if (panel_) ScaleTo(s_.tweens, visitOwner_, *panel_, 0.0f, kCloseSeconds).SetEase(Ease::InBack);
    // Close waits for the 0.3 second shrink; the visit number keeps that delayed call from closing
    // a later visit.
    const int visit = currentVisit();
    s_.scheduler.Invoke(visitOwner_, kCloseSeconds, [this, visit] {
        if (visit == currentVisit()) Close();
    });
}

bool FestivalPage::AutoAnswer(const AutoAnswerPolicy& /*policy*/) {
    // Autoplay looks at the picture a moment, then leaves without watching or going anywhere.
    if (closing_ || openFor_ < kAutoCloseSeconds) return false;
    // Goes through the real button, so autoplay leaves by the same OnCloseBtn path as a player.
    return Press(close_);
}

}  // namespace fr
