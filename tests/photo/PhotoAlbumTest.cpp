// The album folder's rules on a real folder: names, the cap with the oldest removed, files the
// player deleted or left there, a folder that cannot be written, and the painted and encoded
// pictures reading back as PNG.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "engine/core/Log.hpp"
#include "game/photo/PhotoAlbum.hpp"
#include "game/photo/PhotoPng.hpp"
#include "game/photo/SoftwareFrameGrabber.hpp"
#include "support/GameFixture.hpp"
#include "ui/image/PngDecoder.hpp"

namespace fr::test {
namespace {

namespace fs = std::filesystem;

class PhotoAlbumTest : public ::testing::Test {
  protected:
    TempFolder data;
    Log log;
    PhotoAlbum album{data.path(), log};
    std::vector<uint8_t> png = PhotoPng::Encode(SoftwareFrameGrabber::Paint(32, "1st"));

    // Saves the n-th photo of a run, one second apart, each written after the one before.
    std::string SaveNth(int n, int capacity) {
        const DateTime at = DateTime::FromCivil(2026, 12, 24, 10, 0, 0).AddSeconds(n);
        const PhotoAlbum::SaveResult r = album.Save(png, at, capacity);
        EXPECT_TRUE(r.ok) << r.error;
        return r.name;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const PhotoAlbum::Photo& p : album.List()) names.push_back(p.name);
        return names;
    }
    void Age(const std::string& name, int secondsAgo) {
        fs::last_write_time(album.folder() / name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }
};

TEST_F(PhotoAlbumTest, PhotosAreNamedByTheirLocalCaptureSecondAndLiveInTheAlbumFolder) {
    EXPECT_EQ(PhotoAlbum::FileName(DateTime::FromCivil(2026, 3, 7, 9, 5, 4)), "2026-03-07-09-05-04.hex");
    EXPECT_EQ(album.folder(), data.path() / "QuarnelAlbum");
    EXPECT_EQ(album.SpriteOf("2026-03-07-09-05-04.hex"), "file:QuarnelAlbum/2026-03-07-09-05-04.hex");
    for (const char* name : {"2026-03-07-09-05-04.hex"}) EXPECT_TRUE(PhotoAlbum::IsPhotoName(name)) << name;
    for (const char* name :
         {"2026-03-07-09-05-04.png", "2026-03-07-09-05-4.hex", "notes.txt", "2026-03-07-09-05-04.hex.tmp0",
          "2026-03-07-09-05-0x.hex", "2026_03-07-09-05-04.hex"})
        EXPECT_FALSE(PhotoAlbum::IsPhotoName(name)) << name;
}

TEST_F(PhotoAlbumTest, TheCapacityGrowsByThreePerUnlockedLevelUpToEighteen) {
    const std::pair<int, int> cases[] = {{-1, 9}, {0, 9}, {1, 12}, {2, 15}, {3, 18}, {7, 18}};
    for (const auto& [level, capacity] : cases) EXPECT_EQ(PhotoAlbum::Capacity(level), capacity) << level;
}

TEST_F(PhotoAlbumTest, TheTenthPhotoRemovesTheOldestAndAnUnlockKeepsTwelve) {
    std::vector<std::string> saved;
    for (int i = 0; i < 10; ++i) {
        saved.push_back(SaveNth(i, PhotoAlbum::Capacity(0)));
        Age(saved.back(), 100 - i);  // written in order, a second apart
    }
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names.front(), saved[9]);
    EXPECT_EQ(names.back(), saved[1]);
    EXPECT_FALSE(fs::exists(album.folder() / saved[0]));

    for (int i = 10; i < 15; ++i) SaveNth(i, PhotoAlbum::Capacity(1));
    names = Names();
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names.front(), PhotoAlbum::FileName(DateTime::FromCivil(2026, 12, 24, 10, 0, 14)));
    EXPECT_EQ(album.List(9).size(), 9u);
}

TEST_F(PhotoAlbumTest, FilesDeletedByHandAreGoneAndStrayFilesAreNeitherShownNorDeleted) {
    std::vector<std::string> saved;
    for (int i = 0; i < 4; ++i) saved.push_back(SaveNth(i, 9));
    fs::remove(album.folder() / saved[1]);
    for (const char* stray : {"notes.txt", "2026-12-24-09-00-00.hex.tmp3", "holiday.png"}) {
        std::ofstream(album.folder() / stray) << "not a photo";
    }
    fs::create_directory(album.folder() / "2026-12-24-08-00-00.hex");  // a folder with a photo's name
    EXPECT_EQ(Names().size(), 3u);
    for (int i = 4; i < 20; ++i) SaveNth(i, 9);
    EXPECT_EQ(Names().size(), 9u);
    EXPECT_TRUE(fs::exists(album.folder() / "notes.txt"));
    EXPECT_TRUE(fs::exists(album.folder() / "holiday.png"));
    EXPECT_TRUE(fs::exists(album.folder() / "2026-12-24-08-00-00.hex"));
}

