/*
 * Drives the desktop host that plays timed reward videos, answers ad requests and saves photos,
 * mostly through the game's SDKTool facade. Time moves only when a test steps frames by hand, and
 * each frame updates the host before the scheduler, which makes video lengths and callback delays
 * repeatable. The photo tests read back the files that the host wrote to a folder of their own.
 * The last test changes environment variables of the whole process and puts them back.
 */
#include "app/services/DesktopAdHost.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/random/Random.hpp"
#include "engine/time/Clock.hpp"
#include "engine/time/Scheduler.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/SDKTool.hpp"
#include "game/services/Settings.hpp"

// Only to make a sample picture; private to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fr {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> SamplePng(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 3));
    // The cast keeps the low byte, so values wrap and vary: index 7 gives 259, stored as 3.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37);
    std::vector<std::uint8_t> png;
    // The callback appends rather than assigns, so the result is whole however many pieces the
    // writer hands over. The stride is width * 3 because rows have no padding.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data),
                        static_cast<std::uint8_t*>(data) + size);
        },
        &png, width, height, 3, pixels.data(), width * 3);
    return png;
}

// Binary mode keeps the bytes unchanged where text mode would translate line ends. A file that
// can't be opened gives an empty vector, which the caller's size check catches.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DesktopAdHostTest : public testing::Test {
  protected:
    // Members are built before this body runs, so the folder is cleared after the host exists but
    // before any test can save into it.
    DesktopAdHostTest() {
        log.SetCapture(true);
        clock.SetNow(DateTime::FromCivil(2024, 5, 6, 7, 8, 9));
        fs::remove_all(pictures.parent_path());
    }
    ~DesktopAdHostTest() override { fs::remove_all(pictures.parent_path()); }

    // The returned reference is good only until the next call, which destroys the facade it refers
    // to.
    SDKTool& Tool(const std::string& className) {
        tool.reset();  // a facade going away disconnects the host, so the old one goes first
        tool = std::make_unique<SDKTool>(
            SDKTool::Services{host, data, config, events, scheduler, random, settings, log},
            SDKTool::Options{className, {}});
        return *tool;
    }

    // One frame of the desktop app: the host first, then the game's timers.
    void Frame() {
        clock.BeginFrame();
        host.Update(Clock::FixedStep);
        scheduler.Tick();
    }
    void Run(float seconds) {
        // Sixty frames make a second, and adding 0.5 rounds to the nearest frame: 0.5 s is 30
        // frames and 0.2 s is 12. Plain truncation could drop a frame when the float product lands
        // just below a whole number.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) Frame();
    }

    // Declaration order matters here. The host is built from the settings, clock, log and pictures
    // path above it, and the tool comes last so that it is destroyed before the host and services
    // it was given.
    Log log;
    MemoryPrefsStore prefs{&log};
    Clock clock;
    EventManager events;
    GameData data{prefs, clock, log, events, fs::path(testing::TempDir()), "en_US"};
    GameConfig config;
    Scheduler scheduler{clock, &log};
    Random random{3};
    Settings settings;
    // A pictures folder of this test's own, created by the host when it saves.
    fs::path pictures =
        fs::path(testing::TempDir()) /
        ("desktop_ads_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())) /
        "Flipride";
    DesktopAdHost host{settings, clock, log, pictures};
    std::unique_ptr<SDKTool> tool;
};

TEST_F(DesktopAdHostTest, TheStandInVideoAnswersAfterItsLengthByOutcome) {
    struct Case {
        RewardedVideoOutcome outcome;
        const char* className;
        bool paid;
    };
    const Case cases[] = {
        {RewardedVideoOutcome::Complete, "fr.flipride.harrowfen.HostBridge", true},
        {RewardedVideoOutcome::Skip, "fr.flipride.harrowfen.HostBridge", false},
        {RewardedVideoOutcome::Fail, "fr.flipride.harrowfen.HostBridge", false},
        {RewardedVideoOutcome::Complete, "fr.flipride.plain.HostBridge", true},
        {RewardedVideoOutcome::Skip, "fr.flipride.plain.HostBridge", false},
    };
    settings.rewardedVideoSeconds = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Settings::OutcomeName(c.outcome)) + " " + c.className);
        settings.rewardedVideoOutcome = c.outcome;
        SDKTool& sdk = Tool(c.className);
        std::optional<bool> answer;
        sdk.rewardVideo("shop", [&](bool paid) { answer = paid; });
        // Thirty frames of a one-second video put progress near 0.5. The loose bounds leave room
        // for a few frames either way.
        Run(0.5f);
        EXPECT_TRUE(host.videoPlaying());
        EXPECT_GT(host.videoProgress(), 0.3f);
        EXPECT_LT(host.videoProgress(), 0.6f);
        EXPECT_FALSE(answer.has_value());
        // At 1.1 s in total the video is over, but the answer is still waiting out its delay until
        // about 1.2 s. The next 0.2 s carries the test past that point.
        Run(0.6f);  // the rest of the video and the game's 0.2 s
        EXPECT_FALSE(host.videoPlaying());
        EXPECT_FALSE(answer.has_value());
        Run(0.2f);
        EXPECT_EQ(answer, c.paid);
        // The completed count may rise only for a paid video. It is reset because all cases share
        // one profile, and a leftover count would fail the next unpaid case.
        EXPECT_EQ(data.AccuLookADCompletedTimes > 0, c.paid);
        data.AccuLookADCompletedTimes = 0;
    }
}

