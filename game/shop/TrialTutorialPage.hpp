#pragma once
// The free trial after the tutorial race ("TrySkinUI"): the tutorial's item on show and one button
// that puts it on the rider for the next race (or books a full dash when there is no such item).
#include <functional>
#include <memory>

#include "game/frontend/Page.hpp"
#include "game/shop/ItemLabel.hpp"

namespace fr {

class GameData;
class ItemShowcase;
class Resources;
class SkinTrials;

class TrialTutorialPage : public Page {
  public:
    static constexpr const char* kName = "TrySkinUI";

    TrialTutorialPage(PageServices services, SkinTrials& trials, GameData& data, Resources& resources);
    ~TrialTutorialPage() override;

    void TryReward();

    // The trial was taken and the page closed.
    std::function<void()> onTaken;
    // Something was equipped: the race rider's look should follow.
    std::function<void()> onEquipmentChanged;

    void OnOpen() override;
    void OnClose() override;
    void Update(float dt) override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    SkinTrials& trials_;
    GameData& data_;
    Widget* panel_ = nullptr;
    Widget* model_ = nullptr;
    Widget* button_ = nullptr;
    ItemLabel label_;
    std::unique_ptr<ItemShowcase> showcase_;  // the offered item's models, turning
    bool taken_ = false;
};

}  // namespace fr
