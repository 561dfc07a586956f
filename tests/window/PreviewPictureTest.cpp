// A widget's 3D preview in the real window, which has no depth buffer of its own: the model is
// drawn offscreen and cut out over the page, so the page's card still shows around it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/ChildProcess.hpp"
#include "support/GameFixture.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace fr::test {
namespace {

int Distance(const stbi_uc* a, const stbi_uc* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST(PreviewPicture, TheFreeTrialBikeTurnsOverThePagesCard) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempFolder tmp;
    const std::string png = (tmp.path() / "trial.png").string();
    // The free trial page follows a new player's first race and shows the offered bike.
    const CommandResult run = RunCommand(
        "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x1024x24\" " +
        std::string(FLIPRIDE_BINARY) +
        " --autoplay --no-vsync --frames 6000 --graphics-level low --quit-on-page TrySkinUI --screenshot " +
        png + " --data-dir " + (tmp.path() / "data").string() + " 2>/dev/null");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    ASSERT_NE(run.out.find("page TrySkinUI shown"), std::string::npos) << run.out;

    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no readable PNG at " << png;
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);
    // The page's dark card holds the preview in its upper part; its colour is read below the
    // preview, beside the item's name.
    const stbi_uc* card = pixels + 3 * (530 * width + 100);
    int model = 0, cardShows = 0, area = 0;
    for (int y = 300; y < 470; ++y)
        for (int x = 100; x < 440; ++x, ++area) {
            const int d = Distance(pixels + 3 * (y * width + x), card);
            if (d > 90) ++model;
            if (d < 12) ++cardShows;
        }
    stbi_image_free(pixels);
    EXPECT_GT(model, area / 20) << "the bike is missing from the preview";
    EXPECT_GT(cardShows, area / 2) << "the preview covers the card instead of being cut out over it";
}

}  // namespace
}  // namespace fr::test
