// The shop page as a player uses it: opened from the hub, tabs and cells tapped, buying with the
// buy button, the lack panel's video, opening at an item, swiping a list, the tutorial's guides.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Node.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/ModelPreview.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/race/GameUI.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"
#include "game/services/ScriptedAdHost.hpp"
#include "game/shop/ShopFeature.hpp"
#include "game/shop/ShopPage.hpp"
#include "game/shop/ShopSystem.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"

namespace fr::test {
namespace {

// Drives a running game through taps, swipes and ticks, then reads the outcome back from the
// page's widgets, the game data and the captured analytics events. Stored values have to be set
// before Begin(), which starts the game and returns the shop page; coins are set after it. The
// page is then shown through Open() or, in the tutorial, by StartTutorial(). Cells are addressed
// by the path CellPath() derives from the shop's own rules.
constexpr int kCheapestCoinAction = 401;  // 500 coins

class ShopPageTest : public GameFixture {
  protected:
    // Makes the default player one who has finished the tutorial. Tests that need a new player
    // clear storedValues again before Begin().
    void SetUp() override { storedValues["isNoviceGuide"] = 0; }
    // Releases a shop registered by Begin() before the fixture itself is destroyed, because it was
    // built on the game's services. With the game's own shop the pointer is empty and nothing
    // happens.
    void TearDown() override { feature_.reset(); }

    // The Game's shop once it registers one, else one registered here.
    ShopPage& Begin() {
        StartGame();
        game().BuildMainScene();
        // The lookup comes after BuildMainScene(). When it finds a page, feature_ stays empty, and
        // CellPath() relies on that to pick the right rules.
        if (ShopPage* own = game().pageStack().Get<ShopPage>(PageRoutes::kShop)) return *own;
        feature_ = std::make_unique<ShopFeature>(
            ShopFeature::Services{game().log(), game().clock(), game().events(), game().data(),
                                  game().config(), game().sdk(), game().analytics(), game().resources()},
            PageServices{game().log(), game().canvas(), *game().uiPages(), game().scheduler(),
                         game().tweens(), game().events()},
            game().pageStack());
        return *feature_->page();
    }
    // A failed assertion leaves only this helper, so the calling test still runs on.
    void Open(int itemId = 0) {
        ASSERT_TRUE(game().routes().OpenShopPage(itemId));
        Step(2);
    }
    // Bike 2 on page 0 gives "Lists/BikeList/View/BikeContent/0/2*bike". The id must be in the
    // catalogue and belong to a tab, since the item is dereferenced and the tab is used as an
    // index unchecked.
    std::string CellPath(int itemId) {
        ShopSystem& rules =
            feature_ ? feature_->rules() : game().pageStack().Get<ShopPage>("ShopUI")->rules();
        const int tab = rules.TabOfItem(itemId);
        // Indexed by tab number, so the order must follow the tabs: 1 is the riders, 4 the
        // actions.
        const char* lists[] = {"Bike", "Rider", "Mark", "Turbo", "Action"};
        const ItemEntity* item = game().data().GetItemById(itemId);
        return std::string("Lists/") + lists[tab] + "List/View/" + lists[tab] + "Content/" +
               std::to_string(rules.PageOf(itemId)) + "/" + std::to_string(itemId) + "*" + item->itemType;
    }
    // The casts here and in sink() are unchecked; they hold only while the fixture's game runs
    // with these test implementations.
    ScriptedAdHost& host() { return static_cast<ScriptedAdHost&>(game().adHost()); }
    CapturingAnalyticsSink& sink() { return static_cast<CapturingAnalyticsSink&>(game().analyticsSink()); }
    // Call it after the tap that asks for the video. The outcome is queued before time moves on,
    // and the last 0.6 s let the page react before the caller checks it.
    void AnswerVideo(bool paid) {
        host().QueueAnswers({paid});
        StepSeconds(0.1f);
        ASSERT_TRUE(host().AnswerNext());
        StepSeconds(0.6f);
    }
    // A swipe over the shown list, `pages` page widths to the left (negative: to the right).
    void Swipe(float pages) {
        // The rider list is hard-wired, so the rider tab must be the one shown.
        Widget* view = Find("ShopUI", "Lists/RiderList/View");
        ASSERT_NE(view, nullptr);
        // Brings the layout up to date before the view's rectangle is read for the drag.
        game().canvas().Layout();
        const UiRect r = view->screenRect();
        const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        // One page is dragged as 0.4 of the view's width: on a view 500 wide, 1 moves 200 to the
        // left and -1 moves 200 to the right. The page itself completes the turn during the second
        // that follows.
        Drag(centre, {centre.x - pages * r.w * 0.4f, centre.y});
        StepSeconds(1.0f);
    }

