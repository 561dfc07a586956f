// The menu's activity button and the activity list: rows from the running offers, one offer opens
// directly, several open the list, whose go button opens the offer.
#include <gtest/gtest.h>

#include "activity/ActivityFixture.hpp"
#include "game/activity/ActivityListPage.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"

namespace fr::test {
namespace {

class ActivityListTest : public ActivityFixture {
  protected:
    // Ends row 1, the festival, one second into the year so that it no longer runs. It must come
    // before StartActivities, because an edited table takes effect at the next start.
    void EndFestival() {
        EditTable("Activity", [](nlohmann::json& rows) {
            for (auto& row : rows)
                if (row["activityId"] == 1) row["endTime"] = 1767225601;  // 2026-01-01
        });
    }
};

TEST_F(ActivityListTest, TheButtonWaitsForTheSecondWinAndForAnOffer) {
    EndFestival();
    StartActivities();
    ActivityButton& button = activities().button();
    EXPECT_FALSE(button.ShowButton());
    PassSecondRace();
    // The race gate is now open, so what still hides the button is the lack of an offer.
    EXPECT_FALSE(button.ShowButton());  // nothing runs yet
    activities().timeLimited().Start();
    EXPECT_TRUE(button.ShowButton());
    EXPECT_TRUE(button.ShowRedDot());
    // Taking the reward clears the red dot but not the button: the offer still runs, there is just
    // nothing left to collect today.
    activities().timeLimited().PressButton(1);  // today's reward taken
    EXPECT_TRUE(button.ShowButton());
    EXPECT_FALSE(button.ShowRedDot());
}

TEST_F(ActivityListTest, ASingleOfferOpensDirectly) {
    EndFestival();
    StartActivities();
    PassSecondRace();
    activities().timeLimited().Start();
    // Closed first, so that finding it open further down proves that the click opened it.
    game().pageStack().Close("TLActivityUI");
    int lists = 0;
    // Counts requests for the list, to show that a single offer bypasses it and does not merely
    // close it again.
    game().events().UIOpenActivityList.Add([&](const std::vector<ActivityShowInfo>&) { ++lists; });
    activities().button().OnClickBtn();
    EXPECT_EQ(lists, 0);
    EXPECT_TRUE(game().pageStack().IsOpen("TLActivityUI"));
    EXPECT_FALSE(game().pageStack().IsOpen("ActivityListUI"));
    bool clicked = false;
    // Searches each event's properties as text, so the test does not depend on which property
    // carries the button's name. The reference cast throws if the sink is of another type, which
    // fails the test.
    for (const CapturedEvent& e : dynamic_cast<CapturingAnalyticsSink&>(game().analyticsSink()).events())
        clicked = clicked || e.properties.dump().find("mainpageActivityBtn") != std::string::npos;
    EXPECT_TRUE(clicked);

    // The menu opening the list by name does the same after one frame.
    game().pageStack().Close("TLActivityUI");
    game().routes().OpenPopup(PageRoutes::kActivityList);
    // The redirect takes one frame after the popup opens; the second step leaves room for it.
    Step(2);
    EXPECT_FALSE(game().pageStack().IsOpen("ActivityListUI"));
    EXPECT_TRUE(game().pageStack().IsOpen("TLActivityUI"));
}

TEST_F(ActivityListTest, SeveralOffersOpenTheListAndARowOpensItsOffer) {
    // No EndFestival here, so the festival and the three-day offer run together and the list has
    // two rows.
    StartActivities();
    PassSecondRace();
    activities().timeLimited().Start();
    game().pageStack().Close("TLActivityUI");
    activities().button().OnClickBtn();
    ASSERT_TRUE(game().pageStack().IsOpen("ActivityListUI"));
    const std::vector<ActivityShowInfo>& rows = activities().listPage()->rows();
    // An ASSERT, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].TitleEng, "Three-Day Carnival");
    EXPECT_EQ(rows[1].TitleEng, "Rainbow Festival");
    StepSeconds(0.5f);
    // Row names count from 0, so Row1 is the second row, the one that rows()[1] describes.
    EXPECT_EQ(Find("ActivityListUI", "Panel/List/Content/Row1/Title")->text()->text, "Rainbow Festival");
    EXPECT_TRUE(Shown("ActivityListUI", "Panel/List/Content/Row1/RedPoint"));
    EXPECT_TRUE(Tap("ActivityListUI", "Panel/List/Content/Row1/GoBtn"));
    StepSeconds(0.5f);
    EXPECT_FALSE(game().pageStack().IsOpen("ActivityListUI"));
    EXPECT_TRUE(game().pageStack().IsOpen("FestivalUI"));

    // The close button closes the list and opens nothing.
    game().pageStack().Close("FestivalUI");
    // With two offers still running the click brings back the list, now to be left by its close
    // button.
    activities().button().OnClickBtn();
    StepSeconds(0.5f);
    EXPECT_TRUE(Tap("ActivityListUI", "Panel/CloseBtn"));
    StepSeconds(0.5f);
    EXPECT_FALSE(game().pageStack().IsOpen("ActivityListUI"));
    EXPECT_FALSE(game().pageStack().IsOpen("FestivalUI"));
    EXPECT_FALSE(game().pageStack().IsOpen("TLActivityUI"));
}

TEST_F(ActivityListTest, NoOfferLogsInsteadOfOpening) {
    EndFestival();
    StartActivities();
    // Calls the handler directly: with no offer the button would be hidden and could not be
    // tapped.
    activities().button().OnClickBtn();
    EXPECT_TRUE(LogHas("error! no info but show btn!"));
    EXPECT_FALSE(game().pageStack().IsOpen("ActivityListUI"));
}

}  // namespace
}  // namespace fr::test
