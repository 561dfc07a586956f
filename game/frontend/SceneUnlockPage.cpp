/*
 * Presents the newly reached stage and offers a video that doubles the next race's coins.
 * `ShouldShow` decides beforehand whether the page is due, and `OnOpen` fills it from the
 * profile's current stage. Both ways out end in `OnClickContiune`, which closes the page once and
 * calls `onContinue`; a completed video sets the bonus first. `done_` and `videoPending_` keep the
 * two buttons from overlapping.
 */
#include "game/frontend/SceneUnlockPage.hpp"

#include "game/data/GameData.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/race/GameManager.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/Widget.hpp"

namespace fr {

namespace {
constexpr const char* kPlacement = "try";
}  // namespace

SceneUnlockPage::SceneUnlockPage(PageServices services, GameData& data, GameManager& race,
                                 FEventSDK& analytics, RewardedVideos& videos)
    : Page(services, "UnlockSceneUI"), data_(data), race_(race), analytics_(analytics), videos_(videos) {}

int SceneUnlockPage::StageIconCount(const GameData& data) {
    int count = 0;
    for (const StageEntity& stage : data.StageDataBase())
        if (!stage.mapIcon.empty()) ++count;
    return count;
}

// Compares a count with a level, which works as long as the stages with icons come first in the
// table. With 5 icons, reaching stage 5 shows the page and reaching stage 6 does not.
bool SceneUnlockPage::ShouldShow(const GameData& data, bool stageFinished) {
    return stageFinished && StageIconCount(data) >= data.CurrentStageLevel;
}

void SceneUnlockPage::OnBuild() {
    top_ = Need("TopPanel");
    name_ = Need("TopPanel/NewSceneNameText");
    middle_ = Need("MiddlePanel");
    icon_ = Need("MiddlePanel/MapIcon");
    light_ = Need("MiddlePanel/LightSprete");
    video_ = Need("ReviveBtn");
    continue_ = Need("ContinueBtn");
    OnClick("ReviveBtn", [this] { WatchAdDoubleCoinsNextRace(); });
    OnClick("ContinueBtn", [this] { OnClickContiune(); });
}

void SceneUnlockPage::OnOpen() {
    videoPending_ = false;
    done_ = false;
    // A level missing from the table gives a null stage: the name is then cleared and the icon
    // keeps its previous sprite.
    const StageEntity* stage = data_.GetStageById(data_.CurrentStageLevel);
    if (name_ && name_->text()) {
        name_->text()->term = stage ? stage->mapName : std::string();
        name_->text()->text = stage ? stage->mapName : std::string();
    }
    if (stage) SetSprite(icon_, data_.StageIconPath(stage->mapId, true));
    if (light_) light_->rect.rotation = 0.0f;
    ScaleIn(top_, 0.0f);
    ScaleIn(middle_, 0.7f);
    ScaleIn(video_, 1.0f);
    ScaleIn(continue_, 1.0f);
    SetInteractable(video_, videos_.Ready());
    SetInteractable(continue_, true);
}

void SceneUnlockPage::OnClose() {
    videoPending_ = false;
}

void SceneUnlockPage::Update(float dt) {
    // At 60 degrees per second, a full turn takes 6 s.
    if (light_) light_->rect.rotation -= kLightSpeed * dt;
}

void SceneUnlockPage::OnClickContiune() {
    if (done_ || videoPending_) return;
    done_ = true;
    // Closes before calling out, so whatever `onContinue` opens next comes after this page has
    // been told to close.
    Close();
    if (onContinue) onContinue();
}

void SceneUnlockPage::WatchAdDoubleCoinsNextRace() {
    if (done_ || videoPending_) return;
    analytics_.LogADEvent(analytics::adType::coin_2x_next);
    videos_.sdk().adClick(kPlacement);
    SetInteractable(video_, false);
    SetInteractable(continue_, false);  // no leaving while the video decides
    // The flag and the visit number are set before `Play`, because the answer may come inside that
    // call.
    videoPending_ = true;
    const int visit = currentVisit();
    videos_.Play(kPlacement, [this, visit](bool completed) {
        if (visit != currentVisit() || done_) return;  // the page has gone: no bonus
        // Cleared before the outcome is handled, since `OnClickContiune` below refuses to run
        // while a video is pending.
        videoPending_ = false;
        if (!completed) {
            SetInteractable(video_, videos_.Ready());
            SetInteractable(continue_, true);
            return;
        }
        analytics_.LogADCompletedEvent(analytics::adType::coin_2x_next);
        videos_.sdk().adComplete(kPlacement);
        // Granted before the way back goes on, so the menu it returns to already shows the bonus.
        race_.useDoubleCoin = true;
        OnClickContiune();
    });
}

// Automatic play skips the video, so it does not earn the double coins here.
bool SceneUnlockPage::AutoAnswer(const AutoAnswerPolicy&) {
    return Press(continue_);
}

}  // namespace fr