TEST_F(PhotoAlbumTest, APhotoInTheSameSecondReplacesTheLastOneAndStaysNewestBesideFutureFiles) {
    const DateTime at = DateTime::FromCivil(2026, 12, 24, 10, 0, 0);
    ASSERT_TRUE(album.Save(png, at, 9).ok);
    ASSERT_TRUE(album.Save(png, at, 9).ok);
    EXPECT_EQ(Names().size(), 1u);
    // A file dated an hour ahead (the clock was set back since): the new photo still comes first.
    const PhotoAlbum::SaveResult later = album.Save(png, at.AddSeconds(5), 9);
    ASSERT_TRUE(later.ok);
    Age(later.name, -3600);
    const PhotoAlbum::SaveResult newest = album.Save(png, at.AddSeconds(9), 2);
    ASSERT_TRUE(newest.ok);
    EXPECT_EQ(Names(), (std::vector<std::string>{newest.name, later.name}));
}

// The album remembers its photos between saves; what changed in the folder meanwhile (a photo
// deleted, one dropped in, one whose time moved) still counts at the next save, as a fresh look
// at the folder sees it.
TEST_F(PhotoAlbumTest, ChangesFromOutsideBetweenSavesCountAtTheNextSave) {
    std::vector<std::string> saved;
    for (int i = 0; i < 3; ++i) {
        saved.push_back(SaveNth(i, 9));
        Age(saved.back(), 300 - 100 * i);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{saved[2], saved[1], saved[0]}));
    // The saves were a while ago (file times are kept at a coarse step).
    fs::last_write_time(album.folder(), fs::file_time_type::clock::now() - std::chrono::seconds(60));

    fs::remove(album.folder() / saved[1]);
    const std::string droppedIn = "2026-12-24-09-00-00.hex";
    std::ofstream(album.folder() / droppedIn) << "png";
    Age(droppedIn, 1000);
    Age(saved[0], -3600);  // now dated in the future
    EXPECT_EQ(Names(), (std::vector<std::string>{saved[0], saved[2], droppedIn}));

    const std::string newest = SaveNth(3, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{newest, saved[0], saved[2]}));
    EXPECT_FALSE(fs::exists(album.folder() / droppedIn));
    PhotoAlbum fresh{data.path(), log};
    std::vector<std::string> freshNames;
    for (const PhotoAlbum::Photo& p : fresh.List()) freshNames.push_back(p.name);
    EXPECT_EQ(freshNames, Names());

    // Again within one run: a photo dropped in and one deleted between two saves.
    std::ofstream(album.folder() / droppedIn) << "png";
    Age(droppedIn, 2000);
    fs::remove(album.folder() / saved[2]);
    const std::string last = SaveNth(4, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{last, newest, saved[0]}));
    EXPECT_FALSE(fs::exists(album.folder() / droppedIn));
    for (const PhotoAlbum::Photo& p : album.List()) EXPECT_EQ(p.sprite, album.SpriteOf(p.name));
}

TEST_F(PhotoAlbumTest, AFolderThatCannotBeWrittenKeepsNothingAndSaysWhy) {
    std::ofstream(data.path() / "QuarnelAlbum") << "a file where the folder should be";
    const PhotoAlbum::SaveResult r = album.Save(png, DateTime::FromCivil(2026, 12, 24), 9);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(album.List().empty());

    Log quiet;
    PhotoAlbum none({}, quiet);
    EXPECT_FALSE(none.available());
    EXPECT_FALSE(none.Save(png, DateTime::FromCivil(2026, 12, 24), 9).ok);
    EXPECT_FALSE(album.Save({}, DateTime::FromCivil(2026, 12, 24), 9).ok);
}

TEST_F(PhotoAlbumTest, PaintedPicturesAreRealPortraitPngsThatDecodeBack) {
    const FramePicture painted = SoftwareFrameGrabber::Paint(270, "3rd");
    ASSERT_TRUE(painted.valid());
    EXPECT_EQ(painted.height, 480);
    const std::vector<uint8_t> bytes = PhotoPng::Encode(painted);
    DecodedImage decoded;
    std::string error;
    ASSERT_TRUE(
        PngDecoder::Decode({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, decoded, error))
        << error;
    EXPECT_EQ(decoded.width, 270);
    EXPECT_EQ(decoded.height, 480);
    // Every pixel comes back as it was (RGB in, RGBA out).
    size_t differing = 0;
    for (size_t at = 0; at < static_cast<size_t>(270 * 480); ++at)
        for (size_t c = 0; c < 3; ++c) differing += decoded.rgba[at * 4 + c] != painted.rgb[at * 3 + c];
    EXPECT_EQ(differing, 0u);
    // The caption is drawn: the picture is not the plain scene.
    EXPECT_NE(painted.rgb, SoftwareFrameGrabber::Paint(270, "").rgb);
    EXPECT_TRUE(PhotoPng::Encode(FramePicture{}).empty());

    SoftwareFrameGrabber grabber([] { return std::string("1st"); });
    FramePicture taken;
    EXPECT_FALSE(grabber.Take(taken));  // nothing asked for
    grabber.Request(1080);
    ASSERT_TRUE(grabber.Take(taken));
    EXPECT_EQ(taken.width, SoftwareFrameGrabber::kMaxWidth);
    EXPECT_FALSE(grabber.Take(taken));  // handed over once
}

}  // namespace
}  // namespace fr::test
