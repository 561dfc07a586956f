// Runs the real binary in a virtual display, lets the bot ride, and looks at the screenshot.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "support/ChildProcess.hpp"
#include "support/GameFixture.hpp"

// Only to read the screenshot back; private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace fr::test {
namespace {

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

CommandResult RunInVirtualDisplay(const std::string& args) {
    // Mesa's software GL keeps allocations until exit: leak checks would only report those.
    return RunCommand("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x1024x24\" " +
                      std::string(FLIPRIDE_BINARY) + " " + args + " 2>/dev/null");
}

// A new player's first race is the short tutorial; ride it headless first, so that the window's
// run starts on a full race with its rivals.
void RideTheTutorialHeadless(const std::string& data) {
    const std::string tutorial = "ASAN_OPTIONS=detect_leaks=0 " + std::string(FLIPRIDE_BINARY) +
                                 " sim --races 1 --tutorial --data-dir " + data + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(tutorial.c_str()), 0);
}

// The picture has the window's size and is not one flat colour: many distinct colours and a real
// spread of brightness.
void ExpectColourfulScreenshot(const std::string& png) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no readable PNG at " << png;
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);
    std::set<int> colours;
    double sum = 0.0, sumSquares = 0.0;
    const int count = width * height;
    for (int i = 0; i < count; ++i) {
        const stbi_uc* p = pixels + 3 * i;
        colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += luma;
        sumSquares += luma * luma;
    }
    stbi_image_free(pixels);
    const double mean = sum / count;
    const double deviation = std::sqrt(std::max(0.0, sumSquares / count - mean * mean));
    EXPECT_GE(colours.size(), 20u);
    EXPECT_GT(deviation, 10.0);
}

TEST(Window, AutoplayedRaceLeavesAColourfulScreenshotAtTheWindowSize) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TempFolder tmp;
    const std::string png = (tmp.path() / "race.png").string();
    const std::string data = (tmp.path() / "data").string();
    RideTheTutorialHeadless(data);
    // Ten seconds into the race.
    const CommandResult run = RunInVirtualDisplay("--autoplay --no-vsync --frames 600 --stats --screenshot " +
                                                  png + " --data-dir " + data);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("\"fps_avg\""), std::string::npos) << run.out;
    ExpectColourfulScreenshot(png);
}

TEST(Window, TheBotRidesToTheResultsPageAndItIsDrawn) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TempFolder tmp;
    const std::string png = (tmp.path() / "results.png").string();
    const std::string data = (tmp.path() / "data").string();
    RideTheTutorialHeadless(data);
    const CommandResult run = RunInVirtualDisplay(
        "--autoplay --no-vsync --frames 12000 --quit-on-page ResultUI "
        "--screenshot " +
        png + " --data-dir " + data);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("page ResultUI shown"), std::string::npos) << run.out;
    ExpectColourfulScreenshot(png);
}

TEST(Window, UnusableWindowSizesAreRefusedBeforeAnythingOpens) {
    for (const char* args : {"--size 540by960", "--size 10x10", "--width 0", "--frames 0"}) {
        const CommandResult run = RunInVirtualDisplay(args);
        EXPECT_EQ(run.exitCode, 2) << args;
    }
}

TEST(Window, WithoutADisplayTheHeadlessRaceRunsInstead) {
    TempFolder tmp;
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 " +
                                std::string(FLIPRIDE_BINARY) + " --frames 5 --data-dir " +
                                (tmp.path() / "data").string() + " 2>/dev/null";
    const CommandResult run = RunCommand(command);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("no display"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("headless race"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace fr::test
