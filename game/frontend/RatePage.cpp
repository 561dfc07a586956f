#include "game/frontend/RatePage.hpp"

#include "engine/core/Log.hpp"
#include "game/data/GameData.hpp"
#include "ui/Widget.hpp"

namespace fr {

RatePage::RatePage(PageServices services, GameData& data) : Page(services, "RateUI"), data_(data) {}

void RatePage::OnBuild() {
    panel_ = Need("Panel");
    rate_ = Need("RateBtn");
    close_ = Need("CloseBtn");
    OnClick("RateBtn", [this] { OnRate(); });
    OnClick("CloseBtn", [this] { OnCloseRate(); });
}

void RatePage::OnOpen() {
    done_ = false;
    ScaleIn(panel_, 0.0f);
}

void RatePage::OnRate() {
    if (done_) return;
    data_.IsRated = 1;
    data_.SaveData();  // rated for good, even if the game stops before the next save
    // The store's page for the app is a setting of a phone build; the desktop opens nothing.
    s_.log.Info("rate: rated; the desktop build has no store page to open");
    Finish();
}

void RatePage::OnCloseRate() {
    if (done_) return;
    Finish();
}

void RatePage::Finish() {
    done_ = true;
    Close();
    if (onDone) onDone();
}

bool RatePage::AutoAnswer(const AutoAnswerPolicy&) {
    return Press(close_);
}

}  // namespace fr
