/*
 * Steps a LoadingManager frame by frame against a scripted HTTP client, in-memory preferences and
 * a folder per test, and checks whether it ends with downloaded, cached or built-in tables. A
 * typical test scripts the response for kUrl, prepares the cache if it needs one, calls Make() and
 * then RunToEnd(). History, tables, cache bytes and log are examined afterwards. The scene
 * callback and the built-in tables are handed over inside Make(), so they must be set before it.
 * The final test works on BundleCache alone, without a loader.
 */
#include "game/data/LoadingManager.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/net/ScriptedHttpClient.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "game/data/BundleCache.hpp"
#include "game/data/Catalogue.hpp"
#include "game/data/TableBundle.hpp"
#include "support/BundleText.hpp"
#include "support/GameFixture.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;
using S = LoadingState;

constexpr const char* kBase = "https://content.test";
// The address a loader made with the default channel "dev" must request.
constexpr const char* kUrl = "https://content.test/new/dev/tablebundle";

using test::Bundle;
using test::Marker;
using test::ReadAll;

// A snapshot taken after Update(), so state, bar and text belong to the same moment.
struct Frame {
    LoadingState state;
    float bar;
    std::string text;
};

class LoadingManagerTest : public testing::Test {
  protected:
    // The folder is named after the running test and emptied first, so files left by an
    // interrupted run cannot pass for a cache. Capturing is switched on because the tests search
    // the log.
    void SetUp() override {
        dir = fs::path(testing::TempDir()) /
              ("loading_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.SetCapture(true);
        log.SetEchoLevel(LogLevel::Error);
        // The loader creates its cache folder on its own; the data folder may start empty.
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the previous loader, so a reference returned earlier is no longer valid.
    // Preferences, client, log and folder carry over, and a test that calls this in a loop must
    // reset whatever could affect the next pass.
    LoadingManager& Make(std::string channel = "dev", std::string deviceLanguage = "en_US") {
        LoadingOptions options;
        options.dataFolder = dir;
        options.contentServer = std::string(kBase) + "/";  // a trailing slash is not doubled
        options.channel = std::move(channel);
        options.deviceLanguage = std::move(deviceLanguage);
        // The two timeouts differ, so a mix-up would show where a test expects 7 as the total.
        options.connectTimeoutSeconds = 3;
        options.totalTimeoutSeconds = 7;
        options.sceneLoadProgress = sceneProgress;
        options.builtInTables = builtIn;
        loader = std::make_unique<LoadingManager>(prefs, http, log, std::move(options));
        return *loader;
    }

    // Frames as the game runs them (client first, then the loader) until the main scene is active.
    std::vector<Frame> RunToEnd() {
        std::vector<Frame> frames;
        // The cap of 1000 frames turns a loader that never finishes into a failed expectation
        // instead of a hanging test.
        for (int i = 0; i < 1000 && !loader->done(); ++i) {
            http.Poll();
            loader->Update();
            frames.push_back({loader->state(), loader->barValue(), loader->progressText()});
        }
        EXPECT_TRUE(loader->done());
        return frames;
    }

    // Writes through BundleCache itself, so the bytes land at the path the tests later read back.
    // A failed ASSERT leaves just this helper; the calling test runs on.
    void CacheHolds(const std::string& bytes) {
        std::string error;
        ASSERT_TRUE(BundleCache(dir).Write(bytes, error)) << error;
    }
    std::string CachedBytes() const { return ReadAll(BundleCache(dir).path()); }
    bool CacheExists() const { return fs::exists(BundleCache(dir).path()); }

    fs::path dir;
    // Must be declared before prefs, which takes its address. The loader comes last, so it is
    // destroyed while the preferences, client and log it was built on still exist.
    Log log;
    MemoryPrefsStore prefs{&log};
    ScriptedHttpClient http;
    std::function<float()> sceneProgress;
    const Catalogue* builtIn = nullptr;  // when set, downloads are checked on top of these tables
    std::unique_ptr<LoadingManager> loader;
};

// The bar number as the player reads it.
int Percent(const std::string& text) {
    // Reads the leading digits and stops at the space: "50 %" gives 50. Text that does not start
    // with a number makes stoi throw.
    return std::stoi(text);
}

// Needs the frames of one complete run. A NaN bar fails too, because the comparison with the
// previous value is then false.
void ExpectBarRules(const std::vector<Frame>& frames) {
    float last = 0;
    for (const auto& frame : frames) {
        EXPECT_LE(Percent(frame.text), 100) << frame.text;
        EXPECT_GE(frame.bar, last) << frame.text;  // never runs backwards either
        // The cast drops the fraction: a bar of 0.999 must read "99 %", so "100 %" appears only
        // once the bar is really full.
        EXPECT_EQ(frame.text, std::to_string(static_cast<int>(frame.bar * 100.0f)) + " %");
        last = frame.bar;
    }
    // Stops here on an empty run, since back() on an empty vector is undefined.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().text, "100 %");
}

TEST_F(LoadingManagerTest, AcceptedDownloadIsHandedOverAndCached) {
    // A minimum of 0.2 equals the app version, the highest that is still accepted. The marker 7
    // identifies this bundle when it is taken out again.
    const std::string body = Bundle("0.2", 7);
    http.Respond(kUrl, {.body = body, .progressSteps = 3});
    Make();
    const auto frames = RunToEnd();

    EXPECT_EQ(loader->history(), (std::vector<S>{S::ChoosingLanguage, S::Starting, S::Downloading,
                                                 S::Checking, S::LoadingScene, S::Done}));
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].url, kUrl);
    EXPECT_EQ(http.requests()[0].totalTimeoutSeconds, 7);
    EXPECT_EQ(loader->tables(), LoadingTables::Downloaded);
    EXPECT_EQ(CachedBytes(), body);  // the downloaded bytes exactly
    // No temporary file may remain beside the finished cache.
    EXPECT_FALSE(fs::exists(BundleCache(dir).path().string() + ".tmp"));
    EXPECT_TRUE(log.Contains(std::string("配置文件加载 ..") + kUrl));

