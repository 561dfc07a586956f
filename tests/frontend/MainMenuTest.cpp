// The main menu: its rules (names, red dots, the unsafe band, the rolling counters) and the way a
// race starts from it (stamina, the magnet offer before a reward level).
#include <gtest/gtest.h>

#include "game/data/GameData.hpp"
#include "game/frontend/CounterRoll.hpp"
#include "game/frontend/MainMenu.hpp"
#include "game/frontend/MainMenuPage.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/UIManager.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"

namespace fr::test {
namespace {

TEST(MainMenuRules, NamesAreCutToTheirWidth) {
    // A null out means the exact result is left open and just the width and repair checks apply.
    // Wide characters weigh more than letters: seven are cut to five, while six pass unchanged.
    struct Case {
        const char* name;
        const char* in;
        const char* out;
    } cases[] = {
        {"twelve letters fit", "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"thirteen letters lose one", "ABCDEFGHIJKLM", "ABCDEFGHIJKL"},
        {"seven wide characters keep five", "一二三四五六七", "一二三四五"},
        {"six wide characters fit", "一二三四五六", "一二三四五六"},
        {"half-width forms count one", "ｱｲｳｴｵｶｷｸｹｺｻｼ", "ｱｲｳｴｵｶｷｸｹｺｻｼ"},
        {"broken bytes are repaired, never stored broken", "ab\xff\xfe", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cut = MainMenu::CutName(c.in);
        if (c.out) {
            EXPECT_EQ(cut, c.out);
        }
        EXPECT_LE(MainMenu::NameWidth(cut), MainMenu::kNameWidth);
        // The byte 0xff cannot occur in valid UTF-8, so finding it would mean the broken input
        // went through unrepaired.
        EXPECT_EQ(cut.find('\xff'), std::string::npos);
    }
}

TEST(MainMenuRules, ACounterRollsInFourStepsAndStopsOnTheFifth) {
    CounterRoll roll(0);
    roll.Restart();
    std::vector<int> shown;
    // Each step closes a larger share of the remaining gap: 30 of 100, then 42 of 70, then 25 of
    // 28, then the last 3.
    for (int i = 0; i < 4; ++i) shown.push_back(roll.Step(100));
    EXPECT_EQ(shown, (std::vector<int>{30, 72, 97, 100}));
    // Reaching the target is not yet the end; the roll reports done after one further step.
    EXPECT_FALSE(roll.done());
    roll.Step(100);
    EXPECT_TRUE(roll.done());
}

TEST(MainMenuRules, TheUnsafeBandIsSplitBetweenTopAndBottom) {
    // The heights differ by 100, and half of that goes to each end. Equal heights or a height of 0
    // give no band.
    EXPECT_FLOAT_EQ(MainMenu::DangerousH(1234, 1334), 50.0f);
    EXPECT_FLOAT_EQ(MainMenu::DangerousH(960, 960), 0.0f);
    EXPECT_FLOAT_EQ(MainMenu::DangerousH(1000, 0), 0.0f);
}

class MainMenuTest : public GameFixture {
  protected:
    // Leaves the tutorial before the main scene is built, so that races start by the normal rules.
    // Videos answer at once as watched, and stamina is checked and spent against staminaLeft,
    // which lets a test set the balance directly.
    void SetUp() override {
        StartGame();
        game().data().isNoviceGuide = 0;
        game().BuildMainScene();
        ui().rewardedVideo = [](std::string_view, std::function<void(bool)> done) { done(true); };
        ui().videoAvailable = [] { return true; };
        ui().stamina.hasEnough = [this](int amount) { return staminaLeft >= amount; };
        ui().stamina.spend = [this](int amount) { staminaLeft -= amount; };
        Step();
    }
    UIManager& ui() { return *game().uiManager(); }
    GameManager& gm() { return game().race()->gameManager(); }
    // A stand-in get-stamina page, as the daily systems register theirs.
    void RegisterGetStamina() {
        game().uiPages()->RegisterPage("GetStaminaUI",
                                       nlohmann::json::parse(R"({"rect": {"anchor": "stretch"}})"));
        // The layout registered above and this page must carry the same name, as the page is
        // opened and closed by it.
        game().pageStack().Register(
            std::make_unique<Page>(PageServices{game().log(), game().canvas(), *game().uiPages(),
                                                game().scheduler(), game().tweens(), game().events()},
                                   "GetStaminaUI"));
    }
    int staminaLeft = 5;
};

TEST_F(MainMenuTest, StartWithoutEnoughStaminaOpensTheGetStaminaPageInsteadOfARace) {
    RegisterGetStamina();
    staminaLeft = 0;
    ASSERT_TRUE(Tap("MainUI", "StartBtn"));
    EXPECT_TRUE(gm().IsMainPageOpened);
    EXPECT_TRUE(Shown("GetStaminaUI"));
    // The same tap with stamina in hand shows that the balance alone held the race back, and that
    // the cost is taken once.
    staminaLeft = 5;
    game().pageStack().Close("GetStaminaUI");
    ASSERT_TRUE(Tap("MainUI", "StartBtn"));
    EXPECT_FALSE(gm().IsMainPageOpened);
    EXPECT_EQ(staminaLeft, 5 - game().config().staminaPerRace);
}

TEST_F(MainMenuTest, ARewardLevelGoesThroughTheMagnetOfferAndCostsNothing) {
    GameData& data = game().data();
    // One win short of the stage's total makes the coming race the reward level.
    data.SetStageProgress(1, data.GetStageById(1)->mapWinCount - 1);
    ASSERT_TRUE(game().race()->levelManager().isRewardLevel());
    // With no stamina at all, a start that went through the normal check would open the
    // get-stamina page instead.
    staminaLeft = 0;
    ASSERT_TRUE(Tap("MainUI", "StartBtn"));
    EXPECT_TRUE(Shown("MagnetUI"));
    EXPECT_TRUE(gm().IsMainPageOpened);
    StepSeconds(0.6f);  // the offer has popped in
    ASSERT_TRUE(Tap("MagnetUI", "Panel/VideoBtn"));
    EXPECT_FALSE(Shown("MagnetUI"));
    EXPECT_FALSE(gm().IsMainPageOpened);
    EXPECT_TRUE(gm().useMagnet);
    EXPECT_EQ(staminaLeft, 0);
}

TEST_F(MainMenuTest, TheTutorialRaceCostsNothing) {
    // Set after the menu was built, so the flag must be read when the race starts and not when the
    // scene is made.
    game().data().isNoviceGuide = 1;
    ui().StartRace();
    EXPECT_FALSE(gm().IsMainPageOpened);
    EXPECT_EQ(staminaLeft, 5);
}

TEST_F(MainMenuTest, ButtonsShowForRegisteredPagesOnlyAndTheStagePlaneShowsTheLadder) {
    EXPECT_TRUE(Shown("MainUI", "Panel/BottomRight/ShopBtn"));
    EXPECT_TRUE(Shown("MainUI", "Panel/Bottom/SignBtn"));
    EXPECT_FALSE(Shown("MainUI", "Panel/Bottom/GMBtn"));  // no debug settings: no cheat panel
    game().data().SetStageProgress(2, 1);
    const Widget* pips = Find("MainUI", "Panel/LevelPlane/LevleProgress");
    ASSERT_NE(pips, nullptr);
    // The row lights one pip fewer than the wins the stage needs, whatever that number is in the
    // data.
    const int wins = game().data().GetStageById(2)->mapWinCount;
    for (int i = 0; i < pips->childCount(); ++i)
        EXPECT_EQ(pips->GetChild(i)->activeSelf(), i < wins - 1) << i;
    // Searching backwards from position 0 can match nowhere but at the start, so this tests that
    // the label begins with the stage number.
    EXPECT_EQ(Find("MainUI", "Panel/LevelPlane/LevelName")->text()->text.rfind("2.", 0), 0u);
}

TEST_F(MainMenuTest, ANameTypedInTheFieldIsCutAndStored) {
    Widget* field = Find("MainUI", "Panel/NameInputField");
    ASSERT_NE(field, nullptr);
    field->input()->SetText("ABCDEFGHIJKLMNOP", false);
    // No real typing takes place, so the test ends the edit itself. The 16 letters must come out
    // as 12 in the stored data, not just in the field.
    field->input()->onEndEdit(field->input()->text());
    EXPECT_EQ(game().data().PlayerName, "ABCDEFGHIJKL");
}

TEST_F(MainMenuTest, AFreshPlayerIsNamedAfterARiderAndRenamedWhenTheNameIsARidersOwn) {
    GameData& data = game().data();
    EXPECT_FALSE(data.PlayerName.empty());
    EXPECT_EQ(Find("MainUI", "Panel/NameInputField")->input()->text(), data.PlayerName);
    // The drawn name is a rider's; taking it as one's own is what the language change undoes.
    data.PlayerName = data.catalogue().AINames().front().name;
    // The name now equals a rider's, which has to trigger a new one that differs from it and still
    // fits the width.
    ui().IsRename();
    EXPECT_NE(data.PlayerName, data.catalogue().AINames().front().name);
    EXPECT_LE(MainMenu::NameWidth(data.PlayerName), MainMenu::kNameWidth);
}

TEST_F(MainMenuTest, TheMenuPanelMovesDownByTheUnsafeBand) {
    Widget* panel = Find("MainUI", "Panel");
    // Remembered first, because the panel's resting place comes from its layout and the shift is
    // measured from there.
    const float home = panel->rect.anchoredPosition.y;
    game().uiManager()->mainMenu().ApplyDangerousH(50);
    // The anchored y grows upwards, so moving down by 50 lowers it.
    EXPECT_FLOAT_EQ(panel->rect.anchoredPosition.y, home - 50);
    game().uiManager()->mainMenu().ApplyDangerousH(0);  // applied again, not added up
    EXPECT_FLOAT_EQ(panel->rect.anchoredPosition.y, home);
}

TEST_F(MainMenuTest, APaidStartShowsWhatItCostAndTheStaminaCounterAMoment) {
    ASSERT_TRUE(Tap("MainUI", "StartBtn"));
    // Looked up on the canvas itself, because the label does not belong to a page.
    const Widget* label = game().canvas().Find("StaminaEffect");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text()->text, "-" + std::to_string(game().config().staminaPerRace));
    EXPECT_TRUE(Shown("TopBar", "Bar/Stamina"));
    EXPECT_FALSE(Shown("TopBar", "Bar/CoinText"));
    // The cost label is gone after 0.6 s, while the top bar with the stamina counter may stay
    // longer and must be gone after 2.6 s.
    StepSeconds(0.6f);
    EXPECT_EQ(game().canvas().Find("StaminaEffect"), nullptr);
    StepSeconds(2.0f);
    EXPECT_FALSE(Shown("TopBar"));
}

}  // namespace
}  // namespace fr::test
