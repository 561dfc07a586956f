// The festival: its window on the game's clock, the entry shown now, videos that earn an item,
// redirects, the once-a-day automatic showing, and progress across restarts and changed tables.
#include <gtest/gtest.h>

#include "activity/ActivityFixture.hpp"
#include "game/activity/FestivalPage.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/riders/GameConfig.hpp"

namespace fr::test {
namespace {

// The shipped entries: 1 "ad" item 34 (10 videos), 2 "ad" item 113 (10), 3 shop redirect item 205,
// 4 quest redirect item 403. The window runs through 2026 and 2027.
class FestivalActivityTest : public ActivityFixture {
  protected:
    FestivalActivity& festival() { return activities().festival(); }
    // Gives 0 when no entry is current; the table's ids start at 1, so 0 cannot be mistaken for an
    // entry.
    int CurrentId() {
        const FestivaIActivityEntity* fa = festival().GetCurrentFestivaIActivity();
        return fa ? fa->activityId : 0;
    }
    // Rewrites the festival's row in the table copy; the next StartActivities reads it. The
    // default version is one that this app accepts, so a case that is about times need not name
    // it.
    void SetWindow(int start, int end, float version = 0.2f) {
        EditTable("Activity", [&](nlohmann::json& rows) {
            for (auto& row : rows)
                if (row["activityId"] == 1) {
                    row["startTime"] = start;
                    row["endTime"] = end;
                    row["version"] = version;
                }
        });
    }
    // Here activityId is the entry's id in the festival's own table, not the festival's row in
    // "Activity". Call it before the start as well.
    void SetAdViews(int activityId, int views) {
        EditTable("FestivaIActivity", [&](nlohmann::json& rows) {
            for (auto& row : rows)
                if (row["activityId"] == activityId) row["adViews"] = views;
        });
    }
};

TEST_F(FestivalActivityTest, TheWindowIsReadOnTheGamesClock) {
    // Must equal the game's clock to the second, since the cases sit right at its edges: an end at
    // `now` is still open, an end at `now - 1` is over, and a start at `now + 1` has not begun.
    const int now = static_cast<int>(DateTime::FromCivil(2026, 12, 23, 12, 0, 0).ToUnixSeconds());
    struct Case {
        const char* what;
        int start;
        int end;
        float version;
        FestivalActivity::Window window;
    };
    // Some rows fit two answers and fix which one wins. With start `now + 100` and end `now - 100`
    // the window has both not begun and ended, yet it must count as malformed; so must an end of
    // -5, although it lies in the past.
    const Case cases[] = {
        {"open", now - 100, now + 100, 0.2f, FestivalActivity::Window::open},
        {"open to the last second", now - 100, now, 0.2f, FestivalActivity::Window::open},
        {"ended", now - 200, now - 1, 0.2f, FestivalActivity::Window::ended},
        {"not begun", now + 1, now + 200, 0.2f, FestivalActivity::Window::notBegun},
        {"ends before it starts", now + 100, now - 100, 0.2f, FestivalActivity::Window::malformed},
        {"no start", 0, now + 100, 0.2f, FestivalActivity::Window::malformed},
        {"negative end", now - 100, -5, 0.2f, FestivalActivity::Window::malformed},
        {"for a newer app", now - 100, now + 100, 0.21f, FestivalActivity::Window::tooNewVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindow(c.start, c.end, c.version);
        // A new game for each case, because the window is read from the tables loaded at the
        // start.
        StartActivities();
        PassSecondRace();
        EXPECT_EQ(festival().GetWindow(), c.window);
        const bool open = c.window == FestivalActivity::Window::open;
        EXPECT_EQ(CurrentId(), open ? 1 : 0);
        EXPECT_EQ(activities().OnFestivaIActivityPush(), open);
        // The three-day offer is not started in this test, so the festival is the one row that can
        // appear.
        EXPECT_EQ(activities().button().ResetActivityShowInfos().size(), open ? 1u : 0u);
        if (c.window == FestivalActivity::Window::malformed) {
            EXPECT_TRUE(LogHas("which is not a time span"));
        }
    }
}

TEST_F(FestivalActivityTest, AdEntriesCountVideosThenGiveTheItemAndTheNextEntryFollows) {
    // Small counts keep the test short: three videos for item 34, then one for item 113.
    SetAdViews(1, 3);
    SetAdViews(2, 1);
    StartActivities();
    PassSecondRace();
    ASSERT_TRUE(activities().OnFestivaIActivityPush());
    Step();
    ASSERT_TRUE(Shown("FestivalUI"));
    FestivalPage& page = *activities().festivalPage();
    EXPECT_EQ(page.entryId(), 1);
    StepSeconds(0.5f);
    EXPECT_TRUE(Shown("FestivalUI", "Panel/AdGetBtn/Counter"));
    EXPECT_FALSE(Shown("FestivalUI", "Panel/GoToGetBtn"));
    EXPECT_TRUE(Tap("FestivalUI", "Panel/AdGetBtn"));
    // Second video of three, so the counter reads 2/3 and the item is not yet given.
    EXPECT_TRUE(Tap("FestivalUI", "Panel/Image"));  // the picture acts as the button
    EXPECT_EQ(Find("FestivalUI", "Panel/AdGetBtn/Counter")->text()->text, "2/3");
    EXPECT_FALSE(game().data().IsOwned(34));
    // The third video reaches the count of 3, gives item 34 and moves the page on to entry 2
    // without reopening it.
    page.AdGetBtn();
    EXPECT_TRUE(game().data().IsOwned(34));
    // A bike is worn at once; the next open entry takes the page, with no counter for one video.
    EXPECT_EQ(game().data().CurrentUseBikeId, 34);
    EXPECT_EQ(page.entryId(), 2);
    StepSeconds(0.5f);
    EXPECT_FALSE(Shown("FestivalUI", "Panel/AdGetBtn/Counter"));
    videoAnswer = false;
    // The failed video must leave the progress at 0; were it counted, entry 2 would be complete,
    // as it needs just one.
    page.AdGetBtn();  // a failed video gives nothing
    EXPECT_FALSE(game().data().IsOwned(113));
    videoAnswer = true;
    page.AdGetBtn();
    EXPECT_TRUE(game().data().IsOwned(113));
    EXPECT_EQ(page.entryId(), 3);
    // Three videos for entry 1, one failed and one good for entry 2: failed videos are played too
    // and so are counted here.
    EXPECT_EQ(videosPlayed, 5);
}

TEST_F(FestivalActivityTest, AnEntryWhoseItemIsOwnedIsSkipped) {
    StartActivities();
    // Owned by another way than the festival, with no video watched: ownership alone closes an
    // entry.
    game().data().AddOwned(34);
    EXPECT_EQ(CurrentId(), 2);
    game().data().AddOwned(113);
    EXPECT_EQ(CurrentId(), 3);
}

TEST_F(FestivalActivityTest, RedirectsGoToTheShopAtTheItemOrToTheQuestPageOnce) {
    StartActivities();
    // Owning both ad items skips entries 1 and 2, so the first redirect, entry 3, is the current
    // one.
    game().data().AddOwned(34);
    game().data().AddOwned(113);
    std::vector<int> shopAt;
    int questOpened = 0;
    game().events().UIOpenShopPage.Add([&](int id) { shopAt.push_back(id); });
    game().events().UIOpenQuestPageBtn.Add([&] { ++questOpened; });

    ASSERT_TRUE(activities().OnFestivaIActivityPush());
    StepSeconds(0.5f);
    EXPECT_TRUE(Shown("FestivalUI", "Panel/GoToGetBtn"));
    EXPECT_FALSE(Shown("FestivalUI", "Panel/AdGetBtn"));
    EXPECT_TRUE(Tap("FestivalUI", "Panel/GoToGetBtn"));
    // Comparing the whole list also proves that the shop was asked for once.
    EXPECT_EQ(shopAt, std::vector<int>{205});
    EXPECT_FALSE(game().pageStack().IsOpen("FestivalUI"));
    // Following a redirect does not give the item, so the entry is closed by this stored mark,
    // named after item 205. Without it the next push would show entry 3 again.
    EXPECT_EQ(game().prefs().GetInt("FAGoTo205"), 1);

    ASSERT_TRUE(activities().OnFestivaIActivityPush());
    StepSeconds(0.5f);
    EXPECT_EQ(activities().festivalPage()->entryId(), 4);
    // As with the ad entries, the picture does the same as the visible button.
    EXPECT_TRUE(Tap("FestivalUI", "Panel/Image"));
    EXPECT_EQ(questOpened, 1);
    EXPECT_EQ(CurrentId(), 0);  // every entry done: the festival leaves the menu
    EXPECT_FALSE(activities().OnFestivaIActivityPush());
    EXPECT_TRUE(activities().button().ResetActivityShowInfos().empty());
}

TEST_F(FestivalActivityTest, ShowingARedirectEntryUsesUpTodaysAutomaticShowing) {
    StartActivities();
    game().data().AddOwned(34);
    game().data().AddOwned(113);
    // Written straight to the store in place of playing up to the introduction; the ASSERT below
    // confirms that the festival is then due on menu start.
    game().prefs().SetInt("FestivaIActivityFlag", 1);
    ASSERT_TRUE(festival().ShowsOnMenuStart());
    activities().Start();
    StepSeconds(0.5f);
    EXPECT_TRUE(Shown("FestivalUI"));
    EXPECT_EQ(game().data().FAAutoShow, 0);
    // The fallback of 1 matters: a value that was never stored would read as 1 and fail, so this
    // proves that the 0 was saved and not just set in memory.
    EXPECT_EQ(game().prefs().GetInt("FAAutoShow", 1), 0);
    // Showing a redirect has already used up today's showing, so there is no choice left to offer.
    EXPECT_FALSE(Shown("FestivalUI", "Panel/NoAutoShowToggle"));
    EXPECT_FALSE(festival().ShowsOnMenuStart());
}

TEST_F(FestivalActivityTest, TheNotTodayToggleAndTheFirstIntroductionAfterTheSecondWin) {
    StartActivities();
    PassSecondRace();
    // Switched off by the tuning: the second win introduces nothing.
    game().config().FestivaIActivitySW = false;
    // Raised while the switch is off, this must not mark the festival as introduced, or the second
    // raise below would open nothing.
    game().events().CompleteOneSTwoLevel.Raise();
    Step();
    EXPECT_FALSE(game().pageStack().IsOpen("FestivalUI"));
    EXPECT_FALSE(festival().Introduced());

    game().config().FestivaIActivitySW = true;
    game().events().CompleteOneSTwoLevel.Raise();
    Step();
    EXPECT_TRUE(game().pageStack().IsOpen("FestivalUI"));
    EXPECT_TRUE(festival().Introduced());
    StepSeconds(0.5f);
    EXPECT_TRUE(Tap("FestivalUI", "Panel/NoAutoShowToggle"));
    EXPECT_EQ(game().data().FAAutoShow, 0);
    EXPECT_TRUE(Tap("FestivalUI", "Panel/NoAutoShowToggle"));
    EXPECT_EQ(game().data().FAAutoShow, 1);
    // Third tap: the flag has gone 0, 1 and now 0 again, so the page is closed with today's
    // showing switched off.
    EXPECT_TRUE(Tap("FestivalUI", "Panel/NoAutoShowToggle"));
    EXPECT_TRUE(Tap("FestivalUI", "Panel/CloseBtn"));
    StepSeconds(0.5f);
    EXPECT_FALSE(game().pageStack().IsOpen("FestivalUI"));

    // The next start today: not shown; the next game day shows it again.
    RestartActivities();
    activities().Start();
    Step();
    EXPECT_FALSE(game().pageStack().IsOpen("FestivalUI"));
    // The clock moves before the restart, so that Start finds a new game day and forgets
    // yesterday's toggle.
    now = DateTime::FromCivil(2026, 12, 24, 9, 0, 0);
    RestartActivities();
    activities().Start();
    Step();
    EXPECT_TRUE(game().pageStack().IsOpen("FestivalUI"));
}

TEST_F(FestivalActivityTest, ProgressSurvivesRestartsAndEntriesThatAreGoneAreDropped) {
    SetAdViews(1, 3);
    StartActivities();
    // Needed for the restart below: with the tutorial unfinished, the new game would start from
    // nothing and the progress would be lost.
    FinishTutorial();
    activities().OnFestivaIActivityPush();
    StepSeconds(0.5f);
    // One video of the three needed, so the entry stays open with a progress of 1.
    activities().festivalPage()->AdGetBtn();
    // Sets the mark that following entry 3 leaves, without walking through the redirect. SaveData
    // then writes the state before the restart.
    game().prefs().SetInt("FAGoTo205", 1);
    game().data().SaveData();
    RestartActivities();
    activities().Start();
    // Progress and Followed take the item's id, not the entry's: item 34 belongs to entry 1 and
    // item 205 to entry 3.
    EXPECT_EQ(festival().Progress(34), 1);
    EXPECT_TRUE(festival().Followed(205));

    // A new bundle without entries 1 and 3.
    EditTable("FestivaIActivity", [](nlohmann::json& rows) {
        nlohmann::json kept = nlohmann::json::array();
        for (auto& row : rows)
            if (row["activityId"] != 1 && row["activityId"] != 3) kept.push_back(row);
        // `rows` refers to the document's own array, so this assignment is what removes the
        // entries from the written file.
        rows = kept;
    });
    RestartActivities();
    activities().Start();
    EXPECT_EQ(festival().Progress(34), 0);
    EXPECT_FALSE(festival().Followed(205));
    // The stored key itself has to go, or the mark would count again should a later table bring
    // item 205 back.
    EXPECT_FALSE(game().prefs().HasKey("FAGoTo205"));
    EXPECT_TRUE(LogHas("no entry gives item 34 any more"));
    EXPECT_TRUE(LogHas("FAGoTo205 is dropped"));
    // Entry 1 no longer exists and item 113 is not owned, so entry 2 comes first.
    EXPECT_EQ(CurrentId(), 2);
}

TEST_F(FestivalActivityTest, PictureAddressesTakeOnlyPlainFileNames) {
    StartActivities();
    FestivaIActivityEntity entry;
    // An id outside the shipped entries: the address is built from the entry passed in, so no
    // table row is needed.
    entry.activityId = 9;
    struct Case {
        std::string url;
        bool usable;
    };
    // A usable name is a bare file name. Folder separators, a step up with "..", a space, a
    // leading dot and an empty name are each refused.
    const Case cases[] = {{"festival_a.png", true},
                          {"../secret.png", false},
                          {"a/b.png", false},
                          {"a b.png", false},
                          {"", false},
                          {".hidden.png", false}};
    for (const Case& c : cases) {
        entry.url = c.url;
        // An empty address is the sign of refusal, so the two sides must be opposite for each
        // case.
        EXPECT_EQ(festival().PictureUrl(entry).empty(), !c.usable) << c.url;
    }
    entry.url = "festival_a.png";
    // The accepted name is appended unchanged to the content server's folder for festival
    // pictures.
    EXPECT_EQ(festival().PictureUrl(entry),
              game().settings().contentServer + "/FestivaIActivityRes/EN/festival_a.png");
}

}  // namespace
}  // namespace fr::test
