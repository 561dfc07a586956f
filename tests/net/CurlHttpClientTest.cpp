/*
 * Drives CurlHttpClient against small HTTP servers running inside the test process. Get() returns
 * a shared download at once, and its progress, body and error are handed over while the client is
 * polled, which PollUntilDone repeats until the download ends. A failure is either an HTTP error,
 * where the server answered with a bad status, or a network error, which also covers size caps,
 * timeouts and refused addresses. The fixture supplies a quick, a slow, a chunked and a hanging
 * route; the tests after it build their own server and client where lifetime or TLS matters.
 */
#include "app/net/CurlHttpClient.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "net/NetTestSupport.hpp"

namespace fr {
namespace {

using namespace std::chrono_literals;
using test::LocalServer;
using test::PollUntilDone;

// Serves `size` bytes in slices with pauses between them, so the client sees the body arrive.
void ServeSlowly(httplib::Response& response, size_t size, bool announceLength) {
    // Called again and again with the offset reached so far: 256 KiB goes out as 16 slices of 16
    // KiB, at least 80 ms in all. The minimum trims the last slice when the size is not a multiple
    // of 16 KiB.
    auto provider = [size](size_t offset, size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(5ms);
        const std::string slice(std::min<size_t>(16 * 1024, size - offset), 'b');
        return sink.write(slice.data(), slice.size());
    };
    // With a content provider the response announces its length up front; the chunked form does
    // not, so the client learns the size only by counting what arrives.
    if (announceLength) {
        response.set_content_provider(size, "application/octet-stream", provider);
    } else {
        // The provider runs after this function has returned and may be copied, so the running
        // count lives on the heap, shared by the copies.
        auto sent = std::make_shared<size_t>(0);
        response.set_chunked_content_provider("application/octet-stream",
                                              [size, sent](size_t, httplib::DataSink& sink) {
                                                  std::this_thread::sleep_for(2ms);
                                                  if (*sent >= size) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  // Slices are always full, so a size of 20 KiB would
                                                  // send 32 KiB; the 256 KiB used here comes out
                                                  // exact.
                                                  const std::string slice(16 * 1024, 'c');
                                                  *sent += slice.size();
                                                  return sink.write(slice.data(), slice.size());
                                              });
    }
}

class CurlHttpClientTest : public testing::Test {
  protected:
    void SetUp() override {
        local.server().Get("/small", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello bundle", "text/plain");
        });
        local.server().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            ServeSlowly(response, 256 * 1024, true);
        });
        local.server().Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
            ServeSlowly(response, 256 * 1024, false);
        });
        local.server().Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
            // Holds the request for up to 5 seconds (500 waits of 10 ms), but leaves early once
            // `release` is set, so that stopping the server need not wait for it.
            for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(10ms);
            response.set_content("late", "text/plain");
        });
        local.Start();
    }
    // Runs before the members are destroyed, so a handler still hanging lets go before the server
    // is stopped.
    void TearDown() override { release = true; }

    std::atomic<bool> release = false;
    LocalServer local;      // declared after `release`, destroyed before it
    CurlHttpClient client;  // destroyed first, closing its connections before the server stops
};

TEST_F(CurlHttpClientTest, BodyArrivesWithProgressHandedOverInPoll) {
    auto download = client.Get({.url = local.Url("/slow")});
    EXPECT_FALSE(download->isDone());
    std::vector<float> seen;
    // The callback samples the progress during polling; the samples must include a value strictly
    // between 0 and 1 and never fall.
    ASSERT_TRUE(PollUntilDone(client, *download, 10s, [&] { seen.push_back(download->progress()); }));
    ASSERT_FALSE(download->isError()) << download->error();
    EXPECT_EQ(download->httpStatus(), 200);
    EXPECT_EQ(download->body(), std::string(256 * 1024, 'b'));
    EXPECT_EQ(download->progress(), 1.0f);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 1; }))
        << "no partial progress was reported";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(CurlHttpClientTest, SeveralDownloadsRunSideBySide) {
    auto a = client.Get({.url = local.Url("/small")});
    auto b = client.Get({.url = local.Url("/slow")});
    // Waits for the slower download first: the small one may finish meanwhile, and waiting on it
    // afterwards must still succeed.
    ASSERT_TRUE(PollUntilDone(client, *b));
    ASSERT_TRUE(PollUntilDone(client, *a));
    EXPECT_EQ(a->body(), "hello bundle");
    EXPECT_EQ(b->body().size(), 256u * 1024);
}

