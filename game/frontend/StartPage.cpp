/*
 * Shows the current stage number, rewritten at each opening and on each `StageChanged` event, and
 * hands a press of the start button to `onStart` if that is set.
 */
#include "game/frontend/StartPage.hpp"

#include <string>

#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "ui/Widget.hpp"

namespace fr {

StartPage::StartPage(PageServices services, GameData& data) : Page(services, "StartUI"), data_(data) {}

void StartPage::OnBuild() {
    stage_ = Need("Panel/StageText");
    start_ = Need("Panel/StartBtn");
    OnClick("Panel/StartBtn", [this] {
        if (onStart) onStart();
    });
    Listen(s_.events.StageChanged, [this] { Refresh(); });
}

void StartPage::OnOpen() {
    Refresh();
}

void StartPage::Refresh() {
    SetText(stage_, "STAGE " + std::to_string(data_.CurrentStageLevel));
}

bool StartPage::AutoAnswer(const AutoAnswerPolicy&) {
    return Press(start_);
}

}  // namespace fr
