/*
 * Runs a two-way choice in which watching a video gives true and closing the page gives false.
 * Both answers meet in Decide, which closes the page and then calls onDecided. While a video
 * plays, pending_ blocks both buttons and a second request.
 */
#include "game/frontend/MagnetPage.hpp"

#include "game/frontend/PageStack.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/Widget.hpp"

namespace fr {

MagnetPage::MagnetPage(PageServices services, RewardedVideos& videos, FEventSDK& analytics)
    : Page(services, "MagnetUI"), videos_(videos), analytics_(analytics) {}

void MagnetPage::OnBuild() {
    video_ = Need("Panel/VideoBtn");
    close_ = Need("Panel/CloseBtn");
    Need("Panel");
    OnClick("Panel/VideoBtn", [this] { WatchAdForMagnet(); });
    OnClick("Panel/CloseBtn", [this] { CloseMagnetPage(); });
}

void MagnetPage::OnOpen() {
    pending_ = false;
    SetInteractable(video_, videos_.Ready());
    SetInteractable(close_, true);
    ScaleIn(Need("Panel"), 0.0f);
}

void MagnetPage::OnClose() {
    pending_ = false;
}

void MagnetPage::WatchAdForMagnet() {
    if (pending_ || !shown()) return;
    videos_.sdk().adClick("try");
    analytics_.LogADEvent(analytics::adType::magnet);
    pending_ = true;
    SetInteractable(video_, false);
    SetInteractable(close_, false);
    // The callback may arrive after the page was closed or opened again. The visit number taken
    // here must still match, or the late result would change the buttons or decide for another
    // visit.
    const int visit = currentVisit();
    videos_.Play("try", [this, visit](bool completed) {
        if (visit != currentVisit()) return;
        pending_ = false;
        if (!completed) {
            // A failed video leaves the offer open.
            SetInteractable(video_, videos_.Ready());
            SetInteractable(close_, true);
            return;
        }
        analytics_.LogADCompletedEvent(analytics::adType::magnet);
        videos_.sdk().adComplete("try");
        Decide(true);
    });
}

void MagnetPage::CloseMagnetPage() {
    if (pending_ || !shown()) return;
    Decide(false);
}

void MagnetPage::Decide(bool magnet) {
    // The page closes before the handler runs, so whatever the handler starts does not find this
    // offer still open.
    Close();
    if (onDecided) onDecided(magnet);
}

bool MagnetPage::AutoAnswer(const AutoAnswerPolicy&) {
    // The automatic answer goes through the close button, so it declines the magnet and starts no
    // video.
    return Press(close_);
}

}  // namespace fr
