/*
 * Starts a BundleServer on a free loopback port over a temporary folder or file and reads its
 * answers back through a real CurlHttpClient. The fixture writes the tables, Serve() starts the
 * server and Fetch() polls the client until a download ends. The server logs from its own threads,
 * so tests that look for a request's log line stop it first. The last two tests call
 * RunBundleServer instead, which blocks its caller until a stop flag is raised or listening fails.
 */
#include "app/net/BundleServer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/net/CurlHttpClient.hpp"
#include "net/NetTestSupport.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Replaces the whole file, and binary mode keeps every byte as given. The stream closes on return,
// so the text is on disk before the next request reads it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class BundleServerTest : public testing::Test {
  protected:
    void SetUp() override {
        // The folder carries the running test's name, so tests do not share tables; removing it
        // first clears what an aborted run left behind.
        dir = fs::path(testing::TempDir()) /
              ("bundle_server_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "tables");
        WriteText(dir / "tables" / "basics.json", R"({"Entities":[{"key":"最小版本号","value":"0.1"}]})");
        WriteText(dir / "tables" / "item.json", R"({"Entities":[{"id":1}]})");
        WriteText(dir / "tables" / "notes.txt", "not a table");
        log.SetCapture(true);
        log.SetEchoLevel(LogLevel::Error);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts a server on a free port for `source` and channel "dev".
    BundleServer* Serve(const fs::path& source) {
        // Port 0 lets the system pick a free port; the real number comes from server->port() after
        // Start().
        server = std::make_unique<BundleServer>(
            BundleServerOptions{.source = source, .host = "127.0.0.1", .port = 0, .channel = "dev"}, log);
        return server->Start() ? server.get() : nullptr;
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // timeout the caller still gets the download, unfinished.
    std::shared_ptr<HttpDownload> Fetch(const std::string& url) {
        auto download = client.Get({.url = url});
        EXPECT_TRUE(test::PollUntilDone(client, *download, 10s)) << url;
        return download;
    }

    std::string Base(const BundleServer& server) const {
        return "http://127.0.0.1:" + std::to_string(server.port());
    }

    fs::path dir;
    // Declared before the server, which holds on to it and writes to it until destroyed.
    Log log;
    std::unique_ptr<BundleServer> server;
    // Destroyed before the server: closing its kept-alive connections lets the server stop at once.
    CurlHttpClient client;
};

TEST_F(BundleServerTest, FolderIsBuiltIntoOneBundleAtEachRequest) {
    ASSERT_NE(Serve(dir / "tables"), nullptr);
    EXPECT_GT(server->port(), 0);

    auto first = Fetch(server->BundleUrl());
    ASSERT_FALSE(first->isError()) << first->error();
    const auto bundle = nlohmann::json::parse(first->body());
    EXPECT_EQ(bundle.size(), 2u);  // the .txt file is not a table
    EXPECT_EQ(bundle["basics"]["Entities"][0]["value"], "0.1");
    EXPECT_EQ(bundle["item"]["Entities"][0]["id"], 1);

    // A designer's edit shows in the very next download.
    WriteText(dir / "tables" / "item.json", R"({"Entities":[{"id":2}]})");
    auto second = Fetch(server->BundleUrl());
    EXPECT_EQ(nlohmann::json::parse(second->body())["item"]["Entities"][0]["id"], 2);
    server->Stop();  // the log is written on the server's threads; read it once they are gone
    EXPECT_TRUE(log.Contains("GET /new/dev/tablebundle from 127.0.0.1 -> 200"));
}

TEST_F(BundleServerTest, FileIsServedByteForByte) {
    // The length is explicit because a plain C string would end at the zero byte: 6 + 1 + 4 + 1 +
    // 6 = 18 bytes. The zero and the 0xff, which is not valid UTF-8, show that a file is neither
    // parsed nor converted.
    const std::string bytes("bundle\0with\xff bytes", 18);
    WriteText(dir / "tablebundle", bytes);
    ASSERT_NE(Serve(dir / "tablebundle"), nullptr);
    auto download = Fetch(server->BundleUrl());
    ASSERT_FALSE(download->isError()) << download->error();
    EXPECT_EQ(download->body(), bytes);
}

TEST_F(BundleServerTest, OnlyTheBundlePathOfTheServedChannelAnswers) {
    ASSERT_NE(Serve(dir / "tables"), nullptr);
    // Covers another channel, a sibling name, a longer path, the root, dot segments, and the
    // source file's own path.
    for (const char* path : {"/new/prod/tablebundle", "/new/dev/other", "/new/dev/tablebundle/x", "/",
                             "/new/dev/../dev/tablebundle/../../basics.json", "/tables/basics.json"}) {
        auto download = Fetch(Base(*server) + path);
        EXPECT_TRUE(download->isHttpError()) << path;
        EXPECT_EQ(download->httpStatus(), 404) << path;
    }
}

TEST_F(BundleServerTest, BrokenTableFailsTheRequestNamingTheFile) {
    // The comma after the only array element makes this invalid JSON.
    WriteText(dir / "tables" / "item.json", R"({"Entities":[{"id":1},]})");
    ASSERT_NE(Serve(dir / "tables"), nullptr);
    auto download = Fetch(server->BundleUrl());
    EXPECT_EQ(download->httpStatus(), 500);

    // Fixing the file is enough; the server keeps running.
    WriteText(dir / "tables" / "item.json", R"({"Entities":[]})");
    EXPECT_FALSE(Fetch(server->BundleUrl())->isError());
    server->Stop();
    EXPECT_TRUE(log.Contains("item.json"));
}

TEST_F(BundleServerTest, UnusableOptionsAreRefusedWithAReason) {
    struct Case {
        BundleServerOptions options;
        const char* logged;
    };
    // Each case has one unusable option; 70000, for example, lies above 65535, the highest TCP
    // port.
    const Case cases[] = {
        {{.source = dir / "missing", .port = 0}, "does not exist"},
        {{.source = dir / "tables", .port = 0, .channel = "../x"}, "not a plain name"},
        {{.source = dir / "tables", .port = 70000}, "out of range"},
    };
    for (const auto& c : cases) {
        // Without this, a message logged for an earlier case could satisfy the check of a later
        // one.
        log.ClearCaptured();
        BundleServer refused(c.options, log);
        EXPECT_FALSE(refused.Start()) << c.logged;
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
}

TEST_F(BundleServerTest, RunStopsWhenAsked) {
    std::atomic<bool> stop = false;
    // Starts at -1 so that the 0 checked below can only come from RunBundleServer returning.
    std::atomic<int> result = -1;
    std::thread runner([&] {
        result = RunBundleServer({.source = dir / "tables", .port = 0, .channel = "dev"}, log, &stop);
    });
    // Gives the server time to come up, so that the flag is meant to stop a running server.
    std::this_thread::sleep_for(100ms);
    stop = true;
    runner.join();
    EXPECT_EQ(result, 0);
}

TEST_F(BundleServerTest, RunReportsAnAddressInUse) {
    auto* first = Serve(dir / "tables");
    ASSERT_NE(first, nullptr);
    // No stop flag is passed, so this call has to return by itself; if it did manage to listen,
    // the test would hang here.
    EXPECT_EQ(RunBundleServer({.source = dir / "tables", .port = first->port(), .channel = "dev"}, log), 1);
    EXPECT_TRUE(log.Contains("cannot listen on 127.0.0.1:" + std::to_string(first->port())));
}

}  // namespace
}  // namespace fr