    std::unique_ptr<ShopFeature> feature_;
};

TEST_F(ShopPageTest, ATapOnACellThenOnBuySpendsExactlyThePriceOnce) {
    ShopPage& page = Begin();
    // Exactly the price, so a single purchase leaves 0 and the tab's tip icon has to go out
    // afterwards.
    game().data().coins = 500;
    Open();
    ASSERT_TRUE(Shown("ShopUI"));
    EXPECT_EQ(page.missingPaths(), std::vector<std::string>{});  // the prefab has every object
    EXPECT_EQ(page.shownItemCount(), static_cast<int>(game().data().ItemDataBase().size()));

    EXPECT_TRUE(Tap("ShopUI", "BottomPanel/SelectActionBtn"));
    EXPECT_EQ(page.currentTab(), 4);
    EXPECT_TRUE(Shown("ShopUI", "BottomPanel/SelectActionBtn/icon_tips"));  // 500 coins buy an action
    ASSERT_TRUE(Tap("ShopUI", CellPath(kCheapestCoinAction)));
    EXPECT_TRUE(Shown("ShopUI", "Actions/BuySkinBtn"));
    EXPECT_FALSE(Shown("ShopUI", "Actions/StartGaneBtn"));
    EXPECT_TRUE(Tap("ShopUI", "Actions/BuySkinBtn"));
    // The result of this tap is left unchecked; what counts is that the coins, the ownership and
    // the single "buyItem" event show one purchase.
    Tap("ShopUI", "Actions/BuySkinBtn");  // the second press of the same frame
    EXPECT_EQ(game().data().coins, 0);
    EXPECT_TRUE(game().data().IsOwned(kCheapestCoinAction));
    EXPECT_EQ(game().data().CurrentUseActionId, kCheapestCoinAction);
    EXPECT_EQ(sink().Count("buyItem"), 1u);
    EXPECT_TRUE(Shown("ShopUI", "Actions/StartGaneBtn"));
    EXPECT_TRUE(Shown("ShopUI", CellPath(kCheapestCoinAction) + "/Gou"));
    EXPECT_FALSE(Shown("ShopUI", "BottomPanel/SelectActionBtn/icon_tips"));
}

TEST_F(ShopPageTest, OneCoinShortOpensTheLackPanelWhoseVideoPays) {
    Begin();
    game().data().coins = 499;
    // Opening at the item also selects it, so the buy button works without a tap on the cell.
    Open(kCheapestCoinAction);
    ASSERT_TRUE(Tap("ShopUI", "Actions/BuySkinBtn"));
    Step(30);
    EXPECT_TRUE(Shown("ShopUI", "CoinLackMask/LackPanel"));
    EXPECT_EQ(game().data().coins, 499);
    ASSERT_TRUE(Tap("ShopUI", "CoinLackMask/LackPanel/ShoopWatchBtn"));
    AnswerVideo(true);
    // The reward is added to the 499 coins still there. The video pays coins only: the item stays
    // unbought until the player presses buy again.
    EXPECT_EQ(game().data().coins, 499 + game().config().ad_goldReward);
    EXPECT_FALSE(Shown("ShopUI", "CoinLackMask"));
    EXPECT_FALSE(game().data().IsOwned(kCheapestCoinAction));
}

TEST_F(ShopPageTest, OpeningAtAnItemShowsItsTabPageAndSelection) {
    ShopPage& page = Begin();
    ShopSystem& rules = page.rules();
    const int rider = rules.Items(1).back();  // on the rider list's last page
    Open(rider);
    EXPECT_EQ(page.currentTab(), 1);
    EXPECT_EQ(page.currentPage(1), rules.PageCount(1) - 1);
    EXPECT_TRUE(Shown("ShopUI", "Lists/RiderList"));
    EXPECT_FALSE(Shown("ShopUI", "Lists/BikeList"));
    EXPECT_TRUE(Shown("ShopUI", CellPath(rider) + "/Selected"));
    const Widget* name = Find("ShopUI", "SkinNameText");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text()->term, game().data().GetItemById(rider)->itemName);
    EXPECT_TRUE(Tap("ShopUI", CellPath(rider)));  // on screen: the list scrolled there
    // Opening at the rider and tapping its cell together account for the two events, so tapping a
    // cell that is already selected is logged too.
    EXPECT_EQ(sink().Count("selectItem"), 2u);
}

TEST_F(ShopPageTest, SwipingTurnsOnePageAndStopsAtTheEnds) {
    ShopPage& page = Begin();
    Open();
    ASSERT_TRUE(Tap("ShopUI", "BottomPanel/SelectRiderBtn"));
    StepSeconds(1.0f);
    const int last = page.rules().PageCount(1) - 1;
    // With a single page no swipe could turn anything, and the checks below would prove nothing.
    ASSERT_GE(last, 1);
    // The tab need not start on page 0. From page 2 the two swipes back give 1 and 0; from page 0
    // both stay at 0.
    const int start = page.currentPage(1);
    Swipe(-1);
    EXPECT_EQ(page.currentPage(1), std::max(0, start - 1));
    Swipe(-1);
    EXPECT_EQ(page.currentPage(1), 0);  // page 0 stays page 0
    // Runs one swipe more than needed: with last = 2, three swipes go 0, 1, 2 and stay at 2.
    for (int i = 0; i <= last; ++i) Swipe(1);
    EXPECT_EQ(page.currentPage(1), last);  // the last page stays the last
    const Widget* dot = Find("ShopUI", "Lists/RiderList/PageTags/" + std::to_string(last));
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->activeInHierarchy());
    // The list holds more page tags than pages; the spare one must exist but be switched off.
    EXPECT_FALSE(Find("ShopUI", "Lists/RiderList/PageTags/" + std::to_string(last + 1))->activeSelf());
}

