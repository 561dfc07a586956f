// The tutorial's way out: end panel, way back, free trial page, shop tutorial, menu; and what a
// player finds after quitting at each step and starting again.
#include <gtest/gtest.h>

#include "engine/scene/Node.hpp"
#include "game/frontend/TutEndPage.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/shop/SkinTrials.hpp"
#include "game/shop/TrialTutorialPage.hpp"
#include "game/shop/TutorialFlow.hpp"
#include "shop/OfferFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"
#include "ui/components/SceneView.hpp"

namespace fr::test {
namespace {

using FlowStep = TutorialFlow::Step;

class TutorialFlowTest : public OfferFixture {
  protected:
    void SetUp() override { BootTutorial(false); }
    // A game in the tutorial, wired as the Game wires the flow; the shop's tutorial is a stand-in
    // that waits for the test to end it.
    void BootTutorial(bool restart) {
        Boot(restart, /*tutorialDone=*/false);
        shopTutorialDone = nullptr;
        shopTutorials = 0;
        TutorialFlow& flow = offers->tutorial();
        ui().tutEndPage().onTutorialDone = [this] { offers->tutorial().OnTutorialDone(); };
        flow.hooks.returnToMenu = [this] { ui().ReturnMainUI(); };
        flow.hooks.startShopTutorial = [this](std::function<void()> done) {
            ++shopTutorials;
            shopTutorialDone = std::move(done);
        };
    }
    TutorialFlow& flow() { return offers->tutorial(); }
    // Plays the tutorial's way out until `step` is reached.
    void PlayTo(FlowStep step) {
        ASSERT_EQ(data().isNoviceGuide, 1);
        ui().StartRace();
        game().Tick();
        // The race is over: its slow motion has ended.
        game().clock().SetTimeScale(1.0f);
        data().AddCoins(40, CurrencyInReason::SettlementCoins);  // what the tutorial race paid
        ui().ShowTutorialEnd();
        StepSeconds(0.6f);
        ASSERT_TRUE(Tap("TutEnd", "ReturnMainBtn"));
        ASSERT_EQ(flow().step(), FlowStep::BackToMenu);
        if (step == FlowStep::BackToMenu) return;
        WaitForTheMenu();
        ASSERT_EQ(flow().step(), FlowStep::TrialPage);
        ASSERT_TRUE(Shown(TrialTutorialPage::kName));
        if (step == FlowStep::TrialPage) return;
        StepSeconds(0.6f);
        ASSERT_TRUE(Tap(TrialTutorialPage::kName, "Panel/TryBtn"));
        ASSERT_EQ(flow().step(), FlowStep::ShopTutorial);
        if (step == FlowStep::ShopTutorial) return;
        ASSERT_TRUE(shopTutorialDone);
        shopTutorialDone();
    }
    int trialItem() { return game().config().tutorialTrialSkinId; }
    // The way back's mask goes dark and light again (at most half a minute of frames).
    void WaitForTheMenu() {
        for (int i = 0; i < 60 * 30 && flow().step() == FlowStep::BackToMenu; ++i) {
            game().clock().SetTimeScale(1.0f);
            game().Tick();
        }
        StepSeconds(0.6f);
    }

    std::function<void()> shopTutorialDone;
    int shopTutorials = 0;
};

TEST_F(TutorialFlowTest, TheStepsFollowEachOtherAndTheTutorialEndsWithTheShopTutorial) {
    PlayTo(FlowStep::BackToMenu);
    EXPECT_EQ(data().isNoviceGuide, 1);
    WaitForTheMenu();
    EXPECT_TRUE(Shown(TrialTutorialPage::kName, "Panel/TryBtn"));
    EXPECT_EQ(data().isNoviceGuide, 1);
    // The free bike turns in the page's model area under the worn rider, and goes with the page.
    const Widget* view =
        game().canvas().Find(std::string(TrialTutorialPage::kName) + "/Panel/ShowModle/Preview");
    ASSERT_TRUE(view && view->sceneView() && view->sceneView()->subject);
    const Node& models = *view->sceneView()->subject;
    EXPECT_EQ(models.childCount(), 2);
    StepSeconds(0.6f);
    EXPECT_TRUE(Tap(TrialTutorialPage::kName, "Panel/TryBtn"));
    EXPECT_EQ(models.childCount(), 0);
    EXPECT_EQ(shopTutorials, 1);
    EXPECT_EQ(data().CurrentUseBikeId, trialItem());
    EXPECT_TRUE(flow().running());
    EXPECT_EQ(data().isNoviceGuide, 1);
    shopTutorialDone();
    EXPECT_EQ(flow().step(), FlowStep::Done);
    EXPECT_FALSE(flow().running());
    EXPECT_EQ(data().isNoviceGuide, 0);
    EXPECT_TRUE(offers->trials().clearTry());
    // A late second call of the shop's callback changes nothing.
    data().isNoviceGuide = 5;
    shopTutorialDone();
    EXPECT_EQ(data().isNoviceGuide, 5);
}

TEST_F(TutorialFlowTest, QuittingBeforeTheShopTutorialEndsReplaysTheTutorialOnAClearedProfile) {
    for (FlowStep quitAt : {FlowStep::BackToMenu, FlowStep::TrialPage, FlowStep::ShopTutorial}) {
        BootTutorial(false);
        PlayTo(quitAt);
        BootTutorial(/*restart=*/true);
        const int step = static_cast<int>(quitAt);
        EXPECT_EQ(data().isNoviceGuide, 1) << "quit at step " << step;
        EXPECT_EQ(flow().step(), FlowStep::Race) << step;
        EXPECT_EQ(data().coins, 100) << step;  // a first start's purse
        EXPECT_EQ(data().CurrentUseBikeId, GameData::kDefaultBikeId) << step;
        EXPECT_EQ(data().CurrentTrySkinId, 0) << step;
        EXPECT_FALSE(data().IsOwned(trialItem())) << step;
    }
    // And the replay goes through to the end.
    PlayTo(FlowStep::Done);
    EXPECT_EQ(data().isNoviceGuide, 0);
}

TEST_F(TutorialFlowTest, AfterTheShopTutorialARestartKeepsTheProfileAndTheTrialCoversOneRace) {
    PlayTo(FlowStep::Done);
    const int coins = data().coins;
    BootTutorial(/*restart=*/true);
    EXPECT_EQ(data().isNoviceGuide, 0);
    EXPECT_EQ(flow().step(), FlowStep::Done);
    EXPECT_EQ(data().coins, coins);
    EXPECT_EQ(data().CurrentUseBikeId, trialItem());
    EXPECT_EQ(data().CurrentTrySkinId, trialItem());
    // The race with the trial bike, then the way back gives the owned bike back.
    EXPECT_TRUE(offers->EndTrial(false, false));
    EXPECT_EQ(data().CurrentUseBikeId, GameData::kDefaultBikeId);
    // The end panel of a later race does not start the flow again.
    flow().OnTutorialDone();
    EXPECT_EQ(flow().step(), FlowStep::Done);
}

TEST_F(TutorialFlowTest, WithoutAShopTutorialTheTrialPageEndsTheTutorial) {
    flow().hooks.startShopTutorial = nullptr;
    PlayTo(FlowStep::TrialPage);
    StepSeconds(0.6f);
    EXPECT_TRUE(Tap(TrialTutorialPage::kName, "Panel/TryBtn"));
    EXPECT_EQ(flow().step(), FlowStep::Done);
    EXPECT_EQ(data().isNoviceGuide, 0);
}

}  // namespace
}  // namespace fr::test