    auto bundle = loader->TakeAcceptedBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(Marker(*bundle), 7);
    EXPECT_FALSE(loader->TakeAcceptedBundle());  // handed over once

    ExpectBarRules(frames);
    // The bar moved during the download, and the download phase ended on exactly half.
    bool moved = false;
    int endOfDownload = 0;
    for (const auto& frame : frames) {
        if (frame.state == S::Downloading && frame.bar > 0 && frame.bar < 0.5f) moved = true;
        if (frame.state == S::Checking) {
            EXPECT_EQ(frame.text, "50 %");
            ++endOfDownload;
        }
    }
    EXPECT_TRUE(moved);
    // Checking must be visible for exactly one frame.
    EXPECT_EQ(endOfDownload, 1);
}

TEST_F(LoadingManagerTest, ScenePhaseFollowsTheHeldBackLoad) {
    // No download: the scene phase starts from an empty bar, holds at 0.9 and fills in one step.
    std::vector<float> reported{0.0f, 0.3f, 0.9f, 0.9f, 0.9f};
    size_t next = 0;
    // Past the end of the list the last value is repeated, so additional reads get 0.9 and never
    // run out of range.
    sceneProgress = [&] { return reported[std::min(next++, reported.size() - 1)]; };
    Make(LoadingManager::NoChannel);
    const auto frames = RunToEnd();

    // The scene fills the upper half of the bar: 0.0 shows 50 %, 0.3 shows 0.5 + 0.3 / 2 = 65 %,
    // and 0.9 shows 95 %. The next 0.9 fills it.
    std::vector<std::string> texts;
    for (const auto& frame : frames) texts.push_back(frame.text);
    // The start frame is the routine's one-frame wait; the scene is active one frame after full.
    EXPECT_EQ(texts, (std::vector<std::string>{"0 %", "50 %", "65 %", "95 %", "100 %", "100 %"}));
    // Four reads cover 0.0, 0.3, 0.9 and the repeated 0.9. The engine is not asked again once the
    // bar is full.
    EXPECT_EQ(next, 4u);
    ExpectBarRules(frames);
}

