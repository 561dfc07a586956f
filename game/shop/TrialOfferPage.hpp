#pragma once
// The trial offer on the way back to the menu ("TryRewardUI"): an item the player does not own, or
// a full dash at the next start, for one rewarded video; or "no thanks", which can be pressed only
// after a short wait. A video that answers after the page closed grants nothing.
#include <functional>
#include <memory>

#include "game/frontend/Page.hpp"
#include "game/shop/ItemLabel.hpp"
#include "game/shop/SkinTrials.hpp"

namespace fr {

class FEventSDK;
class GameData;
class ItemShowcase;
class Resources;
class RewardedVideos;

class TrialOfferPage : public Page {
  public:
    static constexpr const char* kName = "TryRewardUI";
    static constexpr float kNoThanksDelay = 2.0f;
    static constexpr float kNoThanksFade = 1.0f;
    static constexpr float kNoThanksAlpha = 0.8f;

    TrialOfferPage(PageServices services, SkinTrials& trials, GameData& data, FEventSDK& analytics,
                   RewardedVideos& videos, Resources& resources);
    ~TrialOfferPage() override;

    void OnTryWatchVideoBtn();
    void OnNOTHANKSBtn();
    const SkinTrials::Offer& offer() const { return offer_; }

    // The player chose (the trial was granted, or declined) and the page closed: the way back
    // goes on.
    std::function<void()> onDone;
    // A trial item was put on: the race rider's look should follow.
    std::function<void()> onEquipmentChanged;

    void OnOpen() override;
    void OnClose() override;
    void Update(float dt) override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    void ShowOffer();
    void Finish();

    SkinTrials& trials_;
    GameData& data_;
    FEventSDK& analytics_;
    RewardedVideos& videos_;
    Widget* panel_ = nullptr;
    Widget* model_ = nullptr;
    std::unique_ptr<ItemShowcase> showcase_;  // the offered item's models, turning
    Widget* dash_ = nullptr;
    Widget* dashIcon_ = nullptr;
    Widget* watch_ = nullptr;
    Widget* noThanks_ = nullptr;
    Widget* noThanksText_ = nullptr;
    ItemLabel label_;
    SkinTrials::Offer offer_;
    bool videoPending_ = false;
    bool decided_ = false;
};

}  // namespace fr