TEST_F(CurlHttpClientTest, NotFoundIsAnHttpError) {
    auto download = client.Get({.url = local.Url("/missing")});
    ASSERT_TRUE(PollUntilDone(client, *download));
    EXPECT_TRUE(download->isError());
    EXPECT_TRUE(download->isHttpError());
    EXPECT_FALSE(download->isNetworkError());
    EXPECT_EQ(download->httpStatus(), 404);
    EXPECT_TRUE(download->body().empty());
    EXPECT_NE(download->error().find("404"), std::string::npos) << download->error();
}

TEST_F(CurlHttpClientTest, SizeCapTripsOnAnnouncedAndOnStreamedBodies) {
    for (const char* path : {"/slow", "/chunked"}) {
        // Both bodies are 262144 bytes against a cap of 102400. The announced length gives /slow
        // away at once, while /chunked passes the cap only with its seventh slice (6 × 16 KiB = 96
        // KiB, 7 × 16 KiB = 112 KiB).
        auto download = client.Get({.url = local.Url(path), .maxBytes = 100 * 1024});
        ASSERT_TRUE(PollUntilDone(client, *download)) << path;
        EXPECT_TRUE(download->isNetworkError()) << path;
        EXPECT_NE(download->error().find("larger than 102400 bytes"), std::string::npos) << download->error();
        // What arrived before the cap tripped is not handed out as a partial body.
        EXPECT_TRUE(download->body().empty());
    }
}

TEST_F(CurlHttpClientTest, TotalTimeoutEndsAHangingServer) {
    const auto started = std::chrono::steady_clock::now();
    auto download = client.Get({.url = local.Url("/hang"), .totalTimeoutSeconds = 0.3});
    ASSERT_TRUE(PollUntilDone(client, *download, 5s));
    EXPECT_TRUE(download->isNetworkError());
    // The route would answer by itself after about 5 seconds, so ending within 3 shows that the
    // 0.3 second timeout did it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

TEST(CurlHttpClient, ClosedPortFailsFast) {
    int port = 0;
    {
        LocalServer closed;
        closed.Start();
        // The number outlives the server: once the scope closes, the port was valid a moment ago
        // and nobody listens on it.
        port = closed.port();
    }
    CurlHttpClient client;
    const auto started = std::chrono::steady_clock::now();
    auto download =
        client.Get({.url = "http://127.0.0.1:" + std::to_string(port) + "/x", .connectTimeoutSeconds = 2});
    ASSERT_TRUE(PollUntilDone(client, *download, 5s));
    EXPECT_TRUE(download->isNetworkError());
    EXPECT_EQ(download->httpStatus(), 0);
    // Staying below the 2 second connect timeout shows that the refusal itself was reported, not
    // the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

TEST(CurlHttpClient, UntrustedCertificateIsRefused) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "curl_tls_test";
    fs::create_directories(dir);
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
        " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "openssl is not available to make a test certificate";
    {
        LocalServer local(
            std::make_unique<httplib::SSLServer>((dir / "cert.pem").c_str(), (dir / "key.pem").c_str()));
        local.server().Get("/small", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("secret tables", "text/plain");
        });
        local.Start("https");
        CurlHttpClient client;
        auto download = client.Get({.url = local.Url("/small")});
        ASSERT_TRUE(PollUntilDone(client, *download, 10s));
        // The TLS handshake fails before any request is sent, so there is no HTTP status to report
        // and nothing of the body arrives.
        EXPECT_TRUE(download->isNetworkError());
        EXPECT_TRUE(download->body().empty());
        EXPECT_NE(download->error().find("certificate"), std::string::npos) << download->error();
    }
    fs::remove_all(dir);
}

TEST(CurlHttpClient, OnlyWebAddressesAreFetched) {
    CurlHttpClient client;
    // A local file, another protocol and text that is no address: Get() still returns a download
    // for each, and the refusal shows up through polling like any other network error.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "not a url"}) {
        auto download = client.Get({.url = url});
        ASSERT_TRUE(PollUntilDone(client, *download, 5s)) << url;
        EXPECT_TRUE(download->isNetworkError()) << url;
        EXPECT_TRUE(download->body().empty()) << url;
    }
}

TEST(CurlHttpClient, ShutdownFailsDownloadsStillRunning) {
    // Declared outside the scope so that it outlives the client and can be read after the client
    // is gone.
    std::shared_ptr<HttpDownload> download;
    {
        LocalServer local;
        local.server().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            ServeSlowly(response, 256 * 1024, true);
        });
        local.Start();
        // Declared after the server and so destroyed first, while the transfer is still running
        // against a live server.
        CurlHttpClient client;
        download = client.Get({.url = local.Url("/slow")});
        // One poll cannot see the transfer through, since the body takes at least 80 ms to send.
        client.Poll();
    }
    EXPECT_TRUE(download->isNetworkError());
    EXPECT_NE(download->error().find("shut down"), std::string::npos);
}

}  // namespace
}  // namespace fr
