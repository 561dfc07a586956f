/*
 * Builds the album, its levels, the capture page and the album page, and connects them to the race
 * through callbacks. The constructor registers both pages and sets the links that need no race;
 * `Attach` adds those to the counters, rider labels and results page. After that a finish or a
 * press of the photo button leads to the capture page, which reaches the rest through its hooks.
 */
#include "game/photo/PhotoSystem.hpp"

#include <string>

#include "game/data/EventManager.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/ResultPage.hpp"
#include "game/frontend/TopBarPage.hpp"
#include "game/frontend/UIManager.hpp"
#include "game/photo/CaptureAlbum.hpp"
#include "game/photo/ScreenCapture.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "ui/Widget.hpp"

namespace fr {

namespace {
// The last two digits are tested first because 11 to 13 take "th": 112 gives 12 and stays "112th",
// while 22 becomes "22nd".
std::string PlaceText(int place) {
    const int tens = place % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (place % 10 == 1) suffix = "st";
        if (place % 10 == 2) suffix = "nd";
        if (place % 10 == 3) suffix = "rd";
    }
    return std::to_string(place) + suffix;
}
}  // namespace

PhotoSystem::PhotoSystem(Services services, PageServices pages, PageStack& stack)
    : s_(std::move(services)),
      stack_(stack),
      events_(pages.events),
      album_(s_.dataFolder, s_.log),
      unlock_(s_.data, s_.analytics),
      videos_(s_.sdk, rewardedVideo, videoAvailable) {
    // The stack receives the pages themselves; `capture_` and `albumPage_` only point at them, so
    // they are usable only while the stack keeps the pages.
    capture_ = &stack_.Register(std::make_unique<ScreenCapture>(
        pages, ScreenCapture::Services{s_.clock, s_.data, album_, s_.audio, s_.grabber}));
    albumPage_ = &stack_.Register(std::make_unique<CaptureAlbum>(
        pages, CaptureAlbum::Services{s_.data, album_, unlock_, s_.images, s_.analytics, videos_}));
    capture_->hooks.openAlbum = [this] { OpenAlbum(); };
    // Leaving the results (the way back has gone dark) puts the photo away.
    completeGame_ =
        events_.CompleteGame.Add([this](const CompetitionRecord&) { capture_->closeFrame(); }, this);
}

PhotoSystem::~PhotoSystem() {
    // The hub outlives this object; its subscription must not.
    events_.CompleteGame.Remove(completeGame_);
}

// The hooks hold references to the pages and the game manager, so these must live as long as the
// hooks can be called. Attaching again replaces the earlier hooks.
void PhotoSystem::Attach(UIManager& ui, RaceScene& race) {
    ScreenCapture::Hooks& hooks = capture_->hooks;
    TopBarPage& counters = ui.counters();
    hooks.counters = [&counters](bool visible) { counters.root().alpha = visible ? 1.0f : 0.0f; };
    GameManager& gm = race.gameManager();
    hooks.aiInfo = [&gm](bool visible) { visible ? gm.showAIInfo() : gm.hideAIInfo(); };
    // The rank is read when the caption is asked for, not when the hook is set.
    hooks.caption = [&gm] { return PlaceText(gm.PlayerRank); };
    ResultPage& results = ui.resultPage();
    hooks.photoButton = [&results] { return results.photoButton(); };
    hooks.photoTaken = [&results](const std::string& sprite) { results.SetPhoto(sprite); };
    results.onPhotoBtn = [this] { capture_->TakePhoto(); };
}

void PhotoSystem::TakePhotoOnArrive(std::function<void()> resultsAppear, std::function<void()> useEndCam) {
    capture_->TakePhotoOnArrive(std::move(resultsAppear), std::move(useEndCam));
}

void PhotoSystem::OpenAlbum() {
    stack_.Open(albumPage_->name(), PageOptions{PageLayer::Popup, true, true, false});
}

}  // namespace fr
