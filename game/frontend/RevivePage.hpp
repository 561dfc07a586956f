#pragma once
// The revive offer after a crash: the free revive of the player's first crash, the video revive
// once per race, or leaving. Reviving and declining exclude each other: whichever the player
// chose first wins, and a video answer that arrives after a decline (or after the page closed)
// revives nothing.
#include <functional>

#include "game/frontend/Page.hpp"
#include "game/race/GameUI.hpp"

namespace fr {

class FEventSDK;
class GameData;
class GameUI;
class RewardedVideos;

class RevivePage : public Page {
  public:
    RevivePage(PageServices services, GameUI& ui, GameData& data, FEventSDK& analytics,
               RewardedVideos& videos);

    // The race asked for the offer; false when the race shows none (the page stays closed). The
    // page shows what was offered when the stack opens it.
    bool Offer();
    void OnFreeReviveBtn();
    void OnReviveBtn();
    void OnNOTHANKSBtn();

    // The rider rides on: the page should close.
    std::function<void()> onRevived;

    void OnOpen() override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    void Revive();

    GameUI& ui_;
    GameData& data_;
    FEventSDK& analytics_;
    RewardedVideos& videos_;
    Widget* middle_ = nullptr;
    Widget* coins_ = nullptr;
    Widget* diamonds_ = nullptr;
    Widget* stage_ = nullptr;
    Widget* free_ = nullptr;
    Widget* video_ = nullptr;
    Widget* back_ = nullptr;
    Widget* noThanks_ = nullptr;
    bool videoPending_ = false;
    bool decided_ = false;  // revived or declined: the other choice is gone
    bool autoTriedVideo_ = false;
    ReviveOffer offer_;
};

}  // namespace fr
