// The start-up loader against a real server on loopback, through the real HTTP client.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "app/net/BundleServer.hpp"
#include "app/net/CurlHttpClient.hpp"
#include "app/platform/DesktopStartup.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "game/data/BundleCache.hpp"
#include "game/data/LoadingManager.hpp"
#include "net/NetTestSupport.hpp"
#include "support/BundleText.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::Bundle;
using test::Marker;
using test::ReadAll;

// How the test server answers the bundle address.
enum class Serve { Whole, Truncated, Trickle };

// A server that takes connections (the kernel completes them) and then never says a word.
class StalledServer {
  public:
    StalledServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(socket_, 8) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~StalledServer() {
        if (socket_ >= 0) ::close(socket_);
    }
    StalledServer(const StalledServer&) = delete;
    StalledServer& operator=(const StalledServer&) = delete;
    int port() const { return port_; }

  private:
    int socket_ = -1;
    int port_ = 0;
};

class StartupDownloadTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) /
              ("startup_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.SetCapture(true);
        log.SetEchoLevel(LogLevel::Error);
        local.server().Get("/new/dev/tablebundle", [this](const httplib::Request&,
                                                          httplib::Response& response) {
            std::lock_guard lock(mutex);
            response.status = status;
            if (serve == Serve::Whole) {
                response.set_content(body, "application/octet-stream");
                return;
            }
            if (serve == Serve::Trickle) {
                // Slow but moving: a few bytes every 200 ms, well inside any stall limit.
                response.set_content_provider(body.size(), "application/octet-stream",
                                              [text = body](size_t offset, size_t, httplib::DataSink& sink) {
                                                  std::this_thread::sleep_for(200ms);
                                                  const size_t n = std::min<size_t>(40, text.size() - offset);
                                                  return sink.write(text.data() + offset, n);
                                              });
                return;
            }
            // Announces the whole body, sends half, then drops the connection.
            const std::string half = body.substr(0, body.size() / 2);
            response.set_content_provider(body.size(), "application/octet-stream",
                                          [half](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset >= half.size()) return false;
                                              return sink.write(half.data() + offset, half.size() - offset);
                                          });
        });
        local.Start();
    }
    void TearDown() override { fs::remove_all(dir); }

    void Answer(std::string newBody, int newStatus = 200, Serve how = Serve::Whole) {
        std::lock_guard lock(mutex);
        body = std::move(newBody);
        status = newStatus;
        serve = how;
    }

    // One start of the game: the loader runs until the main scene may start, bounded in time.
    LoadingTables StartGame(const std::string& base, std::optional<TableBundle>* accepted = nullptr) {
        LoadingOptions options;
        options.dataFolder = dir;
        options.contentServer = base;
        options.channel = "dev";
        options.connectTimeoutSeconds = 2;
        options.totalTimeoutSeconds = totalSeconds;
        options.stallTimeoutSeconds = stallSeconds;
        LoadingManager loader(prefs, client, log, std::move(options));
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(totalSeconds + 5);
        while (!loader.done() && std::chrono::steady_clock::now() < deadline) {
            client.Poll();
            loader.Update();
            progressShown.insert(loader.progressText());
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(loader.done()) << "the loader did not finish in time";
        EXPECT_LE(std::stoi(loader.progressText()), 100);
        if (accepted) *accepted = loader.TakeAcceptedBundle();
        return loader.tables();
    }
    LoadingTables StartGame(std::optional<TableBundle>* accepted = nullptr) {
        return StartGame("http://127.0.0.1:" + std::to_string(local.port()), accepted);
    }

    // An address where nothing listens: a server that was started and stopped again.
    static std::string RefusingAddress() {
        test::LocalServer gone;
        gone.Start();
        return "http://127.0.0.1:" + std::to_string(gone.port());
    }

    std::string Cached() const { return ReadAll(BundleCache(dir).path()); }

    double totalSeconds = 5;
    double stallSeconds = 8;
    std::set<std::string> progressShown;  // every progress text the loader showed
    fs::path dir;
    Log log;
    MemoryPrefsStore prefs{&log};
    std::mutex mutex;
    std::string body;
    int status = 200;
    Serve serve = Serve::Whole;
    test::LocalServer local;
    // Destroyed before the server, so its kept-alive connections close first.
    CurlHttpClient client;
};

TEST_F(StartupDownloadTest, AcceptedBundleIsUsedFromTheCacheWithoutNetwork) {
    const std::string first = Bundle("0.2", 1);
    Answer(first);
    std::optional<TableBundle> accepted;
    EXPECT_EQ(StartGame(&accepted), LoadingTables::Downloaded);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(Marker(*accepted), 1);
    EXPECT_EQ(Cached(), first);

    // Next start, no server at all.
    EXPECT_EQ(StartGame(RefusingAddress(), &accepted), LoadingTables::Cached);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(Marker(*accepted), 1);
    EXPECT_TRUE(log.Contains("network error True"));
}

TEST_F(StartupDownloadTest, FirstStartWithoutNetworkUsesBuiltInTables) {
    std::optional<TableBundle> accepted;
    EXPECT_EQ(StartGame(RefusingAddress(), &accepted), LoadingTables::BuiltIn);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(fs::exists(BundleCache(dir).path()));
}

