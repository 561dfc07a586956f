// Pages are built ahead of their first open, one an idle frame: building one opens nothing, plays
// nothing, sends no analytics, draws no random number and changes no stored value, and a page
// built this way stays closed and hidden until the stack opens it.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/frontend/PageStack.hpp"
#include "game/frontend/UIManager.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"
#include "support/GameFixture.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"

namespace fr::test {
namespace {

class CountingPage : public Page {
  public:
    using Page::Page;
    int builds = 0, opens = 0;
    void OnOpen() override { ++opens; }

  protected:
    void OnBuild() override { ++builds; }
};

class PageWarmUpTest : public GameFixture {
  protected:
    void SetUp() override {
        StartGame();
        game().data().isNoviceGuide = 0;
        game().BuildMainScene();
    }
    PageStack& stack() { return game().pageStack(); }
    CapturingAnalyticsSink& sink() { return static_cast<CapturingAnalyticsSink&>(game().analyticsSink()); }
    CountingPage& AddPage(const char* name) {
        game().uiPages()->RegisterPage(name, nlohmann::json::parse(R"({"children": [{"name": "Btn"}]})"));
        return stack().Register(
            std::make_unique<CountingPage>(PageServices{game().log(), game().canvas(), *game().uiPages(),
                                                        game().scheduler(), game().tweens(), game().events()},
                                           name));
    }
    int Unbuilt() {
        const std::vector<Page*> all = stack().pages();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [](const Page* p) { return !p->built(); }));
    }
};

TEST_F(PageWarmUpTest, BuildingEveryPageAheadLeavesTheGameAsItWas) {
    game().prefs().Commit();
    const std::vector<Page*> open = stack().openPages();
    const size_t events = sink().events().size(), users = sink().userRecords().size();
    const size_t tweens = game().tweens().ActiveCount();
    const size_t timers = game().scheduler().ActiveTimerCount();
    const size_t routines = game().scheduler().RunningRoutineCount();
    Random random = game().random();

    int built = 0;
    while (stack().WarmUp()) ASSERT_LE(++built, static_cast<int>(stack().pages().size()));
    EXPECT_GT(built, 0);
    EXPECT_EQ(Unbuilt(), 0);
    EXPECT_FALSE(stack().WarmUp());

    EXPECT_EQ(stack().openPages(), open);
    for (Page* page : stack().pages()) {
        if (stack().IsOpen(*page)) continue;
        SCOPED_TRACE(page->name());
        EXPECT_FALSE(page->shown());
        EXPECT_FALSE(page->root().activeInHierarchy());
    }
    EXPECT_EQ(sink().events().size(), events);
    EXPECT_EQ(sink().userRecords().size(), users);
    EXPECT_FALSE(game().prefs().HasPendingChanges());
    EXPECT_EQ(game().tweens().ActiveCount(), tweens);
    EXPECT_EQ(game().scheduler().ActiveTimerCount(), timers);
    EXPECT_EQ(game().scheduler().RunningRoutineCount(), routines);
    EXPECT_EQ(game().random().NextU64(), random.NextU64());
}

TEST_F(PageWarmUpTest, IdleFramesBuildOnePageEachAndARunningRaceBuildsNone) {
    CountingPage& late = AddPage("LatePage");
    // The menu waits: the pages not built yet are built, one a frame.
    const int unbuilt = Unbuilt();
    ASSERT_GT(unbuilt, 1);
    ASSERT_TRUE(game().race()->idle());
    game().Tick();
    EXPECT_EQ(Unbuilt(), unbuilt - 1);
    Step(unbuilt);
    EXPECT_EQ(Unbuilt(), 0);
    EXPECT_EQ(late.builds, 1);
    EXPECT_EQ(late.opens, 0);
    EXPECT_FALSE(late.shown());

    // Opened later, the page is not built again.
    stack().Open("LatePage");
    EXPECT_EQ(late.builds, 1);
    EXPECT_EQ(late.opens, 1);
    EXPECT_TRUE(late.shown());
    stack().Close(late);

    // A page registered while a race runs waits for the race to end.
    game().uiManager()->StartRace();
    ASSERT_EQ(game().race()->gameManager().gameState, GameState::playing);
    CountingPage& during = AddPage("DuringRacePage");
    Step(30);
    ASSERT_EQ(game().race()->gameManager().gameState, GameState::playing);
    EXPECT_EQ(during.builds, 0);
}

}  // namespace
}  // namespace fr::test
