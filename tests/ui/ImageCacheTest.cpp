// Runtime pictures: PNG files under a root and downloads, decoded off the main thread; whatever
// cannot be shown fails once, with a log line, and draws as the placeholder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/ScriptedHttpClient.hpp"
#include "ui/image/ImageCache.hpp"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fr::test {
namespace {

namespace fs = std::filesystem;

// A w x h picture whose pixel (x, y) is (x*40, y*40, 200, 255), as PNG bytes.
std::string EncodePng(int w, int h) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 40), 200, 255});
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &png, w, h, 4, rgba.data(), w * 4);
    return png;
}

// A well-formed signature and header that claim a picture far too large, and nothing after.
std::string HugeHeaderPng() {
    std::string png = EncodePng(1, 1);
    const uint32_t side = 100000;
    for (int field = 0; field < 2; ++field)
        for (int i = 0; i < 4; ++i)
            png[16 + field * 4 + i] = static_cast<char>((side >> (24 - 8 * i)) & 0xff);
    return png.substr(0, 33);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class ImageCacheTest : public ::testing::Test {
  protected:
    ImageCacheTest() {
        log.SetCapture(true);
        log.SetEchoEnabled(false);
        fs::create_directories(root());
    }
    fs::path root() const { return tmp.path() / "root"; }
    fs::path cacheFolder() const { return tmp.path() / "cache"; }

    // Frames until the picture is no longer loading (or a generous time-out).
    static ImageState Settle(ImageCache& cache, std::string_view source, ScriptedHttpClient* http = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        ImageState state = cache.State(source);
        while (state == ImageState::loading && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (http) http->Poll();
            cache.Update();
            state = cache.State(source);
        }
        return state;
    }

    size_t LinesNaming(const std::string& source) const {
        size_t n = 0;
        for (const std::string& line : log.Captured())
            n += line.find("image " + source + ": ") != std::string::npos;
        return n;
    }

    void ExpectFailedOnce(ImageCache& cache, const std::string& source, const std::string& reason,
                          ScriptedHttpClient* http = nullptr) {
        EXPECT_EQ(Settle(cache, source, http), ImageState::failed) << source;
        EXPECT_EQ(cache.Pixels(source), nullptr) << source;
        EXPECT_EQ(cache.DrawName(source), ImageCache::kPlaceholder) << source;
        for (int frame = 0; frame < 3; ++frame) cache.Update();
        EXPECT_EQ(LinesNaming(source), 1u) << source;
        EXPECT_TRUE(log.Contains(reason)) << source << " should log \"" << reason << "\"";
    }

    UiTempFolder tmp;
    Log log;
};

TEST_F(ImageCacheTest, AGoodPngFileIsDecodedToItsPixels) {
    WriteFile(root() / "pics/a.png", EncodePng(3, 2));
    WriteFile(root() / "b.png", EncodePng(5, 4));
    ImageCache cache(log, root(), cacheFolder(), nullptr);
    const std::string source = "file:pics/a.png";
    EXPECT_EQ(cache.State(source), ImageState::loading);
    EXPECT_EQ(cache.DrawName(source), ImageCache::kPlaceholder);
    ASSERT_EQ(Settle(cache, source), ImageState::ready);
    const DecodedImage* image = cache.Pixels(source);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    ASSERT_EQ(image->rgba.size(), 3u * 2u * 4u);
    // Pixel (2, 1): top row first.
    const size_t at = (1 * 3 + 2) * 4;
    EXPECT_EQ(std::vector<uint8_t>(image->rgba.begin() + at, image->rgba.begin() + at + 4),
              (std::vector<uint8_t>{80, 40, 200, 255}));
    EXPECT_EQ(cache.DrawName(source), source);
    // Each picture has its own version, so a renderer can tell them apart.
    ASSERT_EQ(Settle(cache, "file:./b.png"), ImageState::ready);
    EXPECT_NE(cache.Pixels("file:./b.png")->version, image->version);
    EXPECT_NE(image->version, 0u);
}

TEST_F(ImageCacheTest, FilesThatCannotBeShownFailToThePlaceholder) {
    const std::string good = EncodePng(8, 8);
    WriteFile(root() / "truncated.png", good.substr(0, good.size() / 2));
    WriteFile(root() / "text.png", "hello, not a picture");
    WriteFile(root() / "huge.png", HugeHeaderPng());
    WriteFile(root() / "big.png", std::string(8 * 1024 * 1024 + 1, 'x'));
    fs::create_directories(root() / "folder.png");
    ASSERT_EQ(::mkfifo((root() / "pipe.png").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root() / "zero.png");
    WriteFile(tmp.path() / "secret.png", good);
    struct Case {
        std::string source;
        std::string reason;
    };
    const Case cases[] = {
        {"file:missing.png", "no such file"},
        {"file:truncated.png", "PNG chunks run past the end"},
        {"file:text.png", "not a PNG"},
        {"file:huge.png", "100000x100000"},
        {"file:big.png", "larger than"},
        {"file:folder.png", "not a regular file"},
        {"file:pipe.png", "not a regular file"},
        {"file:zero.png", "outside the image folder"},
        {"file:../secret.png", "leaves the image folder"},
        {"file:pics/../../secret.png", "leaves the image folder"},
        {"file:" + (tmp.path() / "secret.png").string(), "absolute"},
        {"file:", "empty file path"},
        {"coin", "not a runtime image"},
    };
    ImageCache cache(log, root(), cacheFolder(), nullptr);
    for (const Case& c : cases) ExpectFailedOnce(cache, c.source, c.reason);
}

TEST_F(ImageCacheTest, ADownloadedPictureIsKeptOnDiskAndReusedWithoutAskingAgain) {
    const std::string url = "https://pictures.example/FestivaIActivityRes/EN/a.png?x=1";
    const std::string source = "url:" + url;
    {
        ScriptedHttpClient http;
        http.Respond(url, {EncodePng(4, 3), 200, {}, 2, 2});
        ImageCache cache(log, root(), cacheFolder(), &http);
        ASSERT_EQ(Settle(cache, source, &http), ImageState::ready);
        EXPECT_EQ(cache.Pixels(source)->width, 4);
        ASSERT_EQ(http.requests().size(), 1u);
        EXPECT_EQ(http.requests()[0].maxBytes, 8u * 1024 * 1024);
    }
    // One file, named by hex digits only, and no temporary left behind.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(cacheFolder())) files.push_back(entry.path().filename());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].string().find_first_not_of("0123456789abcdef"), files[0].string().size() - 4);
    EXPECT_EQ(files[0].extension(), ".png");

    ScriptedHttpClient offline;
    ImageCache again(log, root(), cacheFolder(), &offline);
    ASSERT_EQ(Settle(again, source, &offline), ImageState::ready);
    EXPECT_EQ(again.Pixels(source)->height, 3);
    EXPECT_TRUE(offline.requests().empty());
}

TEST_F(ImageCacheTest, ADamagedCachedCopyIsDownloadedAgain) {
    const std::string url = "http://pictures.example/b.png";
    {
        ScriptedHttpClient http;
        http.Respond(url, {EncodePng(2, 2)});
        ImageCache cache(log, root(), cacheFolder(), &http);
        ASSERT_EQ(Settle(cache, "url:" + url, &http), ImageState::ready);
    }
    const fs::path copy = fs::directory_iterator(cacheFolder())->path();
    WriteFile(copy, "damaged");
    ScriptedHttpClient http;
    http.Respond(url, {EncodePng(2, 2)});
    ImageCache cache(log, root(), cacheFolder(), &http);
    EXPECT_EQ(Settle(cache, "url:" + url, &http), ImageState::ready);
    EXPECT_EQ(http.requests().size(), 1u);
}

TEST_F(ImageCacheTest, DownloadsThatCannotBeShownFailToThePlaceholderAndAreNotCached) {
    struct Case {
        std::string url;
        ScriptedResponse response;
        std::string reason;
    };
    const Case cases[] = {
        {"https://pictures.example/404.png", {"", 404}, "HTTP status 404"},
        {"https://pictures.example/down.png", {"", 200, "connection refused"}, "connection refused"},
        {"https://pictures.example/page.png", {"<html>not found</html>"}, "not a PNG"},
        {"https://pictures.example/huge.png", {HugeHeaderPng()}, "100000x100000"},
        {"https://pictures.example/big.png", {std::string(8 * 1024 * 1024 + 1, 'x')}, "larger than"},
    };
    ScriptedHttpClient http;
    for (const Case& c : cases) http.Respond(c.url, c.response);
    ImageCache cache(log, root(), cacheFolder(), &http);
    for (const Case& c : cases) ExpectFailedOnce(cache, "url:" + c.url, c.reason, &http);
    EXPECT_TRUE(!fs::exists(cacheFolder()) || fs::is_empty(cacheFolder()));

    // Without a client, and for addresses that are not plain http(s), nothing is asked at all.
    ImageCache offline(log, root(), cacheFolder(), nullptr);
    ExpectFailedOnce(offline, "url:https://pictures.example/a.png", "no network client");
    ExpectFailedOnce(cache, "url:ftp://pictures.example/a.png", "only http and https");
    ExpectFailedOnce(cache, "url:https://pictures.example/a b.png", "spaces");
    EXPECT_EQ(http.requests().size(), std::size(cases));
}

TEST_F(ImageCacheTest, ADownloadThatStopsMovingFailsAfterEightSeconds) {
    const std::string url = "https://slow.example/a.png";
    ScriptedHttpClient http;
    // A large body trickling in over many polls: every poll brings new bytes.
    http.Respond(url, {std::string(100000, 'x'), 200, {}, 0, 1000});
    double now = 100.0;
    ImageCache cache(log, root(), cacheFolder(), &http);
    cache.SetClock([&now] { return now; });
    const std::string source = "url:" + url;
    ASSERT_EQ(cache.State(source), ImageState::loading);
    // The disk check hands over to the download.
    for (int i = 0; i < 10000 && http.requests().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cache.Update();
    }
    ASSERT_EQ(http.requests().size(), 1u);
    // Bytes keep arriving: no time-out however long it takes.
    for (int i = 0; i < 20; ++i) {
        now += 1.0;
        http.Poll();
        cache.Update();
    }
    EXPECT_EQ(cache.State(source), ImageState::loading);
    // The transfer goes quiet (the client moves nothing any more).
    for (int i = 0; i < 7; ++i) {
        now += 1.0;
        cache.Update();
    }
    EXPECT_EQ(cache.State(source), ImageState::loading);
    now += 1.5;
    cache.Update();
    EXPECT_EQ(cache.State(source), ImageState::failed);
    EXPECT_EQ(LinesNaming(source), 1u);
    EXPECT_TRUE(log.Contains("stalled"));
    EXPECT_EQ(cache.DrawName(source), ImageCache::kPlaceholder);
}

// Beyond its budget the cache forgets the pictures drawn least recently, never one drawn in the
// last two frames, and loads a forgotten picture again when it is asked for.
TEST_F(ImageCacheTest, PicturesBeyondTheBudgetAreForgottenLeastRecentlyUsedFirstAndReloaded) {
    for (const char* name : {"a", "b", "c"})
        WriteFile(root() / (std::string(name) + ".png"), EncodePng(4, 4));
    ImageCache cache(log, root(), cacheFolder(), nullptr);
    const size_t picture = 4 * 4 * 4;
    cache.SetBudgetBytes(2 * picture);
    ASSERT_EQ(Settle(cache, "file:a.png"), ImageState::ready);
    ASSERT_EQ(Settle(cache, "file:b.png"), ImageState::ready);
    ASSERT_EQ(Settle(cache, "file:c.png"), ImageState::ready);
    cache.Update();
    cache.State("file:b.png");  // b drawn again, a frame after c: a, then c, are the least recent
    for (int frame = 0; frame < 3; ++frame) cache.Update();
    EXPECT_EQ(cache.residentBytes(), 2 * picture);
    EXPECT_EQ(cache.Pixels("file:a.png"), nullptr);
    EXPECT_NE(cache.Pixels("file:b.png"), nullptr);
    EXPECT_NE(cache.Pixels("file:c.png"), nullptr);

    // Asked for again, a loads from its file; c (now the oldest) makes room.
    EXPECT_EQ(cache.State("file:a.png"), ImageState::loading);
    ASSERT_EQ(Settle(cache, "file:a.png"), ImageState::ready);
    EXPECT_EQ(cache.Pixels("file:a.png")->rgba.size(), picture);
    for (int frame = 0; frame < 3; ++frame) cache.Update();
    EXPECT_EQ(cache.Pixels("file:c.png"), nullptr);
    EXPECT_NE(cache.Pixels("file:b.png"), nullptr);
    EXPECT_EQ(cache.residentBytes(), 2 * picture);
    EXPECT_EQ(LinesNaming("file:a.png"), 0u);  // forgetting is not a failure
}

// Once a renderer holds a picture in a texture its pixels go; the picture stays ready (size and
// version, so it is not uploaded again) and keeps its place in the budget. Forgotten, it loads anew.
TEST_F(ImageCacheTest, ReleasedPicturesKeepTheirPlaceAndLoadAgainOnceForgotten) {
    WriteFile(root() / "a.png", EncodePng(4, 3));
    ImageCache cache(log, root(), cacheFolder(), nullptr);
    ASSERT_EQ(Settle(cache, "file:a.png"), ImageState::ready);
    const uint64_t version = cache.Pixels("file:a.png")->version;
    cache.ReleasePixels("file:a.png");
    cache.ReleasePixels("file:missing.png");  // nothing to release: no effect
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(cache.State("file:a.png"), ImageState::ready) << frame;
        const DecodedImage* image = cache.Pixels("file:a.png");
        ASSERT_NE(image, nullptr) << frame;
        EXPECT_EQ(image->width, 4);
        EXPECT_EQ(image->height, 3);
        EXPECT_EQ(image->version, version);
        EXPECT_TRUE(image->rgba.empty());
        EXPECT_EQ(image->rgba.capacity(), 0u) << "its memory is handed back";
        EXPECT_EQ(cache.residentBytes(), 4u * 3u * 4u);
        cache.Update();
    }
    cache.Forget("file:a.png");
    EXPECT_EQ(cache.residentBytes(), 0u);
    EXPECT_EQ(cache.State("file:a.png"), ImageState::loading);
    ASSERT_EQ(Settle(cache, "file:a.png"), ImageState::ready);
    EXPECT_EQ(cache.Pixels("file:a.png")->rgba.size(), 4u * 3u * 4u);
    EXPECT_NE(cache.Pixels("file:a.png")->version, version);
    EXPECT_EQ(cache.residentBytes(), 4u * 3u * 4u);
}

TEST_F(ImageCacheTest, PicturesDrawnEveryFrameStayEvenOverTheBudget) {
    WriteFile(root() / "a.png", EncodePng(4, 4));
    WriteFile(root() / "b.png", EncodePng(4, 4));
    ImageCache cache(log, root(), cacheFolder(), nullptr);
    cache.SetBudgetBytes(0);
    // A page showing both asks for both every frame while they load.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (
        (cache.State("file:a.png") != ImageState::ready || cache.State("file:b.png") != ImageState::ready) &&
        std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cache.Update();
    }
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(cache.State("file:a.png"), ImageState::ready) << frame;
        EXPECT_EQ(cache.State("file:b.png"), ImageState::ready) << frame;
        cache.Update();
    }
    // Once a page stops drawing them they go.
    for (int frame = 0; frame < 3; ++frame) cache.Update();
    EXPECT_EQ(cache.residentBytes(), 0u);
    EXPECT_EQ(cache.Pixels("file:a.png"), nullptr);
}

}  // namespace
}  // namespace fr::test