// Whatever the engine reports, the bar stops at full and the main scene starts.
TEST_F(LoadingManagerTest, OddEngineProgressStillReachesTheMainScene) {
    // One value far above full, one just below the 0.9 where a held-back load waits, and NaN, for
    // which every ordered comparison is false.
    for (const float reported : {5.0f, 0.8999999f, std::numeric_limits<float>::quiet_NaN()}) {
        int calls = 0;
        // Two ordinary reports come first, so the odd value meets a bar that is already moving.
        // The lambda refers to locals of this pass, so the run has to finish within it.
        sceneProgress = [&] { return ++calls < 3 ? 0.2f : reported; };
        http.Respond(kUrl, {.status = 500});
        Make();
        ExpectBarRules(RunToEnd());
    }
}

TEST_F(LoadingManagerTest, ChannelNoneUsesBuiltInTablesEvenWithACache) {
    // The minimum 0.1 is below the app version 0.2, so the version gate would let this bundle
    // through. It is the channel that keeps it from being used.
    CacheHolds(Bundle("0.1", 3));
    Make(LoadingManager::NoChannel);
    RunToEnd();
    EXPECT_EQ(loader->history(),
              (std::vector<S>{S::ChoosingLanguage, S::Starting, S::LoadingScene, S::Done}));
    EXPECT_TRUE(http.requests().empty());
    EXPECT_EQ(loader->tables(), LoadingTables::BuiltIn);
    EXPECT_EQ(loader->acceptedBundle(), nullptr);
    EXPECT_EQ(CachedBytes(), Bundle("0.1", 3));
}

TEST_F(LoadingManagerTest, LanguageAndLogo) {
    struct Case {
        std::optional<std::string> stored;
        std::string device;
        std::string language;
        int logo;
    };
    // A stored "CN" or "EN" wins over the device. Otherwise the Chinese device names give CN with
    // logo 0, while en_US and an empty name give EN with logo 1.
    const Case cases[] = {
        {std::nullopt, "zh_CN", "CN", 0},
        {std::nullopt, "Chinese", "CN", 0},
        {std::nullopt, "ChineseSimplified", "CN", 0},
        {std::nullopt, "ChineseTraditional", "CN", 0},
        {std::nullopt, "en_US", "EN", 1},
        {std::nullopt, "", "EN", 1},
        {"EN", "zh_CN", "EN", 1},
        {"CN", "en_US", "CN", 0},
        {"FR", "zh_CN", "CN", 0},  // not a language of the game: the device decides
    };
    for (const auto& c : cases) {
        // The preferences outlive each loader, so a language stored by an earlier case would
        // decide this one.
        prefs.DeleteAll();
        if (c.stored) prefs.SetString("CurrentLanguage", *c.stored);
        Make("dev", c.device);
        // No Update() has run yet: language and logo must be right on a freshly made loader.
        EXPECT_EQ(loader->CurrentLanguage(), c.language) << c.device << " " << c.stored.value_or("-");
        EXPECT_EQ(loader->LogoIndex(), c.logo) << c.device;
    }
}

TEST_F(LoadingManagerTest, VersionGateOnTheMinimumVersion) {
    // The app version number is 0.2.
    const std::pair<const char*, bool> cases[] = {
        {"0.2", true}, {"0.15", true}, {"0", true}, {"0.21", false}, {"1", false}};
    // Versions compare as decimal numbers, not part by part: 0.15 is below 0.2 and passes, while
    // 0.21 is above it and is refused.
    for (const auto& [minimum, accepted] : cases) {
        // Without this, a bundle accepted in an earlier pass would still be cached, and a refused
        // download would end with Cached instead of BuiltIn.
        fs::remove_all(dir / BundleCache::FolderName);
        http.Respond(kUrl, {.body = Bundle(minimum, 1)});
        Make();
        RunToEnd();
        EXPECT_EQ(loader->tables(), accepted ? LoadingTables::Downloaded : LoadingTables::BuiltIn) << minimum;
        EXPECT_EQ(CacheExists(), accepted) << minimum;  // a rejected bundle is never cached
    }
}

