/*
 * Feeds one clock reading per update to an FpsCount and shows its text, which is "FPS:0.00" until
 * the first measurement ends.
 */
#include "game/debug/FpsPage.hpp"

#include <string>

#include "ui/Widget.hpp"

namespace fr {

FpsPage::FpsPage(PageServices services, float updateInterval, std::function<double()> realSeconds)
    : Page(services, std::string(kName)), count_(updateInterval), realSeconds_(std::move(realSeconds)) {}

void FpsPage::OnBuild() {
    label_ = Need("Label");
    SetText(label_, count_.Text());
}

void FpsPage::Update(float) {
    // Calling an empty std::function would throw.
    if (!realSeconds_) return;
    count_.Frame(realSeconds_());
    SetText(label_, count_.Text());
}

}  // namespace fr
