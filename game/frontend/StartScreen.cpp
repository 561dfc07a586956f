/*
 * Drives the start screen on a widget tree it is given, with the menu panel and the counters
 * switched separately. The constructor looks up the parts and wires the start button; `Refresh`
 * copies the balances and stage from the profile. It listens to no events, so after a change in
 * the profile the owner must call `Refresh` or show a part again.
 */
#include "game/frontend/StartScreen.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "game/data/GameData.hpp"
#include "ui/Widget.hpp"

namespace fr {

StartScreen::StartScreen(Widget& page, GameData& data, Log& log) : page_(page), data_(data), log_(log) {
    panel_ = Need("Panel");
    topBar_ = Need("TopBar");
    coins_ = Need("TopBar/CoinText");
    diamonds_ = Need("TopBar/DiamondText");
    stage_ = Need("Panel/StageText");
    if (Widget* start = Need("Panel/StartBtn"); start && start->button()) {
        start->button()->onClick = [this] {
            if (onStart) onStart();
        };
    }
    Refresh();
}

// A missing object is logged and returned as null, so each use of the stored pointers checks them
// first.
Widget* StartScreen::Need(const char* path) {
    Widget* w = page_.Find(path);
    if (!w) log_.Error(std::string("ui/pages/StartUI.json: the object \"") + path + "\" is missing");
    return w;
}

void StartScreen::Refresh() {
    if (coins_ && coins_->text()) coins_->text()->text = std::to_string(data_.coins);
    if (diamonds_ && diamonds_->text()) diamonds_->text()->text = std::to_string(data_.Diamond);
    if (stage_ && stage_->text()) stage_->text()->text = "STAGE " + std::to_string(data_.CurrentStageLevel);
}

void StartScreen::ShowMenu(bool show) {
    if (panel_) panel_->SetActive(show);
    // Hiding skips the refresh; the texts are brought up to date when the part is shown again.
    if (show) Refresh();
}

bool StartScreen::menuShown() const {
    return panel_ && panel_->activeInHierarchy();
}

void StartScreen::ShowCounters(bool show) {
    if (topBar_) topBar_->SetActive(show);
    if (show) Refresh();
}

}  // namespace fr
