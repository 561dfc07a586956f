// The window's read-back frame scaled down for the album: shape kept, blocks averaged, alpha
// dropped, never scaled up, and a broken frame gives no picture.
#include <gtest/gtest.h>

#include "app/gfx/GlFrameGrabber.hpp"
#include "app/gfx/ImageCapture.hpp"

namespace fr {
namespace {

CapturedImage Frame(int width, int height, uint8_t left, uint8_t right) {
    CapturedImage frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &frame.rgba[static_cast<size_t>((y * width + x) * 4)];
            p[0] = p[1] = p[2] = x < width / 2 ? left : right;
            p[3] = 7;
        }
    return frame;
}

TEST(GlFrameGrabber, ShrinksAFrameToTheWidthAskedKeepingItsShape) {
    struct Case {
        int width, height, maxWidth, outWidth, outHeight;
    } cases[] = {
        {1080, 1920, 540, 540, 960}, {540, 960, 540, 540, 960}, {300, 600, 540, 300, 600}, {7, 3, 2, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " to " << c.maxWidth);
        const FramePicture p = GlFrameGrabber::Shrink(Frame(c.width, c.height, 0, 200), c.maxWidth);
        ASSERT_TRUE(p.valid());
        EXPECT_EQ(p.width, c.outWidth);
        EXPECT_EQ(p.height, c.outHeight);
    }
    // Each pixel is the average of its block: a 4x2 frame, left half black, right half 200.
    const FramePicture p = GlFrameGrabber::Shrink(Frame(4, 2, 0, 200), 2);
    ASSERT_TRUE(p.valid());
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 200, 200, 200}), p.rgb);
    const FramePicture mixed = GlFrameGrabber::Shrink(Frame(4, 2, 0, 200), 1);
    EXPECT_EQ(mixed.rgb[0], 100);

    CapturedImage broken = Frame(4, 2, 0, 0);
    broken.rgba.pop_back();
    EXPECT_FALSE(GlFrameGrabber::Shrink(broken, 2).valid());
    EXPECT_FALSE(GlFrameGrabber::Shrink(CapturedImage{}, 2).valid());

    GlFrameGrabber grabber;
    FramePicture out;
    EXPECT_FALSE(grabber.Take(out));
    grabber.Request(540);
    EXPECT_TRUE(grabber.pending());
    EXPECT_FALSE(grabber.Take(out));  // nothing drawn yet
}

}  // namespace
}  // namespace fr
