/*
 * Shows the tutorial's trial item and grants it on a single press. OnOpen asks SkinTrials for the
 * item and fills the label and showcase; TryReward grants the trial, announces the change, closes
 * the page and then reports onTaken.
 */
#include "game/shop/TrialTutorialPage.hpp"

#include "game/data/GameData.hpp"
#include "game/shop/ItemShowcase.hpp"
#include "game/shop/SkinTrials.hpp"
#include "ui/Widget.hpp"

namespace fr {

TrialTutorialPage::TrialTutorialPage(PageServices services, SkinTrials& trials, GameData& data,
                                     Resources& resources)
    : Page(services, kName),
      trials_(trials),
      data_(data),
      showcase_(std::make_unique<ItemShowcase>(resources, data)) {}

TrialTutorialPage::~TrialTutorialPage() = default;

void TrialTutorialPage::OnBuild() {
    panel_ = Need("Panel");
    model_ = Need("Panel/ShowModle");
    label_.name = Need("Panel/ShowModle/TipsText/SkinNameText");
    label_.quality = Need("Panel/ShowModle/TipsText/Quality");
    label_.qualityText = Need("Panel/ShowModle/TipsText/Quality/QualityText");
    button_ = Need("Panel/TryBtn");
    showcase_->Attach(Need("Panel/ShowModle/Preview"));
    OnClick("Panel/TryBtn", [this] { TryReward(); });
}

void TrialTutorialPage::OnOpen() {
    taken_ = false;
    SetInteractable(button_, true);
    const ItemEntity* item = trials_.TutorialItem();
    // Without an item only the model area is hidden. The button stays, because the grant then
    // books the dash.
    Show(model_, item != nullptr);
    if (item) label_.Show(*item, data_);
    showcase_->Show(item);
    ScaleIn(panel_, 0.0f);
}

void TrialTutorialPage::OnClose() {
    showcase_->Show(nullptr);
}

void TrialTutorialPage::Update(float dt) {
    if (shown()) showcase_->Update(dt);
}

void TrialTutorialPage::TryReward() {
    // One grant per opening, even if the public method is called again directly.
    if (taken_) return;
    taken_ = true;
    SetInteractable(button_, false);
    trials_.GrantTutorialTrial();
    // Follows the grant so that the listener finds the trial item already worn.
    if (onEquipmentChanged) onEquipmentChanged();
    Close();
    if (onTaken) onTaken();
}

bool TrialTutorialPage::AutoAnswer(const AutoAnswerPolicy&) {
    // The page has a single button, so autoplay takes the trial.
    return Press(button_);
}

}  // namespace fr
