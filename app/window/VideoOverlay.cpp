/*
 * Mirrors the ad host's video state onto a page that is loaded the first time a video plays, then
 * kept and merely hidden between videos.
 */
#include "app/window/VideoOverlay.hpp"

#include <cmath>
#include <string>

#include "app/services/DesktopAdHost.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"

namespace fr {

VideoOverlay::VideoOverlay(Canvas& canvas, UiPages& pages, const DesktopAdHost& host)
    : canvas_(canvas), pages_(pages), host_(host) {}

void VideoOverlay::Update() {
    const bool playing = host_.videoPlaying();
    if (!playing) {
        if (page_) page_->SetActive(false);
        return;
    }
    if (!page_) {
        page_ = canvas_.AddPage(pages_.Load("RewardedVideo"));
        if (!page_) return;  // a broken page is logged once; the video still plays
    }
    page_->SetActive(true);
    // Repeated every frame, so a page added during the video can't stay above it.
    page_->SetAsLastSibling();
    if (Widget* fill = page_->Find("ProgressBar/Fill"); fill && fill->image())
        fill->image()->fillAmount = host_.videoProgress();
    // Rounded up: 4.2 seconds left shows 5, and 0 appears only when no time remains.
    const int seconds = static_cast<int>(std::ceil(host_.videoSecondsLeft()));
    // The text is rebuilt only when the whole second changes.
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        if (Widget* countdown = page_->Find("Countdown"); countdown && countdown->text())
            countdown->text()->text =
                "<size=56><color=#fca311>" + std::to_string(seconds) + "</color></size> s";
    }
}

}  // namespace fr
