// The festival picture over a real loopback content server: downloaded, kept on disk, shown from
// the disk copy when the server is gone, and a damaged picture shows the placeholder while the
// page keeps working.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/net/BundleServer.hpp"
#include "app/net/CurlHttpClient.hpp"
#include "game/Game.hpp"
#include "game/activity/Activities.hpp"
#include "game/activity/FestivalPage.hpp"
#include "game/frontend/PageStack.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"
#include "ui/image/ImageCache.hpp"

namespace fr::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* kPicture = "festival_rainbow_rocket.png";  // entry 1's picture

// Fixture for the picture's whole route: bytes put into `served` go out through the loopback
// server, and the game fetches them into `data`. Tests call ServePicture, StartServer, StartGame
// and ShowAndSettle in that order, since the game needs the port that only a started server has.
// `log` and the two folders are declared before `server` and `game`, so they are destroyed after
// them.
class FestivalPictureTest : public ::testing::Test {
  protected:
    FestivalPictureTest() {
        fs::create_directories(served.path() / "festival");
        log.SetCapture(true);
        log.SetEchoLevel(LogLevel::Error);
    }
    // The game goes first, while the server, the log and the fixture's folders still exist.
    // `activities` points into the game, so it is cleared before its owner is destroyed.
    ~FestivalPictureTest() override {
        activities = nullptr;
        game.reset();
    }