// Every way a download can be unusable: the cache is used untouched, or without one the built-in
// tables; the main scene starts either way.
TEST_F(LoadingManagerTest, UnusableDownloadsFallBack) {
    struct Case {
        const char* name;
        ScriptedResponse response;
        const char* logged;
    };
    const Case cases[] = {
        {"404", {.status = 404}, "HTTP error True, 配置文件加载异常.., network error False"},
        {"500", {.status = 500}, "HTTP error True"},
        {"no network", {.error = "could not connect"}, "network error True: could not connect"},
        {"too new", {.body = Bundle("0.21", 9)}, "needs app version 0.21"},
        {"not json", {.body = "\x89PNG\r\n garbage"}, "not a table bundle"},
        {"json array", {.body = "[1,2,3]"}, "not a table bundle"},
        {"empty", {.body = ""}, "not a table bundle"},
        {"no basics", {.body = R"({"item":{"Entities":[]}})"}, "no basics table"},
        {"nested too deep",
         {.body = R"({"basics":{"Entities":[{"id":1,"key":)" + std::string(50000, '[') +
                  std::string(50000, ']') + "}]}}"},
         "levels deep"},
        {"no version row",
         {.body = R"({"basics":{"Entities":[{"id":2,"key":"marker","value":1}]}})"},
         "no \"最小版本号\" row"},
    };
    // No scripted download carries the marker 5, so finding it later proves that the tables came
    // from the cache.
    const std::string cached = Bundle("0.1", 5);
    for (const bool withCache : {true, false}) {
        for (const auto& c : cases) {
            fs::remove_all(dir / BundleCache::FolderName);
            if (withCache) CacheHolds(cached);
            // Several cases expect the same fragment, such as "not a table bundle", and a line
            // left from the previous case would satisfy the check.
            log.ClearCaptured();
            http.Respond(kUrl, c.response);
            Make();
            ExpectBarRules(RunToEnd());
            const auto& h = loader->history();
            // The loader passes through UsingCache even when there is no cache, and goes on to the
            // built-in tables from there.
            EXPECT_NE(std::find(h.begin(), h.end(), S::UsingCache), h.end()) << c.name;
            EXPECT_TRUE(log.Contains(c.logged)) << c.name;
            if (withCache) {
                EXPECT_EQ(loader->tables(), LoadingTables::Cached) << c.name;
                ASSERT_NE(loader->acceptedBundle(), nullptr) << c.name;
                EXPECT_EQ(Marker(*loader->acceptedBundle()), 5) << c.name;
                EXPECT_EQ(CachedBytes(), cached) << c.name;
            } else {
                EXPECT_EQ(loader->tables(), LoadingTables::BuiltIn) << c.name;
                EXPECT_EQ(loader->acceptedBundle(), nullptr) << c.name;
                EXPECT_FALSE(CacheExists()) << c.name;
            }
        }
    }
}

