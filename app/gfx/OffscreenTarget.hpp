#pragma once
// An offscreen image with its own depth buffer: the scene and the widgets' 3D previews are drawn
// into one of these and then put on the window, so the window itself needs no depth buffer (a
// software rasteriser fills a depth-less window's screen-aligned quads on a much faster path).
#include <epoxy/gl.h>

namespace fr {

class OffscreenTarget {
  public:
    OffscreenTarget() = default;
    // An image drawn only while `depthFrom` is not being drawn takes that one's depth buffer
    // instead of one of its own: two images drawn in turn need only one. `depthFrom` must outlive
    // it and is given the size of whichever of the two was made last.
    explicit OffscreenTarget(OffscreenTarget* depthFrom) : depthFrom_(depthFrom) {}
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Makes the image at least `width` x `height` (exactly that size when `exact`; otherwise it only
    // grows, in steps, so a box that animates its size does not reallocate every frame), binds it for
    // drawing and sets the viewport to the asked size. False when the size is unusable.
    bool Begin(int width, int height, bool exact);
    // Lets the image and its depth go (the next Begin allocates them again).
    void Release();
    GLuint framebuffer() const { return fbo_; }
    GLuint colour() const { return colour_; }
    // The allocated size; the drawn part is the bottom-left corner of the asked size.
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void Allocate(int width, int height);
    // This image's own depth buffer at `width` x `height`, made or resized as needed.
    GLuint FitDepth(int width, int height);

    OffscreenTarget* depthFrom_ = nullptr;
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    int depthWidth_ = 0, depthHeight_ = 0;
};

}  // namespace fr
