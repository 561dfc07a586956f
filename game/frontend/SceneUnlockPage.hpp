#pragma once
// The stage-unlock page ("UnlockSceneUI") on the way back to the menu after a stage is finished:
// the new stage's name and icon, a turning light, and a video that doubles the coins of the next
// race. Continuing (or a completed video) calls `onContinue`, which lets the way back go on; a video
// that fails leaves the page open, and one that answers after the page closed grants nothing.
#include <functional>

#include "game/frontend/Page.hpp"

namespace fr {

class FEventSDK;
class GameData;
class GameManager;
class RewardedVideos;

class SceneUnlockPage : public Page {
  public:
    // Degrees per second of the light behind the stage icon.
    static constexpr float kLightSpeed = 60.0f;

    SceneUnlockPage(PageServices services, GameData& data, GameManager& race, FEventSDK& analytics,
                    RewardedVideos& videos);

    // Whether the way back shows the page: the race finished a stage (`stageFinished`) and the new
    // stage (the profile's `CurrentStageLevel`, already advanced) has a stage icon. Finishing the
    // last stage that has one goes straight back to the menu.
    static bool ShouldShow(const GameData& data, bool stageFinished);
    // Stages of the stage table that name an icon.
    static int StageIconCount(const GameData& data);

    void OnClickContiune();
    void WatchAdDoubleCoinsNextRace();

    // The player continued: the way back to the menu goes on (the page has closed itself).
    std::function<void()> onContinue;

    void OnOpen() override;
    void OnClose() override;
    void Update(float dt) override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    GameData& data_;
    GameManager& race_;
    FEventSDK& analytics_;
    RewardedVideos& videos_;
    Widget* top_ = nullptr;
    Widget* name_ = nullptr;
    Widget* middle_ = nullptr;
    Widget* icon_ = nullptr;
    Widget* video_ = nullptr;
    Widget* continue_ = nullptr;
    Widget* light_ = nullptr;
    bool videoPending_ = false;
    bool done_ = false;  // continued: the page's one way out was taken
};

}  // namespace fr
