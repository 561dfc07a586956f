#pragma once
// The offer before a stage's reward level: a video turns the coin magnet on for that race, or the
// player rides without it. Either way the race starts when the page closes.
#include <functional>

#include "game/frontend/Page.hpp"

namespace fr {

class FEventSDK;
class RewardedVideos;

class MagnetPage : public Page {
  public:
    MagnetPage(PageServices services, RewardedVideos& videos, FEventSDK& analytics);

    // The player chose: with the magnet (the video was watched) or without.
    std::function<void(bool magnet)> onDecided;

    void WatchAdForMagnet();
    void CloseMagnetPage();

    void OnOpen() override;
    void OnClose() override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    void Decide(bool magnet);

    RewardedVideos& videos_;
    FEventSDK& analytics_;
    Widget* video_ = nullptr;
    Widget* close_ = nullptr;
    bool pending_ = false;
};

}  // namespace fr
