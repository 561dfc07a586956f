#pragma once
// The offer shown when a race start lacks stamina: stamina for a rewarded video, for diamonds
// (a limited number of times per game day), or closing. Any choice closes the page; the menu reads
// the two flags afterwards to decide whether the notification prompt follows.
//
// The page closes by announcing `closeGetStamina` once its shrink has played; the front end's
// routes take it off the stack.
#include "engine/time/Owner.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class FEventSDK;
class GameData;
class RewardedVideos;
class StaminaSystem;

class GetStaminaPage : public Page {
  public:
    static constexpr float kOpenSeconds = 0.3f;
    static constexpr float kCloseSeconds = 0.3f;

    GetStaminaPage(PageServices services, StaminaSystem& stamina, GameData& data, FEventSDK& analytics,
                   RewardedVideos& videos);

    void OnADBtn();
    void OnDiamondBtn();
    void OnCloseBtn();

    // The player chose the video (whatever its answer) or the diamonds since the page last opened.
    bool isClickLookADBtn = false;
    bool isClickUseDiamond = false;

    void OnOpen() override;
    void OnClose() override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    void ShowOptions();
    void BeginClose();

    StaminaSystem& stamina_;
    GameData& data_;
    FEventSDK& analytics_;
    RewardedVideos& videos_;
    Widget* panel_ = nullptr;
    Widget* ad_ = nullptr;
    Widget* diamond_ = nullptr;
    Widget* diamondGray_ = nullptr;
    Widget* close_ = nullptr;
    Owner owner_;
    bool closing_ = false;
    bool videoPending_ = false;
    bool autoTriedVideo_ = false;
};

}  // namespace fr
