#include "game/shop/TrialTutorialPage.hpp"

#include "game/data/GameData.hpp"
#include "game/shop/SkinTrials.hpp"
#include "ui/Widget.hpp"

namespace fr {

TrialTutorialPage::TrialTutorialPage(PageServices services, SkinTrials& trials, GameData& data)
    : Page(services, kName), trials_(trials), data_(data) {}

void TrialTutorialPage::OnBuild() {
    panel_ = Need("Panel");
    model_ = Need("Panel/ShowModle");
    label_.name = Need("Panel/ShowModle/TipsText/SkinNameText");
    label_.quality = Need("Panel/ShowModle/TipsText/Quality");
    label_.qualityText = Need("Panel/ShowModle/TipsText/Quality/QualityText");
    button_ = Need("Panel/TryBtn");
    OnClick("Panel/TryBtn", [this] { TryReward(); });
}

void TrialTutorialPage::OnOpen() {
    taken_ = false;
    SetInteractable(button_, true);
    const ItemEntity* item = trials_.TutorialItem();
    Show(model_, item != nullptr);
    if (item) label_.Show(*item, data_);
    ScaleIn(panel_, 0.0f);
}

void TrialTutorialPage::TryReward() {
    if (taken_) return;
    taken_ = true;
    SetInteractable(button_, false);
    trials_.GrantTutorialTrial();
    if (onEquipmentChanged) onEquipmentChanged();
    Close();
    if (onTaken) onTaken();
}

bool TrialTutorialPage::AutoAnswer(const AutoAnswerPolicy&) {
    return Press(button_);
}

}  // namespace fr