TEST_F(ShopPageTest, ThePreviewShowsTheWornLookAndTheTabsEffect) {
    ShopPage& page = Begin();
    Open();
    EXPECT_GE(page.preview().root().childCount(), 2);  // bike and rider
    // Counted after opening, so the difference below comes from the tab button alone.
    const size_t clicks = sink().Count("clickEvent");
    const float yaw = page.preview().yawDegrees();
    StepSeconds(0.5f);
    EXPECT_NE(page.preview().yawDegrees(), yaw);  // turning
    ASSERT_TRUE(Tap("ShopUI", "BottomPanel/SelectMarkBtn"));
    EXPECT_EQ(page.preview().root().childCount(), 3);  // and the trail
    EXPECT_EQ(sink().Count("clickEvent"), clicks + 1);
}

// Each cell shows a picture of what the item is, the items of a kind told apart; a locked item
// keeps its dimming mask over the picture.
TEST_F(ShopPageTest, EveryCellShowsAPictureOfItsItem) {
    const char* folders[] = {"item/bike/", "item/rider/", "item/trail/", "item/turbo/", "item/action/"};
    ShopPage& page = Begin();
    Open();
    ShopSystem& rules = page.rules();
    std::set<std::string> pictures;
    for (const ItemEntity& item : game().data().ItemDataBase()) {
        // Items without a tab have no cell, and CellPath() must not be called for them.
        const int tab = rules.TabOfItem(item.itemID);
        if (tab < 0) continue;
        const Widget* picture = Find("ShopUI", CellPath(item.itemID) + "/Icon/Picture");
        ASSERT_NE(picture, nullptr) << item.itemName;
        ASSERT_NE(picture->image(), nullptr) << item.itemName;
        EXPECT_TRUE(picture->image()->sprite.starts_with(folders[tab])) << item.itemName;
        pictures.insert(picture->image()->sprite);
        const Widget* mask = Find("ShopUI", CellPath(item.itemID) + "/Mask");
        ASSERT_NE(mask, nullptr);
        const ShopCellState state = rules.Cell(item.itemID);
        // The mask shows exactly when the item is neither owned nor on trial; an item on trial is
        // unmasked although it is not owned.
        EXPECT_EQ(mask->activeSelf(), !(state.owned || state.onTrial)) << item.itemName;
    }
    EXPECT_GE(pictures.size(), 25u) << "items of a kind are told apart";
}

