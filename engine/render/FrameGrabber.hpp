#pragma once
// The platform's way to read back what the screen shows: the finish photo is the frame the player
// saw. A frame only exists after the renderer drew it, so grabbing is a request now and a picture
// one frame later; a headless game answers at once with a picture of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fr {

// 8-bit RGB, top row first.
struct FramePicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool valid() const {
        return width > 0 && height > 0 &&
               rgb.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    }
};

class FrameGrabber {
  public:
    virtual ~FrameGrabber() = default;
    // Asks for the next frame drawn, scaled down (keeping its shape) to at most `maxWidth` pixels
    // wide. A new request replaces one not yet taken.
    virtual void Request(int maxWidth) = 0;
    // Hands over the requested frame once it exists; false while it is still to come, or when
    // nothing was asked for. A frame is handed over once.
    virtual bool Take(FramePicture& out) = 0;
};

}  // namespace fr
