// The bundle server's HTTP side lives in a module the program opens only to serve.
#include "app/net/HttpListenerModule.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "app/net/CurlHttpClient.hpp"
#include "net/NetTestSupport.hpp"
#include "platform/LoadedLibraries.hpp"

// POSIX leaves this declaration to the program; it is passed on so that the spawned program
// inherits the environment.
extern char** environ;

namespace fr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives an empty folder even if an earlier run was aborted before its own clean-up.
fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(HttpListenerModule, AnUnusableOrMissingModuleIsRefusedSayingWhy) {
    const fs::path dir = FreshDir("http_module_test");
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "broken");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Create() tries to load the file.
    std::ofstream(dir / "broken" / HttpListenerModule::kFileName) << "not a library";
    const fs::path built = HttpListenerModule::Folders().back();
    struct Case {
        std::vector<fs::path> folders;
        // Text the error must contain: the folder or file at fault, or a note that no folder was
        // given.
        std::string said;
    } cases[] = {
        {{}, "(no folder)"},
        {{dir / "empty"}, (dir / "empty").string()},
        // A broken copy first is reported, not passed over for the good one behind it.
        {{dir / "broken", built}, (dir / "broken" / HttpListenerModule::kFileName).string()},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(HttpListenerModule::Create(c.folders, error), nullptr) << c.said;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

TEST(HttpListenerModule, ServesRoutesFromTheBuiltModule) {
    std::string error;
    std::unique_ptr<HttpListener> listener = HttpListenerModule::Create(error);
    ASSERT_NE(listener, nullptr) << error;
    // The group in parentheses becomes matches.at(1), so "/echo/abc" answers "abc". It accepts
    // lower-case letters only, so "/echo/ABC" fits no route and gets a 404.
    listener->Get(R"(/echo/([a-z]+))", [](const HttpServedRequest& request, HttpServedResponse& response) {
        response.body = request.matches.at(1);
    });
    std::mutex loggedMutex;  // requests are served on the listener's worker threads
    std::map<std::string, std::pair<int, size_t>> logged;  // path: status, body size
    listener->OnServed([&](const HttpServedRequest& request, int status, size_t bytes) {
        std::lock_guard lock(loggedMutex);
        logged[request.path] = {status, bytes};
    });
    // Binding comes before the thread starts, so the chosen port is known here and a failure ends
    // the test before there is a thread to join.
    const int port = listener->Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    // Listen() blocks until Stop() is called, hence a thread of its own.
    std::thread serving([&] { listener->Listen(); });
    while (!listener->listening()) std::this_thread::sleep_for(1ms);

    CurlHttpClient client;
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    auto echo = client.Get({.url = base + "/echo/abc"});
    auto other = client.Get({.url = base + "/echo/ABC"});
    EXPECT_TRUE(test::PollUntilDone(client, *echo, 10s));
    EXPECT_TRUE(test::PollUntilDone(client, *other, 10s));
    EXPECT_EQ(echo->httpStatus(), 200);
    EXPECT_EQ(echo->body(), "abc");
    EXPECT_EQ(other->httpStatus(), 404);
    listener->Stop();
    // The map is read without the lock below, which is sound only once serving has ended.
    serving.join();
    EXPECT_EQ(logged["/echo/abc"], std::make_pair(200, size_t{3}));
    EXPECT_EQ(logged["/echo/ABC"].first, 404);
}

TEST(HttpListenerModule, ARunThatServesNothingLoadsNeitherItNorTheHttpAndTlsLibraries) {
    const fs::path dir = FreshDir("http_module_loaded_test");
    const std::string opened = test::LibrariesOpenedBy("--channel none sim --races 1 --seed 7", dir);
    // Guards the checks that follow: an empty record would satisfy every "not found" without
    // proving anything.
    EXPECT_NE(opened.find("libsqlite3"), std::string::npos) << "the record lists the program's libraries";
    for (const char* library :
         {HttpListenerModule::kFileName, "libcpp-httplib", "libssl", "libcrypto", "libbrotli"})
        EXPECT_EQ(opened.find(library), std::string::npos) << library;
    fs::remove_all(dir);
}

// The real program, serving a folder of tables until it is told to stop.
class ServingProgram {
  public:
    // Connects the child's standard output to a pipe whose reading end becomes output_. If
    // spawning fails, spawned_ stays false, and the other methods then neither read from nor
    // signal a process.
    explicit ServingProgram(const fs::path& tables) {
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, standard output becomes the writing end; the child then closes its copy of
        // the reading end, which it has no use for.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Named strings keep the pointers in argv valid until posix_spawn returns.
        const std::string binary = FLIPRIDE_BINARY, source = tables.string();
        const char* argv[] = {binary.c_str(), "bundle", "serve", source.c_str(), "--port", "0", nullptr};
        spawned_ =
            posix_spawn(&pid_, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to give up its own writing end: while it stays open, fgets would never
        // see the end of output and would block if the program exited without printing a line.
        close(out[1]);
        output_ = fdopen(out[0], "r");
    }
    ~ServingProgram() {
        if (spawned_) {
            // Signals first, then waits, so the child is gone and reaped when the destructor ends.
            // A child that exited early keeps its process id until waitpid, so the signal cannot
            // reach a stranger.
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_) fclose(output_);
    }
    // The program's first line of output ("Serving ... at URL ..."), empty if it ended first.
    std::string FirstLine() {
        char line[1024] = {};
        // Blocks until a full line or the end of output; a line over 1023 characters is cut to fit
        // the buffer.
        return spawned_ && output_ && fgets(line, sizeof line, output_) ? line : "";
    }

  private:
    pid_t pid_ = 0;
    bool spawned_ = false;
    FILE* output_ = nullptr;
};

TEST(HttpListenerModule, TheProgramServesABundleThroughIt) {
    const fs::path dir = FreshDir("http_module_serve_test");
    fs::create_directories(dir / "tables");
    std::ofstream(dir / "tables" / "item.json") << R"({"Entities":[{"id":1}]})";
    ServingProgram program(dir / "tables");
    // Port 0 was requested, so the address is known only from this line; reading it also serves as
    // the wait for the program to come up.
    const std::string line = program.FirstLine();
    const size_t from = line.find("http://"), to = line.find("/tablebundle");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << line;
    const std::string url = line.substr(from, to + std::string("/tablebundle").size() - from);
    CurlHttpClient client;
    auto bundle = client.Get({.url = url});
    ASSERT_TRUE(test::PollUntilDone(client, *bundle, 10s));
    EXPECT_EQ(bundle->httpStatus(), 200);
    EXPECT_NE(bundle->body().find("item"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace fr
