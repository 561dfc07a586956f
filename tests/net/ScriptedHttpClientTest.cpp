/*
 * Drives the scripted client by hand and checks when a canned answer becomes visible and which
 * flags a failed one carries. One test follows a delayed, stepwise success; a parameterised one
 * runs a table of failures, registering the answer first where the row asks for it. Downloads move
 * on through the test's own Poll calls, so nothing depends on real time.
 */
#include "engine/net/ScriptedHttpClient.hpp"

#include <gtest/gtest.h>

namespace fr {
namespace {

TEST(ScriptedHttpClient, ResultArrivesOnlyInPollAfterDelayAndProgressSteps) {
    ScriptedHttpClient client;
    client.Respond("http://a/b", {.body = "0123456789", .delayPolls = 2, .progressSteps = 4});
    auto download = client.Get({.url = "http://a/b"});
    EXPECT_FALSE(download->isDone());  // never inside Get

    // With delayPolls = 2 and progressSteps = 4 the result is due on the seventh Poll: two silent,
    // four with rising progress, one that finishes.
    client.Poll();
    client.Poll();
    EXPECT_EQ(download->progress(), 0.0f);  // still in the delay
    float last = 0;
    for (int step = 0; step < 4; ++step) {
        client.Poll();
        ASSERT_FALSE(download->isDone());
        EXPECT_GT(download->progress(), last);
        EXPECT_LT(download->progress(), 1.0f);
        last = download->progress();
    }
    client.Poll();
    ASSERT_TRUE(download->isDone());
    EXPECT_FALSE(download->isError());
    EXPECT_EQ(download->body(), "0123456789");
    EXPECT_EQ(download->progress(), 1.0f);
    EXPECT_EQ(download->httpStatus(), 200);
    EXPECT_EQ(client.pendingCount(), 0u);
    ASSERT_EQ(client.requests().size(), 1u);
    EXPECT_EQ(client.requests()[0].url, "http://a/b");
}

struct FailureCase {
    const char* name;
    ScriptedResponse response;
    bool registered;
    size_t maxBytes;
    bool httpError;
    long status;
};

class ScriptedHttpClientFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ScriptedHttpClientFailure, FailsWithTheRightFlags) {
    const FailureCase& c = GetParam();
    ScriptedHttpClient client;
    if (c.registered) client.Respond("http://x", c.response);
    auto download = client.Get({.url = "http://x", .maxBytes = c.maxBytes});
    // The rows leave delayPolls and progressSteps at their defaults, so a single Poll has to
    // finish the download.
    client.Poll();
    ASSERT_TRUE(download->isDone());
    EXPECT_TRUE(download->isError());
    EXPECT_EQ(download->isHttpError(), c.httpError);
    EXPECT_EQ(download->isNetworkError(), !c.httpError);
    EXPECT_EQ(download->httpStatus(), c.status);
    EXPECT_FALSE(download->error().empty());
    EXPECT_TRUE(download->body().empty());
}

// The tooLarge row is one byte over, 101 against a limit of 100, and counts as a network error
// although its status stays 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedHttpClientFailure,
    testing::Values(FailureCase{"unregistered", {}, false, 100, false, 0},
                    FailureCase{"network", {.error = "connection refused"}, true, 100, false, 0},
                    FailureCase{"notFound", {.body = "nope", .status = 404}, true, 100, true, 404},
                    FailureCase{"tooLarge", {.body = std::string(101, 'x')}, true, 100, false, 200}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fr
