/*
 * Joins the activity rules to the front end: a rule change raises an event, the menu button asks
 * its rules again, and a tap leads to a page on the Game's page stack. The constructor needs the
 * page prefabs to register its pages; without them the page pointers stay null, and opening the
 * festival or the list does nothing. The festival page goes through the notice queue, the activity
 * list through the page routes. The pages belong to the stack, and the raw pointers here only
 * reach them.
 */
#include "game/activity/Activities.hpp"

#include "game/Game.hpp"
#include "game/activity/ActivityListPage.hpp"
#include "game/activity/FestivalPage.hpp"
#include "game/activity/TLActivityPage.hpp"
#include "game/frontend/MainMenuPage.hpp"
#include "game/frontend/NoticeQueue.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "ui/image/ImageCache.hpp"

namespace fr {

namespace {
constexpr const char* kActivityBtn = "Panel/BottomRight/ActivityBtn";
// The festival picture covers the screen.
constexpr PageOptions kFestivalOptions{PageLayer::Popup, true, true, true};
}  // namespace

Activities::Activities(Game& game)
    : game_(game),
      videos_(game.sdk(), rewardedVideo, videoAvailable),
      festival_(FestivalActivity::Services{game.log(), game.clock(), game.events(), game.prefs(), game.data(),
                                           game.config(), game.settings()}) {
    // Before the time-limited activity's: on the second win the festival opens first, the
    // activity's page above it.
    game.events().CompleteOneSTwoLevel.Add([this] { OnSecondWinOfStageOne(); }, this);
    timeLimited_ = std::make_unique<TimeLimitedActivityManager>(TimeLimitedActivityManager::Services{
        game.log(), game.clock(), game.scheduler(), game.events(), game.prefs(), game.data(),
        game.analytics(), videos_, game.debug()});
    // With no race attached, the main page counts as open.
    timeLimited_->isMainPageOpen = [&game] {
        return !game.race() || game.race()->gameManager().IsMainPageOpened;
    };
    button_ = std::make_unique<ActivityButton>(game.data(), *timeLimited_, festival_, game.events(),
                                               game.analytics(), game.log());
    button_->showFestival = [this] { OnFestivaIActivityPush(); };
    game.events().UIOpenActivityList.Add(
        [this](const std::vector<ActivityShowInfo>& rows) { OpenActivityList(rows); }, this);

    PageStack& stack = game.pageStack();
    // A name already taken, or a scene without prefabs, leaves all three pages unregistered, so
    // the pages of two sets never mix on one stack.
    if (!game.uiPages() || stack.Find(PageRoutes::kTLActivity) || stack.Find(FestivalPage::kName) ||
        stack.Find(PageRoutes::kActivityList)) {
        game.log().Error("activities: the activity pages are registered already; this set registers none");
        return;
    }
    const PageServices pages{game.log(),       game.canvas(), *game.uiPages(),
                             game.scheduler(), game.tweens(), game.events()};
    tlPage_ = &stack.Register(std::make_unique<TLActivityPage>(pages, *timeLimited_, game.data()));
    festivalPage_ = &stack.Register(std::make_unique<FestivalPage>(pages, festival_, game.data(),
                                                                   game.analytics(), videos_, game.images()));
    listPage_ = &stack.Register(std::make_unique<ActivityListPage>(pages, game.data(), game.analytics()));
    listPage_->rowsSource = [this] { return button_->ResetActivityShowInfos(); };
}

Activities::~Activities() {
    // The constructor's and AttachMenu's listeners were all added under `this`; left in place, the
    // constructor's would call into a destroyed object.
    game_.events().RemoveAll(this);
}

void Activities::Start() {
    festival_.DropStaleProgress();
    timeLimited_->Start();
    if (festival_.ShowsOnMenuStart()) OnFestivaIActivityPush();
}

void Activities::OnApplicationFocus(bool hasFocus) {
    timeLimited_->OnApplicationFocus(hasFocus);
}

void Activities::AttachMenu(MainMenuPage& menu) {
    menu.SetButtonRule(kActivityBtn, [this] { return button_->ShowButton(); });
    menu.SetRedDot(kActivityBtn, [this] { return button_->ShowRedDot(); });
    game_.events().ActivityStateChanged.Add([&menu] { menu.RefreshButtons(); }, this);
}

bool Activities::OnFestivaIActivityPush() {
    const FestivaIActivityEntity* current = festival_.GetCurrentFestivaIActivity();
    if (!current || !festivalPage_) return false;
    // A page that is open counts as shown and keeps the entry it was prepared with.
    if (game_.pageStack().IsOpen(FestivalPage::kName)) return true;
    // The queue may open the page later, so the entry is chosen before the push.
    festivalPage_->Prepare(current->activityId);
    game_.notices().Push(FestivalPage::kName, kFestivalOptions);
    return true;
}

void Activities::OpenActivityList(std::vector<ActivityShowInfo> rows) {
    if (!listPage_) return;
    // The rows must be in place before the opening, or OnOpen would fetch its own from rowsSource.
    listPage_->SetList(std::move(rows));
    game_.routes().OpenPopup(PageRoutes::kActivityList);
}

void Activities::OnSecondWinOfStageOne() {
    if (!festival_.ShowsAfterSecondWin()) return;
    // Without a current entry nothing is pushed, so the introduction stays unmarked and remains
    // due.
    if (OnFestivaIActivityPush()) festival_.MarkIntroduced();
}

}  // namespace fr
