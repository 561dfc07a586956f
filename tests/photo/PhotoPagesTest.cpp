// The finish photo and the album page on a headless game: the photo moment at a race's end (a
// painted frame, a frame from a screen, a folder that cannot be written), the results page's
// photo button, and the album's tabs, zoom, export and video unlock, all by the player's taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "game/data/GameData.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/ResultPage.hpp"
#include "game/frontend/TopBarPage.hpp"
#include "game/frontend/UIManager.hpp"
#include "game/photo/CaptureAlbum.hpp"
#include "game/photo/PhotoPng.hpp"
#include "game/photo/PhotoSystem.hpp"
#include "game/photo/ScreenCapture.hpp"
#include "game/photo/SoftwareFrameGrabber.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"
#include "game/services/ScriptedAdHost.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/image/ImageCache.hpp"
#include "ui/image/PngDecoder.hpp"

namespace fr::test {
namespace {

namespace fs = std::filesystem;

// A screen that hands its frame over a few frames after the request, or never.
class ScreenGrabber : public FrameGrabber {
  public:
    // With the default of 2, the first two calls of Take after a Request count down and return
    // false, and the third delivers the picture.
    int delayFrames = 2;
    bool never = false;
    int requests = 0;
    void Request(int maxWidth) override {
        ++requests;
        width = maxWidth;
        // Rearms the countdown, so a new request during the wait starts it again from delayFrames.
        wait = delayFrames;
    }
    bool Take(FramePicture& out) override {
        if (never || wait < 0) return false;
        // The decrement also happens on the call that delivers: wait goes from 0 to -1, so a
        // picture is handed over once and further calls return false until the next Request.
        if (wait-- > 0) return false;
        out.width = width;
        // The picture has exactly the width asked for, so a test can tell a kept screen frame from
        // a painted one by its width alone.
        out.height = width * 2;
        out.rgb.assign(static_cast<size_t>(out.width * out.height * 3), 200);
        return true;
    }

  private:
    int width = 0;
    // Below zero means nothing is requested, which is how a new grabber starts and how it ends up
    // after handing over its picture.
    int wait = -1;
};

// Runs the photo moment and the album page in a whole game, with the camera hook and the rewarded
// video replaced by callbacks the test controls. Begin may be called again within a test to start
// over with another grabber.
class PhotoPagesTest : public GameFixture {
  protected:
    void SetUp() override { Begin(nullptr); }
    // The game's grabber hands the test's requests on to `grabber`, which the test keeps.
    struct Forward : FrameGrabber {
        // Not owned: the game owns the Forward, the test owns the target. The target must
        // therefore outlive the game, or the game must be replaced before the target goes.
        FrameGrabber* to;
        explicit Forward(FrameGrabber* target) : to(target) {}
        void Request(int maxWidth) override { to->Request(maxWidth); }
        bool Take(FramePicture& out) override { return to->Take(out); }
    };

