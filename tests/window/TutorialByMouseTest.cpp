// A new player's first race played with real pointer events in the real window: the hints lead
// the way (press, drag, hold in the air, let go to land) to the tutorial's end panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/ChildProcess.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

bool Have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(Window, ANewPlayerFollowsTheHintsByMouseToTheTutorialsEnd) {
    if (!Have("xvfb-run") || !Have("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    const std::string script =
        (SourceAssets().parent_path() / "tests" / "window" / "tutorial_by_mouse.sh").string();
    const CommandResult run = RunCommand("bash " + script + " " + std::string(FLIPRIDE_BINARY) + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("reached the tutorial's end panel"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace fr::test