TEST_F(StartupDownloadTest, UnusableAnswersKeepTheOldCache) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        Serve how;
        const char* logged;
    };
    const Case cases[] = {
        {"too new", Bundle("0.21", 2), 200, Serve::Whole, "needs app version 0.21"},
        {"404", "missing", 404, Serve::Whole, "HTTP error True"},
        {"500", "broken server", 500, Serve::Whole, "HTTP error True"},
        {"truncated", Bundle("0.2", 2, 4000), 200, Serve::Truncated, "network error True"},
        {"corrupt", std::string("\x1f\x8b\x08\x00 not a bundle \xff\xfe", 21), 200, Serve::Whole,
         "not a table bundle"},
        {"no basics", R"({"item":{"Entities":[]}})", 200, Serve::Whole, "no basics table"},
    };
    const std::string good = Bundle("0.2", 1);
    Answer(good);
    ASSERT_EQ(StartGame(), LoadingTables::Downloaded);
    for (const auto& c : cases) {
        Answer(c.body, c.status, c.how);
        log.ClearCaptured();
        std::optional<TableBundle> accepted;
        EXPECT_EQ(StartGame(&accepted), LoadingTables::Cached) << c.name;
        ASSERT_TRUE(accepted) << c.name;
        EXPECT_EQ(Marker(*accepted), 1) << c.name;
        EXPECT_EQ(Cached(), good) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
}

// A server that accepts and then says nothing is given up after the stall limit, long before the
// total cap; a slow download that keeps moving is not.
TEST_F(StartupDownloadTest, AStalledServerFallsBackAfterTheStallLimitAndASlowOneIsWaitedFor) {
    const std::string good = Bundle("0.2", 3);
    Answer(good);
    ASSERT_EQ(StartGame(), LoadingTables::Downloaded);

    stallSeconds = 1;
    totalSeconds = 30;
    StalledServer stalled;
    ASSERT_GT(stalled.port(), 0);
    progressShown.clear();
    const auto start = std::chrono::steady_clock::now();
    std::optional<TableBundle> accepted;
    EXPECT_EQ(StartGame("http://127.0.0.1:" + std::to_string(stalled.port()), &accepted),
              LoadingTables::Cached);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "the stall limit was not applied";
    ASSERT_TRUE(accepted);
    EXPECT_EQ(Marker(*accepted), 3);
    EXPECT_TRUE(progressShown.contains("0 %"));
    EXPECT_TRUE(progressShown.contains("100 %")) << "the bar must still run to the end";

    // About four seconds of a trickle, twice the stall limit (a limit of two seconds leaves room
    // for a busy machine's hiccups between two small writes).
    stallSeconds = 2;
    Answer(Bundle("0.2", 4, 720), 200, Serve::Trickle);
    EXPECT_EQ(StartGame(&accepted), LoadingTables::Downloaded);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(Marker(*accepted), 4);
}

TEST_F(StartupDownloadTest, ShorterDownloadReplacesTheWholeCache) {
    Answer(Bundle("0.2", 1, 50000));
    ASSERT_EQ(StartGame(), LoadingTables::Downloaded);
    const std::string shorter = Bundle("0.2", 2);
    Answer(shorter);
    ASSERT_EQ(StartGame(), LoadingTables::Downloaded);
    EXPECT_EQ(fs::file_size(BundleCache(dir).path()), shorter.size());
    EXPECT_EQ(Cached(), shorter);
}

// The whole desktop start-up with the designers' bundle server: settings and command-line
// overrides, the store handed over once, the accepted bundle in the game's options.
TEST_F(StartupDownloadTest, DesktopStartUpFetchesFromTheBundleServer) {
    const fs::path source = dir / "served.bundle";
    std::ofstream(source, std::ios::binary) << Bundle("0.2", 8);
    BundleServer server(
        BundleServerOptions{.source = source, .host = "127.0.0.1", .port = 0, .channel = "dev"}, log);
    ASSERT_TRUE(server.Start());

    CommonOptions common;
    common.dataDir = (dir / "data").string();
    common.contentServer = "http://127.0.0.1:" + std::to_string(server.port());
    common.channel = "dev";
    GameOptions options = StartUp(common);
    ASSERT_TRUE(options.acceptedBundle);
    EXPECT_EQ(Marker(*options.acceptedBundle), 8);
    EXPECT_EQ(ReadAll(BundleCache(dir / "data").path()), Bundle("0.2", 8));

    ASSERT_TRUE(options.openStore);
    Log gameLog;
    auto store = options.openStore(gameLog);
    ASSERT_NE(store, nullptr);
    store->SetString("CurrentLanguage", "CN");
    store->Commit();
    store.reset();
    server.Stop();

    // A start that cannot reach the server takes the cache; the language stored above shows.
    common.contentServer = RefusingAddress();
    GameOptions offline = StartUp(common);
    ASSERT_TRUE(offline.acceptedBundle);
    EXPECT_EQ(Marker(*offline.acceptedBundle), 8);
    auto reopened = offline.openStore(gameLog);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetString("CurrentLanguage"), "CN");
}

// A settings file whose server address is unusable downloads nothing (from no other host either)
// and, as channel "none" does, leaves the cache aside.
TEST_F(StartupDownloadTest, AnUnusableServerInTheSettingsMeansNoDownload) {
    const fs::path data = dir / "data";
    std::string error;
    fs::create_directories(data);
    ASSERT_TRUE(BundleCache(data).Write(Bundle("0.2", 6), error)) << error;
    std::ofstream(data / "settings.json") << R"({"contentServer": "ftp://127.0.0.1/", "channel": "dev"})";
    CommonOptions common;
    common.dataDir = data.string();
    GameOptions options = StartUp(common);
    EXPECT_FALSE(options.acceptedBundle);
    const std::string logged = ReadAll(data / "flipride.log");
    EXPECT_NE(logged.find("no table download"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("/new/dev/tablebundle"), std::string::npos) << logged;
}

}  // namespace
}  // namespace fr
