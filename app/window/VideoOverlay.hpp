#pragma once
// The desktop host's stand-in rewarded video, drawn over the game while it plays: a full-screen
// page with a progress bar and the seconds left. It sits on top of every other page and swallows
// the finger, as a real video would.
namespace fr {

class Canvas;
class DesktopAdHost;
class UiPages;
class Widget;

class VideoOverlay {
  public:
    VideoOverlay(Canvas& canvas, UiPages& pages, const DesktopAdHost& host);

    // Once per rendered frame, before the widget tree is drawn.
    void Update();

  private:
    Canvas& canvas_;
    UiPages& pages_;
    const DesktopAdHost& host_;
    Widget* page_ = nullptr;
    int shownSeconds_ = -1;
};

}  // namespace fr