    // Replaces any earlier picture of that name. The stream is a temporary, so it is flushed and
    // closed at the end of the statement and the server can read the full bytes as soon as this
    // returns.
    void ServePicture(const std::string& bytes) {
        std::ofstream(served.path() / "festival" / kPicture, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string ShippedPicture() {
        std::ifstream in(SourceAssets() / "tables" / "festival" / kPicture, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Port 0 lets the system pick a free port, so parallel runs do not collide; the real number
    // comes from `server->port()` after Start.
    bool StartServer() {
        server = std::make_unique<BundleServer>(
            BundleServerOptions{.source = served.path(), .host = "127.0.0.1", .port = 0, .channel = "test"},
            log);
        return server->Start();
    }

    // A game on `dataDir` that downloads from `server` (its port stays the address when stopped).
    void StartGame(const fs::path& dataDir, int port) {
        // The old game is destroyed before the new one is built, so two games never use one data
        // folder at the same time and nothing held in memory carries over to the next start.
        activities = nullptr;
        game.reset();
        GameOptions options;
        options.assetsDir = SourceAssets();
        options.dataDir = dataDir;
        options.seed = 7;
        options.now = DateTime::FromCivil(2026, 12, 23, 12, 0, 0);
        options.captureLog = true;
        options.echoLevel = LogLevel::Error;
        Settings settings;
        EXPECT_EQ(settings.ApplyOverrides({.contentServer = "http://127.0.0.1:" + std::to_string(port)}), "");
        options.settings = settings;
        options.openHttp = [](Log&) -> std::unique_ptr<HttpClient> {
            return std::make_unique<CurlHttpClient>();
        };
        game = std::make_unique<Game>(std::move(options));
        activities = &game->activities();
        // Rewarded videos succeed at once, inside the call, so a test can check the progress right
        // after pressing the button.
        activities->rewardedVideo = [](std::string_view, std::function<void(bool)> done) { done(true); };
    }

    // Frames (with real time passing for the download) until the picture settles.
    ImageState ShowAndSettle() {
        // Opens the page, then ticks the game until the picture leaves `loading`. The limit is 10
        // seconds of real time: a stuck download returns `loading`, which fails the caller's check
        // instead of hanging the run.
        EXPECT_TRUE(activities->OnFestivaIActivityPush());
        FestivalPage& page = *activities->festivalPage();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        ImageState state = ImageState::loading;
        while (std::chrono::steady_clock::now() < deadline) {
            game->Tick();
            state = page.pictureState();
            if (state != ImageState::loading) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 30; ++i) game->Tick();  // the page grows in and notices the outcome
        return state;
    }
    Widget* Picture() { return game->canvas().Find("FestivalUI/Panel/Image"); }

    Log log;
    TempFolder served;
    TempFolder data;
    std::unique_ptr<BundleServer> server;
    std::unique_ptr<Game> game;
    Activities* activities = nullptr;  // the game's own
};

TEST_F(FestivalPictureTest, DownloadedOnceThenShownFromTheDiskCopyWhenTheServerIsGone) {
    ServePicture(ShippedPicture());
    ASSERT_TRUE(StartServer());
    // Kept for the second start: the port is part of the picture's URL, so the offline game must
    // ask for the same address to match the stored copy.
    const int port = server->port();
    StartGame(data.path(), port);
    ASSERT_EQ(ShowAndSettle(), ImageState::ready);
    FestivalPage& page = *activities->festivalPage();
    EXPECT_EQ(page.pictureSource(),
              "url:http://127.0.0.1:" + std::to_string(port) + "/FestivaIActivityRes/EN/" + kPicture);
    EXPECT_EQ(Picture()->image()->sprite, page.pictureSource());
    const DecodedImage* pixels = game->images().Pixels(page.pictureSource());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, 540);
    EXPECT_EQ(pixels->height, 960);
    // This one is an ASSERT because `is_empty` throws when the folder does not exist.
    ASSERT_TRUE(fs::exists(data.path() / "ImageCache"));
    EXPECT_FALSE(fs::is_empty(data.path() / "ImageCache"));

    // With the server stopped and the first game destroyed by StartGame, the files under `data`
    // are all that the second game can show the picture from.
    server->Stop();
    StartGame(data.path(), port);  // the next start, offline
    EXPECT_EQ(ShowAndSettle(), ImageState::ready);
}

TEST_F(FestivalPictureTest, ADamagedOrMissingPictureShowsThePlaceholderAndThePageStillWorks) {
    const std::string good = ShippedPicture();
    // The file itself is halved, so 1000 bytes would become 500. The server can deliver those in
    // full, which leaves the broken image data to be noticed by the game.
    ServePicture(good.substr(0, good.size() / 2));  // the transfer was cut
    ASSERT_TRUE(StartServer());
    StartGame(data.path(), server->port());
    EXPECT_EQ(ShowAndSettle(), ImageState::failed);
    EXPECT_EQ(game->images().DrawName(activities->festivalPage()->pictureSource()), ImageCache::kPlaceholder);
    EXPECT_TRUE(game->log().Contains(std::string("活动图片加载 异常") + kPicture));
    // Damaged bytes must not stay on disk, or a later start could pick them up. No folder at all
    // is just as good, and testing that first keeps `is_empty` from throwing.
    EXPECT_TRUE(!fs::exists(data.path() / "ImageCache") || fs::is_empty(data.path() / "ImageCache"));
    // The page answers as ever: a video counts, the close button closes.
    activities->festivalPage()->AdGetBtn();
    EXPECT_EQ(activities->festival().Progress(34), 1);
    game->canvas().Layout();
    EXPECT_TRUE(game->canvas().Tap("FestivalUI/Panel/CloseBtn"));
    for (int i = 0; i < 30; ++i) game->Tick();
    EXPECT_FALSE(game->pageStack().IsOpen("FestivalUI"));

    // No picture at all on the server: the same.
    fs::remove(served.path() / "festival" / kPicture);
    // A new data folder, so the result cannot depend on anything the first game stored.
    TempFolder fresh;
    StartGame(fresh.path(), server->port());
    EXPECT_EQ(ShowAndSettle(), ImageState::failed);
}

TEST_F(FestivalPictureTest, TheServerHandsOutOnlyPlainPngNamesFromItsFestivalFolder) {
    ServePicture(ShippedPicture());
    // Lies one level above `festival`, exactly where `..%2Fsecret.png` would lead if the server
    // decoded the slash and followed it.
    std::ofstream(served.path() / "secret.png") << "not for the game";
    ASSERT_TRUE(StartServer());
    CurlHttpClient client;
    const std::string base = "http://127.0.0.1:" + std::to_string(server->port());
    struct Case {
        std::string path;
        int status;
    };
    // EN and CN both answer from the single `festival` folder, while DE is refused although the
    // file name is valid.
    const Case cases[] = {
        {std::string("/FestivaIActivityRes/EN/") + kPicture, 200},
        {std::string("/FestivaIActivityRes/CN/") + kPicture, 200},
        {std::string("/FestivaIActivityRes/DE/") + kPicture, 404},
        {"/FestivaIActivityRes/EN/missing.png", 404},
        {"/FestivaIActivityRes/EN/..%2Fsecret.png", 404},
        {"/FestivaIActivityRes/EN/notes.txt", 404},
    };
    for (const Case& c : cases) {
        auto download = client.Get({.url = base + c.path});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!download->isDone() && std::chrono::steady_clock::now() < deadline) {
            // No game is ticking here, so the loop has to drive the client's transfer itself.
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(download->httpStatus(), c.status) << c.path;
        if (c.status == 200) {
            EXPECT_EQ(download->body().size(), ShippedPicture().size());
        }
    }
}

}  // namespace
}  // namespace fr::test
