/*
 * Hands out a shrunken copy of a drawn frame in three steps: Request notes the width, AfterDraw
 * captures and shrinks one frame, and Take moves the picture out. requested_ and hasFrame_ carry
 * the state between them, so one request yields at most one picture.
 */
#include "app/gfx/GlFrameGrabber.hpp"

#include <algorithm>

#include "app/gfx/ImageCapture.hpp"
#include "app/gfx/Renderer.hpp"

namespace fr {

void GlFrameGrabber::Request(int maxWidth) {
    // At least 1, because 0 means nothing is asked. A picture not yet taken is dropped, so Take
    // cannot return one from before this request.
    requested_ = std::max(1, maxWidth);
    hasFrame_ = false;
    ready_ = FramePicture{};
}

bool GlFrameGrabber::Take(FramePicture& out) {
    if (!hasFrame_) return false;
    hasFrame_ = false;
    out = std::move(ready_);
    ready_ = FramePicture{};
    return true;
}

void GlFrameGrabber::AfterDraw(int framebufferWidth, int framebufferHeight) {
    // With an empty framebuffer the request stays pending and is served by a later frame.
    if (!pending() || framebufferWidth <= 0 || framebufferHeight <= 0) return;
    ready_ = Shrink(Renderer::Capture(framebufferWidth, framebufferHeight), requested_);
    hasFrame_ = ready_.valid();
    // The request is used up even if the picture is not valid; the game has to ask again.
    requested_ = 0;
}

FramePicture GlFrameGrabber::Shrink(const CapturedImage& frame, int maxWidth) {
    FramePicture out;
    const size_t expected = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4;
    if (frame.width <= 0 || frame.height <= 0 || frame.rgba.size() != expected || maxWidth <= 0) return out;
    out.width = std::min(frame.width, maxWidth);
    // Keeps the proportions, multiplying in 64 bits before the division: 1920x1080 at 480 wide
    // gives 1080 * 480 / 1920 = 270 rows.
    out.height =
        std::max(1, static_cast<int>(static_cast<long long>(frame.height) * out.width / frame.width));
    out.rgb.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
    // Each output pixel averages the block of source pixels it covers.
    for (int y = 0; y < out.height; ++y) {
        // Each block ends where the next begins, so no row is skipped or counted twice: 10 rows
        // into 4 split at 0, 2, 5, 7 and 10.
        const int y0 = y * frame.height / out.height;
        const int y1 = std::max(y0 + 1, (y + 1) * frame.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = x * frame.width / out.width;
            const int x1 = std::max(x0 + 1, (x + 1) * frame.width / out.width);
            unsigned sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* row = frame.rgba.data() + (static_cast<size_t>(sy) * frame.width + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, row += 4) {
                    sum[0] += row[0];
                    sum[1] += row[1];
                    sum[2] += row[2];
                }
            }
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            uint8_t* px = out.rgb.data() + (static_cast<size_t>(y) * out.width + x) * 3;
            // Half the count is added so the division rounds to nearest: a sum of 7 over 4 pixels
            // gives 9 / 4 = 2, not 1.
            for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return out;
}

}  // namespace fr