    void Begin(FrameGrabber* grabber) {
        // Has to be set before StartGame, which applies it to the new game's options. With a null
        // grabber the options stay untouched and the finish photo is painted.
        configure = [grabber](GameOptions& o) {
            if (grabber) o.frameGrabber = std::make_unique<Forward>(grabber);
        };
        StartGame();
        game().data().isNoviceGuide = 0;
        game().BuildMainScene();
        Game& g = game();
        // Fetched anew on each Begin, because the object belongs to the game just started.
        photos = g.photos();
        // The finish close-up's photo moment, as the Game connects it.
        ui().camera.UseUpcloseCam = [this](std::function<void()> resultsAppear) {
            // Two separate callbacks: the first brings the results page in, the second ends the
            // close-up. Counting the second lets tests check that the results appear before the
            // camera is released.
            photos->TakePhotoOnArrive(std::move(resultsAppear), [this] { ++endCams; });
        };
        // No video plays. The placement is recorded and the callback held back, so the test
        // decides when the video ends, with which result, and how often it answers.
        photos->rewardedVideo = [this](std::string_view placement, std::function<void(bool)> done) {
            placements.emplace_back(placement);
            heldVideo = std::move(done);
        };
        photos->videoAvailable = [] { return true; };
        // Drops the events logged while starting, so that the tests can compare exact event
        // counts.
        sink().Clear();
        Step();
    }
    UIManager& ui() { return *game().uiManager(); }
    GameManager& gm() { return game().race()->gameManager(); }
    CapturingAnalyticsSink& sink() { return static_cast<CapturingAnalyticsSink&>(game().analyticsSink()); }
    ScriptedAdHost& host() { return static_cast<ScriptedAdHost&>(game().adHost()); }
    fs::path AlbumFolder() { return dataFolder.path() / "QuarnelAlbum"; }
    int LogLines(const std::string& piece) {
        int n = 0;
        // Counts lines, not occurrences: a line that contains the piece twice adds one.
        for (const std::string& line : game().log().Captured()) n += line.find(piece) != std::string::npos;
        return n;
    }
    // A race that ended in `place`, up to the photo moment.
    void FinishRace(int place) {
        ui().StartRace();
        Step();
        // Rank and state are written directly instead of driving a race, and before ShowResultUI,
        // so the finish is already decided when the photo moment starts.
        gm().PlayerRank = place;
        gm().gameState = GameState::end;
        ui().ShowResultUI();
    }
    // Frames until `done`, letting the image cache's worker decode in between.
    template <class F>
    bool StepUntil(F done, int frames = 600) {
        // The condition is asked before each frame and once more after the loop, so it must be
        // repeatable, and success on the very last frame still counts.
        for (int i = 0; i < frames && !done(); ++i) {
            Step();
            // The frames alone could run out before the worker thread has decoded anything; 600
            // pauses of 200 microseconds give it at least 0.12 seconds of real time.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    // Photo files made by hand, oldest first, the newest written last.
    std::vector<std::string> StorePhotos(int count) {
        // Writes around PhotoAlbum::Save, so no capacity is applied and a test can store more
        // files than the album's level would keep.
        fs::create_directories(AlbumFolder());
        const std::vector<uint8_t> png = PhotoPng::Encode(SoftwareFrameGrabber::Paint(24, ""));
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            const std::string name = PhotoAlbum::FileName(DateTime::FromCivil(2026, 12, 1, 10, 0, i));
            std::ofstream(AlbumFolder() / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            // The album sorts by file time, and files written in one burst could share a time.
            // Stepping by a second fixes the order: for four photos the ages are 1000, 999, 998
            // and 997 seconds, so names.back() is the newest.
            fs::last_write_time(AlbumFolder() / name,
                                fs::file_time_type::clock::now() - std::chrono::seconds(1000 - i));
            names.push_back(name);
        }
        return names;
    }
    bool OpenAlbumLogged() {
        // Several buttons can share the click event, so the button's name decides. The empty
        // default lets an event without that property pass as no match.
        for (const CapturedEvent* e : sink().All(std::string(analytics::event::ClickEvent)))
            if (e->properties.value("btnName", "") == "openAlbum") return true;
        return false;
    }
    // Cells count from 0, with the newest photo in cell 0. This is the image inside the cell; taps
    // go to the box around it.
    Widget* Cell(int k) { return Find("AlbumUI", "panel/picGrid/box (" + std::to_string(k) + ")/img"); }
    std::string CellSprite(int k) { return Cell(k)->image()->sprite; }
    void OpenAlbum() {
        photos->OpenAlbum();
        Step();
    }

    PhotoSystem* photos = nullptr;  // the game's own
    // Counts runs of the close-up's second callback. Begin does not reset it, so a test that
    // begins again would have to compare differences.
    int endCams = 0;
    std::vector<std::string> placements;
    // The callback of the latest video request; a further request overwrites it.
    std::function<void(bool)> heldVideo;
};

TEST_F(PhotoPagesTest, TheFinishPhotoIsKeptFlashedAndShrunkIntoTheResultsPhotoButton) {
    FinishRace(2);
    EXPECT_TRUE(game().pageStack().IsOpen("PhotoFrame"));
    EXPECT_FALSE(game().pageStack().IsOpen("ResultUI"));
    // Long enough for the shot to be taken and saved, short enough to still be inside the flash.
    // The checks below depend on this window.
    StepSeconds(0.2f);
    // The shot is taken with the counters hidden; the flash follows.
    EXPECT_TRUE(Shown("PhotoFrame", "frame"));
    EXPECT_TRUE(Shown("PhotoFrame", "whitemask"));
    EXPECT_FALSE(Shown("PhotoFrame", "closebtn"));
    const std::vector<PhotoAlbum::Photo> kept = photos->album().List();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, PhotoAlbum::FileName(game().clock().Now()));
    // The frame shows the saved file through its sprite name, so the file must be written before
    // the picture can appear.
    EXPECT_EQ(Find("PhotoFrame", "frame/photo")->image()->sprite, kept[0].sprite);
    EXPECT_EQ(ui().counters().root().alpha, 0.0f);

    StepSeconds(1.0f);  // the flash is over: the results are there
    EXPECT_TRUE(Shown("ResultUI"));
    EXPECT_EQ(ui().counters().root().alpha, 1.0f);
    EXPECT_TRUE(Shown("ResultUI", "photoBtn"));
    EXPECT_EQ(Find("ResultUI", "photoBtn/img")->image()->sprite, kept[0].sprite);
    // At 1.2 seconds the results are already up while the close-up has not ended; two seconds
    // later it has, and the frame is gone.
    EXPECT_EQ(endCams, 0);
    StepSeconds(2.0f);
    EXPECT_EQ(endCams, 1);
    EXPECT_FALSE(game().pageStack().IsOpen("PhotoFrame"));

    // The file is a real picture the toolkit loads: the painted frame of the race's place.
    ASSERT_TRUE(StepUntil([&] { return game().images().State(kept[0].sprite) != ImageState::loading; }));
    // Waiting until the state is no longer loading also ends on a failed decode, so success needs
    // its own check.
    ASSERT_EQ(game().images().State(kept[0].sprite), ImageState::ready);
    EXPECT_EQ(game().images().Pixels(kept[0].sprite)->width, SoftwareFrameGrabber::kMaxWidth);
}

TEST_F(PhotoPagesTest, AFrameFromTheScreenIsKeptAndOneThatNeverComesIsPainted) {
    struct Case {
        const char* name;
        bool never;
        int width;
    } cases[] = {{"screen", false, ScreenCapture::kMaxWidth},
                 {"silent screen", true, SoftwareFrameGrabber::kMaxWidth}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one data folder. Without this the second would find the first one's
        // photo and the count of one would not hold.
        fs::remove_all(AlbumFolder());
        ScreenGrabber screen;
        screen.never = c.never;
        Begin(&screen);
        FinishRace(1);
        // Covers the silent screen too: the wait for a frame that never comes, the painted
        // replacement and the flash.
        StepSeconds(4.0f);
        // Falling back to a painted picture must not ask the screen a second time.
        EXPECT_EQ(screen.requests, 1);
        EXPECT_TRUE(Shown("ResultUI"));
        const std::vector<PhotoAlbum::Photo> kept = photos->album().List();
        ASSERT_EQ(kept.size(), 1u);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(photos->album().ReadBytes(kept[0], bytes, error));
        DecodedImage decoded;
        ASSERT_TRUE(
            PngDecoder::Decode({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, decoded, error));
        EXPECT_EQ(decoded.width, c.width);
        // Cleared before the restart, or the new game would get another Forward to `screen`, which
        // is destroyed at the end of this pass.
        configure = nullptr;
        StartGame();  // lets go of the game's hold on this case's grabber
    }
}

TEST_F(PhotoPagesTest, AnUnwritableAlbumSkipsThePhotoWithOneLogLineAndTheResultsStillAppear) {
    // A plain file at the folder's path keeps the folder from being created, so the save fails on
    // any platform.
    std::ofstream(AlbumFolder()) << "a file where the folder should be";
    FinishRace(5);
    StepSeconds(0.5f);
    EXPECT_TRUE(Shown("ResultUI"));
    EXPECT_FALSE(Shown("ResultUI", "photoBtn"));
    EXPECT_FALSE(game().pageStack().IsOpen("PhotoFrame"));
    EXPECT_EQ(ui().counters().root().alpha, 1.0f);
    // Both callbacks must run even without a photo, otherwise the player would be stuck in the
    // close-up. Here they have run within half a second, as there is no flash to wait for.
    EXPECT_EQ(endCams, 1);
    EXPECT_EQ(LogLines("photo: the finish photo was not kept"), 1);
    EXPECT_FALSE(photos->capture().saved());
}

TEST_F(PhotoPagesTest, ThePhotoButtonShowsThePhotoAgainAndLeadsToTheAlbum) {
    FinishRace(3);
    // Lets the whole photo moment pass, so the PhotoFrame seen below is the one opened by the
    // button.
    StepSeconds(4.0f);
    ASSERT_TRUE(Shown("ResultUI", "photoBtn"));
    ASSERT_TRUE(Tap("ResultUI", "photoBtn"));
    StepSeconds(1.0f);
    EXPECT_TRUE(Shown("PhotoFrame", "frame"));
    EXPECT_TRUE(Shown("PhotoFrame", "closebtn"));
    // The frame is modal: the results below wait.
    EXPECT_FALSE(Tap("ResultUI", "ReturnMainBtn"));
    ASSERT_TRUE(Tap("PhotoFrame", "closebtn"));
    EXPECT_FALSE(game().pageStack().IsOpen("PhotoFrame"));

    ASSERT_TRUE(Tap("ResultUI", "photoBtn"));
    StepSeconds(1.0f);
    ASSERT_TRUE(Tap("PhotoFrame", "AlbumBtn"));
    Step();
    EXPECT_FALSE(game().pageStack().IsOpen("PhotoFrame"));
    EXPECT_TRUE(Shown("AlbumUI"));
    EXPECT_EQ(photos->albumPage().photoList().size(), 1u);
    EXPECT_TRUE(OpenAlbumLogged());
}

TEST_F(PhotoPagesTest, AutoplayLetsTheFlashCloseByItselfAndClosesTheFrameAndTheAlbum) {
    FinishRace(1);
    for (int i = 0; i < 60; ++i) {
        // The result is ignored on purpose: what counts is that answering on every frame does not
        // cut the flash short.
        game().pageStack().AutoAnswer(AutoAnswerPolicy{});
        Step();
    }
    EXPECT_TRUE(game().pageStack().IsOpen("PhotoFrame"));  // still flashing: nothing to press
    photos->capture().closeFrame();
    StorePhotos(2);
    OpenAlbum();
    // Cell 0 holds the finish photo, written just now, ahead of the two stored ones dated over 16
    // minutes back.
    ASSERT_TRUE(Tap("AlbumUI", "panel/picGrid/box (0)"));
    StepSeconds(0.5f);
    EXPECT_TRUE(photos->albumPage().zoomed());
    // One answer takes one step back: the first leaves the zoom with the album still open, the
    // second closes the album.
    EXPECT_TRUE(game().pageStack().AutoAnswer(AutoAnswerPolicy{}));
    EXPECT_FALSE(photos->albumPage().zoomed());
    EXPECT_TRUE(game().pageStack().AutoAnswer(AutoAnswerPolicy{}));
    EXPECT_FALSE(game().pageStack().IsOpen("AlbumUI"));
}

TEST_F(PhotoPagesTest, TheAlbumShowsTheNewestFirstThePlaceholderForADamagedFileAndNothingForStrays) {
    std::vector<std::string> names = StorePhotos(3);
    // The newest file is damaged; a stray file lies beside them.
    std::ofstream(AlbumFolder() / names[2], std::ios::trunc) << "\x89PNG broken";
    std::ofstream(AlbumFolder() / "notes.txt") << "not a photo";
    OpenAlbum();
    const std::vector<PhotoAlbum::Photo>& list = photos->albumPage().photoList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, names[2]);
    EXPECT_EQ(list[2].name, names[0]);
    // The cells get their sprites only once the pictures are decoded, so the two good files are
    // waited for first and the damaged one's failure after them.
    ASSERT_TRUE(
        StepUntil([&] { return CellSprite(1) == list[1].sprite && CellSprite(2) == list[2].sprite; }));
    ASSERT_TRUE(StepUntil([&] { return game().images().State(list[0].sprite) == ImageState::failed; }));
    // The failure is known to the cache first; the page needs another frame to put the placeholder
    // in the cell.
    Step();
    EXPECT_EQ(CellSprite(0), ImageCache::kPlaceholder);
    for (int k = 3; k < 9; ++k) EXPECT_EQ(CellSprite(k), "") << k;  // empty cells
    EXPECT_TRUE(OpenAlbumLogged());
}

TEST_F(PhotoPagesTest, TheSecondTabShowsItsRowsByAlbumLevel) {
    struct Case {
        int level;
        bool mask1, mask2, mask3, adBtn, lockIcon, saveall;
    } cases[] = {
        {0, true, true, true, true, true, false},
        {1, false, true, true, true, false, true},
        {3, false, false, false, false, false, true},
    };
    // Twelve files against capacities of 9, 12 and 18 give lists of 9, 12 and 12. At level 0 the
    // second tab is therefore empty, at the other two it holds three photos.
    StorePhotos(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        game().data().AlbumUnlockLv = c.level;
        OpenAlbum();
        ASSERT_TRUE(Tap("AlbumUI", "panel/Tab2"));
        EXPECT_EQ(photos->albumPage().pagenum(), 1);
        EXPECT_EQ(Shown("AlbumUI", "panel/lockmask/mask1"), c.mask1);
        EXPECT_EQ(Shown("AlbumUI", "panel/lockmask/mask2"), c.mask2);
        EXPECT_EQ(Shown("AlbumUI", "panel/lockmask/mask3"), c.mask3);
        EXPECT_EQ(Shown("AlbumUI", "panel/lockmask/adBtn"), c.adBtn);
        EXPECT_EQ(Shown("AlbumUI", "panel/lockIcon"), c.lockIcon);
        // The offer sits on the first row still closed: on mask1 at level 0, on mask2 at level 1.
        if (c.adBtn) {
            EXPECT_EQ(
                Find("AlbumUI", "panel/lockmask/adBtn")->rect.anchoredPosition,
                Find("AlbumUI", "panel/lockmask/mask" + std::to_string(c.level + 1))->rect.anchoredPosition);
        }
        EXPECT_EQ(photos->albumPage().photoList().size(),
                  static_cast<size_t>(std::min(12, PhotoAlbum::Capacity(c.level))));
        EXPECT_EQ(Shown("AlbumUI", "panel/saveall"), c.saveall);
        ASSERT_TRUE(Tap("AlbumUI", "panel/Tab1"));
        // The first tab has photos at every level tested, so saving is offered there even where
        // the second tab is locked.
        EXPECT_TRUE(Shown("AlbumUI", "panel/saveall"));
        EXPECT_FALSE(Shown("AlbumUI", "panel/lockmask"));
        ASSERT_TRUE(Tap("AlbumUI", "panel/CloseBtn"));
        Step();
    }
}

TEST_F(PhotoPagesTest, ASecondTabWithoutPhotosHasNothingToSave) {
    // Nine photos fill the first tab exactly, so the row opened by level 1 stays empty.
    StorePhotos(9);
    game().data().AlbumUnlockLv = 1;
    OpenAlbum();
    ASSERT_TRUE(Tap("AlbumUI", "panel/Tab2"));
    EXPECT_FALSE(Shown("AlbumUI", "panel/saveall"));
    EXPECT_TRUE(Shown("AlbumUI", "panel/album2Text"));
}

TEST_F(PhotoPagesTest, AZoomedPhotoIsExportedAloneAndATabWhole) {
    const std::vector<std::string> names = StorePhotos(4);
    OpenAlbum();
    // Names run oldest first and cells newest first, so of four photos cell 1 shows names[2].
    ASSERT_TRUE(Tap("AlbumUI", "panel/picGrid/box (1)"));
    EXPECT_TRUE(Shown("AlbumUI", "frame"));
    EXPECT_FALSE(Shown("AlbumUI", "savebtn"));
    // The save button is not there right after the tap; it can be pressed once the zoom has
    // settled.
    StepSeconds(0.4f);
    ASSERT_TRUE(Tap("AlbumUI", "savebtn"));
    ASSERT_EQ(host().CountOf("SaveImage"), 1);
    std::ifstream file(AlbumFolder() / names[2], std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a vector.
    const std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
    // The gallery gets the file's bytes as they lie on disk, not a picture encoded again.
    EXPECT_EQ(host().LastCall("SaveImage")->bytes, onDisk);
    EXPECT_TRUE(Shown("AlbumUI", "savetext"));
    EXPECT_EQ(sink().All("exportOnePhoto").size(), 1u);
    StepSeconds(1.5f);
    EXPECT_FALSE(Shown("AlbumUI", "savetext"));
    ASSERT_TRUE(Tap("AlbumUI", "bg"));
    EXPECT_FALSE(Shown("AlbumUI", "frame"));

    // Saving the whole first tab with 4 photos exports those 4 and still says so.
    ASSERT_TRUE(Tap("AlbumUI", "panel/saveall"));
    EXPECT_EQ(host().CountOf("SaveImage"), 5);
    EXPECT_EQ(sink().All("exportAllPhoto").size(), 1u);

    // A gallery that refuses: the first failure stops the export, nothing claims it was saved.
    host().SetCallsSucceed(false);
    // Lets the message of the export before run out, so that its absence below says something
    // about the refused one.
    StepSeconds(2.0f);
    ASSERT_TRUE(Tap("AlbumUI", "panel/saveall"));
    // The host counts refused calls too: 5 before plus the one that failed. Going on after the
    // failure would have made it 9.
    EXPECT_EQ(host().CountOf("SaveImage"), 6);
    EXPECT_EQ(sink().All("exportAllPhoto").size(), 1u);
    EXPECT_FALSE(Shown("AlbumUI", "savetext"));
    ASSERT_TRUE(Tap("AlbumUI", "panel/picGrid/box (0)"));
    StepSeconds(0.4f);
    ASSERT_TRUE(Tap("AlbumUI", "savebtn"));
    EXPECT_EQ(sink().All("exportOnePhoto").size(), 1u);
    EXPECT_FALSE(Shown("AlbumUI", "savetext"));
    // A photo deleted by hand since the album opened exports nothing and breaks nothing.
    host().SetCallsSucceed(true);
    // names[3] is the photo zoomed at this moment. The count of 7 below is the 6 from before plus
    // the refused single export, so the missing file never reached the host.
    fs::remove(AlbumFolder() / names[3]);
    ASSERT_TRUE(Tap("AlbumUI", "savebtn"));
    EXPECT_EQ(host().CountOf("SaveImage"), 7);
    // An empty cell does not zoom.
    ASSERT_TRUE(Tap("AlbumUI", "bg"));
    ASSERT_TRUE(Tap("AlbumUI", "panel/picGrid/box (6)"));
    EXPECT_FALSE(photos->albumPage().zoomed());
}

TEST_F(PhotoPagesTest, AVideoOpensOneRowOnceAndAFailedOneNothing) {
    StorePhotos(10);
    OpenAlbum();
    ASSERT_TRUE(Tap("AlbumUI", "panel/Tab2"));
    ASSERT_TRUE(Tap("AlbumUI", "panel/lockmask/adBtn"));
    ASSERT_EQ(placements, std::vector<std::string>{"photo"});
    ASSERT_NE(host().LastCall("adClickEvent"), nullptr);
    EXPECT_EQ(host().LastCall("adClickEvent")->text, "photo");
    // An unfinished video leaves the level and the mask as they were, and the offer can be pressed
    // again.
    heldVideo(false);
    EXPECT_EQ(game().data().AlbumUnlockLv, 0);
    EXPECT_TRUE(Shown("AlbumUI", "panel/lockmask/mask1"));

    ASSERT_TRUE(Tap("AlbumUI", "panel/lockmask/adBtn"));
    // No second video while one plays.
    EXPECT_FALSE(Find("AlbumUI", "panel/lockmask/adBtn")->button()->interactable);
    // Copied so that both answers go to the same callback, even if heldVideo were replaced in
    // between. The second answer must add no level, no event and no impression.
    std::function<void(bool)> answer = heldVideo;
    answer(true);
    answer(true);  // a host that answers twice
    EXPECT_EQ(game().data().AlbumUnlockLv, 1);
    ASSERT_EQ(sink().All("albumUnlock").size(), 1u);
    EXPECT_EQ(sink().All("albumUnlock")[0]->properties["level"], 1);
    EXPECT_FALSE(Shown("AlbumUI", "panel/lockmask/mask1"));
    EXPECT_TRUE(Shown("AlbumUI", "panel/lockmask/mask2"));
    EXPECT_FALSE(Shown("AlbumUI", "panel/saveall"));  // no photo on the second tab yet
    // The level is stored as well as held in the game data; the default of -1 would show that
    // nothing was written.
    EXPECT_EQ(game().prefs().GetInt("AlbumUnlockLv", -1), 1);
    // Two videos were asked for, but only the one watched to the end counts as an impression.
    EXPECT_EQ(host().CountOf("adImpressionEvent"), 1);

    // At the last level the offer is gone.
    game().data().AlbumUnlockLv = 3;
    // Switching tabs and back redraws the second tab with the level just set.
    ASSERT_TRUE(Tap("AlbumUI", "panel/Tab1"));
    ASSERT_TRUE(Tap("AlbumUI", "panel/Tab2"));
    EXPECT_FALSE(Shown("AlbumUI", "panel/lockmask/adBtn"));
    // Called directly because the button is hidden. The two placements are those of the taps
    // above, so at level 3 no further video is requested.
    photos->albumPage().OnWatchAd();
    EXPECT_EQ(placements.size(), 2u);
}

}  // namespace
}  // namespace fr::test
