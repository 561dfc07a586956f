// The client that opens the real one on the first download only.
#include "app/platform/LazyHttpClient.hpp"

#include <gtest/gtest.h>

#include "engine/net/ScriptedHttpClient.hpp"

namespace fr {
namespace {

TEST(LazyHttpClient, OpensTheRealClientOnTheFirstDownloadAndPassesEverythingOn) {
    int opened = 0;
    ScriptedHttpClient* real = nullptr;
    LazyHttpClient lazy([&]() -> std::unique_ptr<HttpClient> {
        ++opened;
        auto client = std::make_unique<ScriptedHttpClient>();
        client->Respond("http://127.0.0.1/a", {"first", 200, "", 0, 0});
        client->Respond("http://127.0.0.1/b", {"second", 200, "", 0, 0});
        real = client.get();
        return client;
    });
    for (int frame = 0; frame < 3; ++frame) lazy.Poll();  // frames without downloads
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(lazy.opened());

    auto a = lazy.Get({"http://127.0.0.1/a"});
    auto b = lazy.Get({"http://127.0.0.1/b"});
    EXPECT_EQ(opened, 1);  // one client for every download
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->requests().size(), 2u);
    EXPECT_FALSE(a->isDone());  // never inside Get()
    lazy.Poll();
    ASSERT_TRUE(a->isDone() && b->isDone());
    EXPECT_EQ(a->body(), "first");
    EXPECT_EQ(b->body(), "second");
}

TEST(LazyHttpClient, ADownloadWithoutAClientFailsInTheNextPoll) {
    LazyHttpClient lazy([]() -> std::unique_ptr<HttpClient> { return nullptr; });
    auto download = lazy.Get({"http://127.0.0.1/x"});
    EXPECT_FALSE(download->isDone());
    lazy.Poll();
    EXPECT_TRUE(download->isNetworkError());
    EXPECT_EQ(download->url(), "http://127.0.0.1/x");
    lazy.Poll();  // reported once, nothing left over
    EXPECT_TRUE(download->isError());
}

}  // namespace
}  // namespace fr