TEST_F(LoadingManagerTest, ABundleWhoseTablesWouldBreakPlayIsRefusedAndTheCacheKept) {
    // Loading the shipped tables writes to a log of its own, which keeps those messages out of the
    // captured one searched below.
    Log quiet;
    quiet.SetEchoLevel(LogLevel::Error);
    const Catalogue shipped = Catalogue::LoadBuiltIn(test::SourceAssets() / "tables", quiet);
    builtIn = &shipped;
    // Built from the same assets as the built-in tables, so a refused bundle differs from an
    // accepted one by its damage alone.
    const nlohmann::json good =
        nlohmann::json::parse(TableBundle::Build(test::SourceAssets() / "tables").ToText());
    // The damage functions index into "stage", and operator[] on a missing key would quietly
    // create it.
    ASSERT_TRUE(good.contains("stage"));
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> damage;
    };
    const Case cases[] = {
        {"empty stage table", [](nlohmann::json& b) { b["stage"]["Entities"] = nlohmann::json::array(); }},
        {"stage 1 with a bad field",
         [](nlohmann::json& b) { b["stage"]["Entities"][0]["mapLength"] = "long"; }},
        {"stage 1 with an overflowing number",
         [](nlohmann::json& b) { b["stage"]["Entities"][0]["mapLength"] = "__OVERFLOW__"; }},
    };
    const std::string cached = Bundle("0.1", 5);
    for (const auto& c : cases) {
        nlohmann::json bundle = good;
        c.damage(bundle);
        std::string body = bundle.dump();
        // A JSON value in memory cannot carry 1e999, because dump() writes a non-finite number as
        // null. A marker text is put in instead and swapped in the finished text; its 14
        // characters include both quotes, so a bare number remains.
        if (const auto at = body.find("\"__OVERFLOW__\""); at != std::string::npos)
            body.replace(at, 14, "1e999");
        CacheHolds(cached);
        log.ClearCaptured();
        http.Respond(kUrl, {.body = body});
        Make();
        RunToEnd();
        EXPECT_EQ(loader->tables(), LoadingTables::Cached) << c.name;
        EXPECT_EQ(CachedBytes(), cached) << c.name;
        EXPECT_TRUE(log.Contains("would break play")) << c.name;
    }
    // The sound bundle itself passes.
    http.Respond(kUrl, {.body = good.dump()});
    Make();
    RunToEnd();
    // The cache still holds the older bundle from the loop, so Downloaded shows that the loader
    // did not fall back to it.
    EXPECT_EQ(loader->tables(), LoadingTables::Downloaded);
}

TEST_F(LoadingManagerTest, UnreadableCacheMeansBuiltInTables) {
    http.Respond(kUrl, {.status = 503});
    // Two kinds of damage: a file whose text is not valid JSON, and a folder at the file's path,
    // which cannot be read as a file at all.
    for (const bool folderInTheWay : {false, true}) {
        fs::remove_all(dir / BundleCache::FolderName);
        if (folderInTheWay)
            fs::create_directories(BundleCache(dir).path());  // a folder where the file should be
        else
            CacheHolds("{ broken");
        log.ClearCaptured();
        Make();
        RunToEnd();
        EXPECT_EQ(loader->tables(), LoadingTables::BuiltIn);
        EXPECT_TRUE(log.Contains("the cached bundle")) << folderInTheWay;
    }
}

TEST_F(LoadingManagerTest, CacheWriteFailureIsLoggedAndTheDownloadStillUsed) {
    // Nothing can be created beneath a plain file, so the cache write fails whatever permissions
    // the test runs with.
    std::ofstream(dir / BundleCache::FolderName) << "a file where the folder should be";
    http.Respond(kUrl, {.body = Bundle("0.2", 4)});
    Make();
    RunToEnd();
    EXPECT_EQ(loader->tables(), LoadingTables::Downloaded);
    EXPECT_TRUE(log.Contains("缓存配置文件异常"));
}

// The second write is far shorter than the first. Overwriting in place without truncating would
// leave 9995 old bytes after "short".
TEST(BundleCacheTest, ShorterBundleLeavesNoOldBytes) {
    const fs::path dir = fs::path(testing::TempDir()) / "bundle_cache_shorter";
    fs::remove_all(dir);
    BundleCache cache(dir);
    std::string error;
    ASSERT_TRUE(cache.Write(std::string(10000, 'x'), error)) << error;
    ASSERT_TRUE(cache.Write("short", error)) << error;
    EXPECT_EQ(ReadAll(cache.path()), "short");
    EXPECT_EQ(cache.Read(error, 100), "short");
    // "short" has 5 bytes, one more than this limit. The result is then empty, with the reason in
    // error, and not a text cut to 4 bytes.
    EXPECT_FALSE(cache.Read(error, 4)) << "a file over the limit is refused";
    EXPECT_NE(error.find("more than"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace fr
