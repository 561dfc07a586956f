#pragma once
// The window's frame grabber: the game asks for a frame during its tick, the render loop reads the
// finished frame back (before the buffers swap) and scales it down for the game to take on its
// next tick. Main thread only, like the GL context.
#include "engine/render/FrameGrabber.hpp"

namespace fr {

struct CapturedImage;

class GlFrameGrabber : public FrameGrabber {
  public:
    void Request(int maxWidth) override;
    bool Take(FramePicture& out) override;

    // After the frame is drawn, before it is shown: reads it back when one is asked for.
    void AfterDraw(int framebufferWidth, int framebufferHeight);
    bool pending() const { return requested_ > 0; }

    // Box-filters an RGBA frame down to at most `maxWidth` wide (never up), dropping alpha.
    static FramePicture Shrink(const CapturedImage& frame, int maxWidth);

  private:
    int requested_ = 0;  // the width asked for; 0: nothing asked
    FramePicture ready_;
    bool hasFrame_ = false;
};

}  // namespace fr