TEST_F(DesktopAdHostTest, TheHostAnswersAvailabilityInterstitialsAndNotifications) {
    SDKTool& sdk = Tool(AndroidSDK::kDefaultClassName);
    data.IsRated = 1;
    Frame();
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
    EXPECT_TRUE(sdk.isPlayedVideo());

    sdk.showBanner();
    EXPECT_TRUE(host.bannerVisible());
    sdk.hideBanner();
    EXPECT_FALSE(host.bannerVisible());

    sdk.showInterstitial();
    sdk.isOpenNotification();
    // The count is still zero straight after the request and rises with the next frame, so the
    // host's answer doesn't arrive inside the call.
    EXPECT_EQ(sdk.isShowInterstitialTimes(), 0);
    Frame();
    EXPECT_EQ(sdk.isShowInterstitialTimes(), 1);
    EXPECT_FALSE(sdk.notification());
    EXPECT_TRUE(log.Contains("desktop host: showInterstitial"));
    EXPECT_FALSE(host.CallHost("NoSuchMethod", {}));
}

TEST_F(DesktopAdHostTest, AnExportedPhotoIsARealPngInThePicturesFolder) {
    SDKTool& sdk = Tool(AndroidSDK::kDefaultClassName);
    const std::vector<std::uint8_t> picture = SamplePng(4, 3);
    ASSERT_TRUE(sdk.SaveImage(picture));
    ASSERT_TRUE(sdk.SaveImage(picture));  // the same second: a second file, not an overwrite
    ASSERT_EQ(host.savedPhotos().size(), 2u);
    // The name comes from the clock, which stands still between the two saves, so both pictures
    // ask for the same name and the second has to get another.
    EXPECT_EQ(host.savedPhotos()[0], pictures / "Flipride-2024-05-06-07-08-09.png");
    EXPECT_NE(host.savedPhotos()[0], host.savedPhotos()[1]);
    for (const fs::path& path : host.savedPhotos()) {
        const std::vector<std::uint8_t> bytes = ReadBytes(path);
        const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // A PNG starts with 8 signature bytes, then 4 of length, 4 of chunk type, 4 of width and 4
        // of height, 24 in all. Both sizes are big-endian, so their low bytes are at 19 and 23.
        ASSERT_GE(bytes.size(), 24u) << path;
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin())) << path;
        EXPECT_EQ(bytes[19], 4);  // width and height in the header chunk
        EXPECT_EQ(bytes[23], 3);
    }
    int files = 0;
    for (const auto& entry : fs::directory_iterator(pictures)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);  // nothing half-written left behind
}

TEST_F(DesktopAdHostTest, APictureThatCannotBeReadOrStoredIsReportedAsNotSaved) {
    SDKTool& sdk = Tool(AndroidSDK::kDefaultClassName);
    const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(sdk.SaveImage(junk));
    EXPECT_TRUE(log.Contains("the picture could not be read"));
    // A refused picture leaves no trace on disk, not even the folder.
    EXPECT_FALSE(fs::exists(pictures));

    DesktopAdHost nowhere(settings, clock, log, fs::path());
    const std::vector<std::uint8_t> picture = SamplePng(2, 2);
    // The facade is bound to the fixture's host, so this second host is called directly by method
    // name.
    EXPECT_FALSE(nowhere.CallHost("SaveImage", std::span<const std::uint8_t>(picture)));
    EXPECT_TRUE(log.Contains("no pictures folder is known"));
}

TEST_F(DesktopAdHostTest, ThePicturesFolderFollowsTheDesktopsSettings) {
    const char* xdg = std::getenv("XDG_PICTURES_DIR");
    const char* home = std::getenv("HOME");
    // The values are copied because setenv may invalidate the pointers from getenv. An empty
    // optional records that a variable was unset, which differs from one set to an empty string.
    const std::optional<std::string> savedXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
    const std::optional<std::string> savedHome = home ? std::optional<std::string>(home) : std::nullopt;

    setenv("XDG_PICTURES_DIR", "/pictures/here", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(DesktopAdHost::DefaultPicturesFolder(), fs::path("/pictures/here/Flipride"));
    // The lookup falls back in steps: XDG_PICTURES_DIR, then Pictures under HOME, then an empty
    // path, which the host treats as having no folder.
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(DesktopAdHost::DefaultPicturesFolder(), fs::path("/home/player/Pictures/Flipride"));
    unsetenv("HOME");
    EXPECT_TRUE(DesktopAdHost::DefaultPicturesFolder().empty());

    // Both variables are unset by now, so one that was missing at the start needs no further work.
    if (savedXdg) setenv("XDG_PICTURES_DIR", savedXdg->c_str(), 1);
    if (savedHome) setenv("HOME", savedHome->c_str(), 1);
}

}  // namespace
}  // namespace fr
