/*
 * Shows the lines of a DebugInfo as widgets cloned from one pattern. Each update first feeds the
 * race's values into the shared DebugInfo and then redraws if its revision moved, so new values
 * reach the screen in the same frame.
 */
#include "game/debug/DebugInfoPage.hpp"

#include <memory>
#include <string>

#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/PlayerController.hpp"
#include "ui/Widget.hpp"

namespace fr {

DebugInfoPage::DebugInfoPage(PageServices services, DebugInfo& info, const GameData& data, RaceScene* race)
    : Page(services, std::string(kName)), info_(info), data_(data), race_(race) {}

void DebugInfoPage::OnBuild() {
    overlay_ = Need("Overlay");
    Widget* container = Need("Overlay/Lines");
    Widget* templ = Need("Overlay/Lines/Line");
    OnClick("Overlay/Tab", [this] { Onclick(); });
    if (!container || !templ) return;
    // The prefab holds one line as the pattern; the overlay makes its 14 from it.
    std::unique_ptr<Widget> pattern = templ->Clone();
    // The pattern was cloned first because the template is itself a child of this container and is
    // destroyed here.
    container->DestroyChildren();
    for (int i = 0; i < DebugInfo::kLines; ++i) {
        std::unique_ptr<Widget> line = pattern->Clone();
        line->name = "Line" + std::to_string(i);
        lines_.push_back(container->AddChild(std::move(line)));
    }
}

void DebugInfoPage::Onclick() {
    if (!overlay_) return;
    Vec2& pos = overlay_->rect.anchoredPosition;
    // With a width of 300, x goes from 0 to -300, and the next tap gives -300 + 300 = 0.
    pos.x = -overlay_->rect.sizeDelta.x - pos.x;
}

void DebugInfoPage::Update(float) {
    ShowSuitInfo();
    if (drawn_ != info_.revision()) Redraw();
}

void DebugInfoPage::ShowSuitInfo() {
    // The player and the record are read only after the race has started.
    if (!race_ || !race_->started()) return;
    info_.ShowSuitInfo(data_.curSuitAdd, race_->player().motor_speed,
                       race_->gameManager().CompeRecord.RotGold);
}

void DebugInfoPage::Redraw() {
    drawn_ = info_.revision();
    for (size_t i = 0; i < lines_.size(); ++i) SetText(lines_[i], info_.Line(static_cast<int>(i)));
}

}  // namespace fr
