#pragma once
// The frame grabber of a game without a screen (tests, the simulator, a window that never drew):
// it paints a small picture of its own at once, a sky over a road with a caption (the race's place)
// written large, so the photo moment runs the same way everywhere and never fails for want of one.
#include <functional>
#include <string>

#include "engine/render/FrameGrabber.hpp"

namespace fr {

class SoftwareFrameGrabber : public FrameGrabber {
  public:
    // Headless pictures stay small: they only have to be real PNG pictures of the right shape.
    static constexpr int kMaxWidth = 270;

    // `caption` is asked at each request; it may be empty.
    explicit SoftwareFrameGrabber(std::function<std::string()> caption = {});

    void Request(int maxWidth) override;
    bool Take(FramePicture& out) override;

    // A portrait picture `width` wide (16:9) with `caption` in its middle.
    static FramePicture Paint(int width, const std::string& caption);

  private:
    std::function<std::string()> caption_;
    FramePicture pending_;
    bool ready_ = false;
};

}  // namespace fr