TEST_F(ShopPageTest, IdsTheCatalogueLostNeitherShowNorBreakThePage) {
    // The unknown id 9999 enters in three ways: as an owned bike, as the bike in use, and as the
    // item to open at. The bike in use must fall back to the default.
    storedValues["haveBikeStr"] = "2,11,200,300,400,9999,";
    storedValues["CurrentUseBikeId"] = 9999;
    ShopPage& page = Begin();
    Open(9999);
    ASSERT_TRUE(Shown("ShopUI"));
    EXPECT_EQ(page.shownItemCount(), static_cast<int>(game().data().ItemDataBase().size()));
    EXPECT_EQ(game().data().CurrentUseBikeId, GameData::kDefaultBikeId);
    // The path is spelled out because CellPath() needs a catalogue entry for the id.
    EXPECT_EQ(Find("ShopUI", "Lists/BikeList/View/BikeContent/0/9999*bike"), nullptr);
}

TEST_F(ShopPageTest, AutoplayLeavesTheShopAndTheHubHearsIt) {
    Begin();
    Open();
    bool closed = false;
    // Other clicks may be raised as well, so the flag is or-ed and stays set once the closing one
    // was heard.
    game().events().UIClicked.Add([&](UIClickType type) { closed |= type == UIClickType::closeShop; });
    StepSeconds(0.5f);
    EXPECT_TRUE(game().pageStack().AutoAnswer(AutoAnswerPolicy{}));
    EXPECT_FALSE(game().pageStack().IsOpen(PageRoutes::kShop));
    EXPECT_TRUE(closed);
}

TEST_F(ShopPageTest, TheTutorialWalksThroughItsThreeGuides) {
    storedValues.clear();  // a new player: the tutorial is running
    ShopPage& page = Begin();
    // Guards the rest of the test: without a running tutorial StartTutorial() calls back at once
    // and opens no shop.
    ASSERT_EQ(game().data().isNoviceGuide, 1);
    int done = 0;
    page.StartTutorial([&] { ++done; });
    Step(2);
    ASSERT_TRUE(Shown("ShopUI", "ShopSkinTest/Guide1"));
    ASSERT_TRUE(Tap("ShopUI", "ShopSkinTest/Guide1"));
    EXPECT_EQ(page.currentTab(), 1);
    ASSERT_TRUE(Shown("ShopUI", "ShopSkinTest/Guide2"));
    Tap("ShopUI", "ShopSkinTest/Guide2/NextBtn");  // not swiped yet: nothing happens
    EXPECT_FALSE(Tap("ShopUI", "ReturnBtn"));      // the guide's mask covers the rest of the page
    EXPECT_TRUE(Shown("ShopUI", "ShopSkinTest/Guide2"));
    // Works because the first guide switched to the rider tab, the list Swipe() drags. Only after
    // this swipe does the next button respond.
    Swipe(1);
    ASSERT_TRUE(Tap("ShopUI", "ShopSkinTest/Guide2/NextBtn"));
    ASSERT_TRUE(Shown("ShopUI", "ShopSkinTest/Guide3"));
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(Tap("ShopUI", "ShopSkinTest/Guide3"));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Shown("ShopUI", "ShopSkinTest"));
    EXPECT_EQ(game().data().isNoviceGuide, 0);
    // The default of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(game().prefs().GetInt("isNoviceGuide", -1), 0);
    EXPECT_EQ(sink().Count("setSkinTestOver"), 1u);
    EXPECT_TRUE(Shown("ShopUI"));  // the shop stays for the player
}

TEST_F(ShopPageTest, AutoplayFinishesTheTutorial) {
    storedValues.clear();
    ShopPage& page = Begin();
    int done = 0;
    page.StartTutorial([&] { ++done; });
    // At most 20 rounds of 5 ticks, so a tutorial that gets stuck fails on the count below instead
    // of looping forever.
    for (int i = 0; i < 20 && done == 0; ++i) {
        Step(5);
        game().pageStack().AutoAnswer(AutoAnswerPolicy{});
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(game().data().isNoviceGuide, 0);
}

TEST_F(ShopPageTest, WithoutARunningTutorialTheCallerGoesOnAtOnce) {
    ShopPage& page = Begin();
    int done = 0;
    page.StartTutorial([&] { ++done; });
    // No tick runs in between: the callback has to come from within StartTutorial() itself.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(game().pageStack().IsOpen(PageRoutes::kShop));
}

}  // namespace
}  // namespace fr::test
