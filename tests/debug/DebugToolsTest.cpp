// The debug tools in a headless game: present only when a debug settings file switched them on,
// the cheat panel's commands pressed as a developer presses them, the overlay's lines and the
// frame-rate readout.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/daily/DailySystems.hpp"
#include "game/daily/QuestSystem.hpp"
#include "game/daily/StaminaSystem.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/debug/DebugInfoPage.hpp"
#include "game/debug/DebugSettings.hpp"
#include "game/debug/DebugTools.hpp"
#include "game/debug/FpsCount.hpp"
#include "game/debug/FpsPage.hpp"
#include "game/debug/GMCommands.hpp"
#include "game/debug/GMPage.hpp"
#include "game/frontend/MainMenuPage.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/UIManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/LandInfo.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"

namespace fr::test {
namespace {

// Runs the headless game and works the debug tools through their widgets, then checks the profile,
// the debug flags, the page stack or the text on screen. StartWith has to come first, since
// building the main scene reads the settings file and registers the tools; OpenPanel follows
// wherever Press and Hint are used, as both work on the panel's widgets. State carries over from
// press to press within a test, so several checks depend on their order. The tests of number
// parsing and of frame counting need no game, and the last test registers a frame-rate page of its
// own with a made-up clock.
class DebugToolsTest : public GameFixture {
  protected:
    // Starts a game with `file` as its debug settings (none: no file) and the main scene built.
    void StartWith(const char* file) {
        // A null file writes nothing, but it does not remove a debug.json left by an earlier call
        // either.
        if (file) std::ofstream(dataFolder.path() / "debug.json") << file;
        StartGame();
        game().data().isNoviceGuide = 0;
        game().BuildMainScene();  // reads the file and registers the tools as a player's start does
        registered = game().pageStack().Find("GMUI") != nullptr;
        Step();
    }
    // A widget that is absent or has no text gives "<missing>", so a wrong path shows up as a
    // readable mismatch instead of a null access.
    std::string Text(std::string_view page, std::string_view path) {
        Widget* w = Find(page, path);
        return w && w->text() ? w->text()->text : "<missing>";
    }
    // A failed ASSERT returns from this helper only; the test that called it goes on.
    void OpenPanel() {
        ASSERT_TRUE(Tap("MainUI", "Panel/Bottom/GMBtn"));
        ASSERT_TRUE(Shown("GMUI"));
        StepSeconds(0.4f);  // grown in
    }
    // Types `value` into the panel's field and presses `button`.
    bool Press(std::string_view button, std::string_view value) {
        // The field is set on every press, also to an empty text, so a value typed for one command
        // does not linger for the next.
        Find("GMUI", "Panel/Input")->input()->SetText(value);
        return Tap("GMUI", "Panel/Buttons/" + std::string(button));
    }
    std::string Hint() { return Text("GMUI", "Panel/Hint"); }

    bool registered = false;
    // The slot counts from 0 while the panel's field counts from 1: typing 3 finishes slot 2. A
    // slot beyond the list counts as not done.
    bool QuestDone(size_t slot) {
        const auto& list = game().daily().quests().QuestList();
        return slot < list.size() && list[slot].CurQuestState == QuestState::canGetReward;
    }
};

TEST_F(DebugToolsTest, WithoutADebugFileOrWithCloseDebugNoDebugToolShows) {
    // The case without a file has to run first, because StartWith(nullptr) would leave the other
    // case's debug.json in place.
    for (const char* file :
         {static_cast<const char*>(nullptr), R"({"QuickEnd": true, "CloseDebug": true})"}) {
        StartWith(file);
        EXPECT_FALSE(registered);
        for (std::string_view page : {"GMUI", "DebugInfo", "Fps_Count"})
            EXPECT_EQ(game().pageStack().Find(page), nullptr) << page;
        EXPECT_FALSE(Shown("MainUI", "Panel/Bottom/GMBtn"));
        // The second file asks for QuickEnd, so this also shows that CloseDebug wins inside a
        // running game.
        EXPECT_FALSE(game().debug().QuickEnd);
    }
}

TEST_F(DebugToolsTest, ADebugFileShowsTheOverlaysAndTheGMButtonWhileIsOpenGMAllows) {
    StartWith("{}");
    ASSERT_TRUE(registered);
    EXPECT_TRUE(Shown("DebugInfo", "Overlay/Lines/Line13"));
    EXPECT_TRUE(Shown("Fps_Count", "Label"));
    EXPECT_TRUE(Shown("MainUI", "Panel/Bottom/GMBtn"));
    for (std::string_view name : {"GMUI", "DebugInfo", "Fps_Count"}) {
        Page* page = game().pageStack().Find(name);
        ASSERT_NE(page, nullptr);
        // Built before the check, so that an empty list of missing paths is not merely that of a
        // page not yet built.
        page->Build();
        EXPECT_TRUE(page->missingPaths().empty()) << name;
    }
    game().data().IsOpenGM = false;
    // The flag was written straight into the data, so the menu has to be told to work out its
    // buttons again.
    game().uiManager()->mainMenu().RefreshButtons();
    EXPECT_FALSE(Shown("MainUI", "Panel/Bottom/GMBtn"));
    // The overlays take no press but their tab's: the menu's start button under them still works.
    game().canvas().Layout();
    Widget* overlay = Find("DebugInfo", "Overlay");
    // The middle of a text line is the probe point, as that is where the overlay would most likely
    // catch a press.
    const UiRect r = Find("DebugInfo", "Overlay/Lines/Line5")->screenRect();
    Widget* hit = game().canvas().HitTest({r.x + r.w / 2, r.y + r.h / 2});
    // Hitting nothing passes as well; only the overlay itself or a widget below it fails.
    EXPECT_TRUE(!hit || !(hit == overlay || hit->IsChildOf(*overlay))) << hit->Path();
}

TEST_F(DebugToolsTest, ThePanelGrowsInAndItsCloseButtonShrinksItAway) {
    StartWith("{}");
    ASSERT_TRUE(Tap("MainUI", "Panel/Bottom/GMBtn"));
    Widget* panel = Find("GMUI", "Panel");
    // One frame is enough to see the growth under way: it starts at half size or above and has not
    // reached full size.
    Step();
    EXPECT_LT(panel->rect.localScale.x, 1.0f);
    EXPECT_GE(panel->rect.localScale.x, 0.5f);
    StepSeconds(0.35f);
    EXPECT_FLOAT_EQ(panel->rect.localScale.x, 1.0f);
    ASSERT_TRUE(Tap("GMUI", "Panel/CloseBtn"));
    // The page stays shown while it shrinks: still there after 0.15 s, gone after 0.4 s in total.
    StepSeconds(0.15f);
    EXPECT_TRUE(Shown("GMUI"));
    StepSeconds(0.25f);
    EXPECT_FALSE(Shown("GMUI"));
    // It opens again as new.
    OpenPanel();
    EXPECT_FLOAT_EQ(panel->rect.localScale.x, 1.0f);
}

TEST_F(DebugToolsTest, ValueCommandsWantANumberAndChangeTheProfile) {
    StartWith("{}");
    OpenPanel();
    GameData& data = game().data();
    // No value, or no number: a hint and nothing changes.
    const int coins = data.coins;
    // Press returns whether the tap landed, not whether the command took the value, so it is true
    // for refused input too; the hint tells the two refusals apart.
    ASSERT_TRUE(Press("AddCoinBtn", ""));
    EXPECT_EQ(Hint(), "Please enter a value!");
    ASSERT_TRUE(Press("AddCoinBtn", "lots"));
    EXPECT_EQ(Hint(), "The value must be a number!");
    EXPECT_EQ(data.coins, coins);

    struct Case {
        const char* button;
        const char* value;
        // A function, not a bool, so that the data is read after the press and not while the table
        // is being built.
        std::function<bool()> changed;
        const char* hint;
    };
    const int diamonds = data.Diamond;
    const int stamina = game().daily().stamina().CurStaminaAmount;
    // The rows run in order on one profile. Coins first rise by 250, then the huge negative amount
    // takes them to 0 and not below. 12.9 diamonds count as 12, level 99999 stops at the last
    // stage, and 9 keys stop at the maximum, which the hint shows as 3. In the last row slot 2 is
    // still done from the row before, so the check is that a slot number past the list changes
    // nothing there.
    const Case cases[] = {
        {"AddCoinBtn", "250", [&] { return data.coins == coins + 250; }, ""},
        {"AddCoinBtn", "-99999999", [&] { return data.coins == 0; }, ""},  // clamped at 0
        {"AddDiamondBtn", "12.9", [&] { return data.Diamond == diamonds + 12; }, ""},
        {"AddStamina", "7", [&] { return game().daily().stamina().CurStaminaAmount == stamina + 7; }, ""},
        {"SetLevelBtn", "3", [&] { return data.CurrentStageLevel == 3; }, ""},
        {"SetLevelBtn", "99999", [&] { return data.CurrentStageLevel == data.LastStage(); }, ""},
        {"LevelProgressBtn", "2", [&] { return data.CurrentMapWinCount == 2; }, ""},
        {"TouchSpeedBtn", "2", [&] { return game().config().touchRideSpeed == 2.0f; }, ""},
        {"KeysBtn", "2", [&] { return data.keys == 2; }, "Keys: 2"},
        {"KeysBtn", "9", [&] { return data.keys == GameData::kMaxKeys; }, "Keys: 3"},
        {"CompleteQuest", "3", [&] { return QuestDone(2) && !QuestDone(0); }, ""},
        {"CompleteQuest", "5", [&] { return QuestDone(2) && !QuestDone(0); }, ""},  // no fifth slot
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Press(c.button, c.value)) << c.button;
        EXPECT_TRUE(c.changed()) << c.button << " " << c.value;
        EXPECT_EQ(Hint(), c.hint) << c.button << " " << c.value;
    }
}

TEST_F(DebugToolsTest, ToggleCommandsFlipTheDebugFlagsAndSayHowTheyStand) {
    StartWith("{}");
    OpenPanel();
    DebugConfig& debug = game().debug();
    // The settings file is an empty object, so the flags start off and the first press has to read
    // True.
    ASSERT_TRUE(Press("LuckyBtn", ""));
    EXPECT_TRUE(debug.debugLuckyBox);
    EXPECT_EQ(Hint(), "Lucky box every race: True");
    ASSERT_TRUE(Press("LuckyBtn", ""));
    EXPECT_FALSE(debug.debugLuckyBox);
    EXPECT_EQ(Hint(), "Lucky box every race: False");
    ASSERT_TRUE(Press("StartPosBtn", ""));
    EXPECT_TRUE(debug.QuickEnd);
    EXPECT_EQ(Hint(), "Start near the finish: True");
    ASSERT_TRUE(Press("SignNoLimit", ""));
    EXPECT_TRUE(debug.SignNoLimit);
    EXPECT_EQ(Hint(), "") << "each press clears the last hint";
    ASSERT_TRUE(Press("SignFromFirstDay", ""));
    EXPECT_TRUE(debug.SignFromZero);

    GameData& data = game().data();
    // Both are set to false first, so that the checks after the press cannot pass on values the
    // profile already had.
    data.EludeAllItem = false;
    data.CloseAITransfer = false;
    ASSERT_TRUE(Press("DebuffAI", ""));
    EXPECT_TRUE(data.EludeAllItem);
    EXPECT_TRUE(data.CloseAITransfer);
}

TEST_F(DebugToolsTest, SkinSwitchOwnsEverythingThenGoesBackToTheStartingKit) {
    StartWith("{}");
    OpenPanel();
    GameData& data = game().data();
    ASSERT_TRUE(Press("SkinSwitchBtn", ""));
    EXPECT_EQ(Hint(), "All skins");
    for (const ItemEntity& item : data.ItemDataBase()) EXPECT_TRUE(data.IsOwned(item.itemID)) << item.itemID;
    const ItemEntity* other = nullptr;
    // The loop does not stop at a match, so it ends on the last bike that is not the default one;
    // any such bike would serve.
    for (const ItemEntity& item : data.ItemDataBase())
        if (item.itemID != GameData::kDefaultBikeId && ItemTypeFromText(item.itemType) == ItemType::bike)
            other = &item;
    ASSERT_NE(other, nullptr);
    // Wearing a bike that the next press takes away forces the switch to put the default back on,
    // not just to shorten the list of owned items.
    data.Equip(other->itemID);
    int ownedChanges = 0;
    // Subscribed after the first press, so only changes from the switch back are counted.
    game().events().OwnedItemsChanged.Add([&](int) { ++ownedChanges; });

    ASSERT_TRUE(Press("SkinSwitchBtn", ""));
    EXPECT_EQ(Hint(), "Default skins");
    EXPECT_FALSE(data.IsOwned(other->itemID));
    EXPECT_TRUE(data.IsOwned(GameData::kDefaultBikeId));
    EXPECT_TRUE(data.IsOwned(GameData::kDefaultRiderId));
    EXPECT_EQ(data.CurrentUseBikeId, GameData::kDefaultBikeId);
    EXPECT_EQ(data.CurrentUseRiderId, GameData::kDefaultRiderId);
    // The number is left open: one event for the whole switch or one for each item would both
    // pass.
    EXPECT_GE(ownedChanges, 1);
    // Every worn item is owned.
    for (int worn : {data.CurrentUseBikeId, data.CurrentUseRiderId, data.CurrentUseMarkId,
                     data.CurrentUseTurboId, data.CurrentUseActionId})
        EXPECT_TRUE(data.IsOwned(worn)) << worn;
}

TEST_F(DebugToolsTest, ClearDataWipesTheProfileAndAsksToQuit) {
    StartWith("{}");
    OpenPanel();
    // Gives the store a committed "keys" entry, so there is something for the wipe to remove.
    game().data().SetKeys(2);
    game().prefs().Commit();
    ASSERT_TRUE(Press("ClearDataBtn", ""));
    EXPECT_TRUE(game().QuitRequested());
    EXPECT_FALSE(game().prefs().HasKey("keys"));
}

TEST_F(DebugToolsTest, TheOverlayShowsTheLandingTheBoostAndTheRaceValues) {
    StartWith("{}");
    // The event is raised by hand with known values, and the following Step lets the overlay take
    // them up; both are shown with two decimals.
    game().events().PlayerLanded.Raise(LandInfo{12.5f, 300.0f});
    Step();
    EXPECT_EQ(Text("DebugInfo", "Overlay/Lines/Line10"), "Landing angle: 12.50");
    EXPECT_EQ(Text("DebugInfo", "Overlay/Lines/Line11"), "Landing fuel: 300.00");
    StepSeconds(1.0f);
    game().events().PlayerDashStoped.Raise();
    Step();
    const std::string boost = Text("DebugInfo", "Overlay/Lines/Line12");
    // rfind with position 0 tests for a beginning. The stop comes a second and a frame or so after
    // the landing, so the later digits are left open.
    ASSERT_EQ(boost.rfind("Boost time: 1.0", 0), 0u) << boost;

    // In a race the first lines carry the set bonuses, the speed and the spin coins.
    game().race()->StartRace();
    StepSeconds(1.0f);
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) lines.push_back(Text("DebugInfo", "Overlay/Lines/Line" + std::to_string(i)));
    size_t factors = 0;
    for (const auto& [type, factor] : game().data().curSuitAdd) factors += type != SuitAddType::none ? 1 : 0;
    // Guards the two lookups below: with ten lines read, at most eight bonuses leave room for
    // both.
    ASSERT_LT(factors + 1, lines.size());
    EXPECT_EQ(lines[factors].rfind("Speed: ", 0), 0u) << lines[factors];
    // A second into the race the bike has to be moving, so 0.00 would mean the line does not
    // follow the race.
    EXPECT_NE(lines[factors], "Speed: 0.00");
    EXPECT_EQ(lines[factors + 1], "Spin coins: 0");

    // The tab slides the overlay off the left edge and back.
    Widget* overlay = Find("DebugInfo", "Overlay");
    const float home = overlay->rect.anchoredPosition.x;
    ASSERT_TRUE(Tap("DebugInfo", "Overlay/Tab"));
    // Slid away, the overlay sits at minus its width minus its home position: a width of 300 and a
    // home of 10 would give -310. No Step lies between tap and check, so the move happens at once.
    EXPECT_FLOAT_EQ(overlay->rect.anchoredPosition.x, -overlay->rect.sizeDelta.x - home);
    ASSERT_TRUE(Tap("DebugInfo", "Overlay/Tab"));
    EXPECT_FLOAT_EQ(overlay->rect.anchoredPosition.x, home);
}

// ---------------------------------------------------------------- rules alone

TEST(GMCommandsRules, ValuesAreDecimalNumbersTruncatedToWholeOnes) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Fractions are cut towards zero, so -2.5 gives -2 and not -3. Numbers beyond the range of int
    // stop at its ends. The whole text has to be a number apart from spaces around it, which rules
    // out 12abc and the decimal comma, and nan and inf are refused although they name
    // floating-point values.
    const Case cases[] = {
        {"12", 12},
        {" 7 ", 7},
        {"3.9", 3},
        {"-2.5", -2},
        {"+5", 5},
        {"1e3", 1000},
        {"1e20", INT_MAX},
        {"-1e20", INT_MIN},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(GMCommands::ParseValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(FpsCountRules, FramesOverTheIntervalGiveTheRate) {
    struct Case {
        float interval;
        double frameSeconds;
        const char* text;
    };
    // In the first row 30 frames of 1/60 s fill the 0.5 s interval, and 30 / 0.5 is 60; in the
    // last, 25 frames of 0.04 s fill one second.
    const Case cases[] = {
        {0.5f, 1.0 / 60.0, "FPS:60.00"}, {0.5f, 1.0 / 30.0, "FPS:30.00"}, {1.0f, 0.04, "FPS:25.00"}};
    for (const Case& c : cases) {
        FpsCount count(c.interval);
        EXPECT_EQ(count.Text(), "FPS:0.00");
        // Starting at 100 instead of 0 makes sure the rate comes from time differences, not from
        // the clock's own value.
        double now = 100.0;
        // Even the shortest run, 200 steps of 1/60 s, lasts over 3 s and so passes several
        // intervals.
        for (int i = 0; i <= 200; ++i, now += c.frameSeconds) count.Frame(now);
        EXPECT_EQ(count.Text(), c.text) << c.interval << " " << c.frameSeconds;
    }
}

TEST_F(DebugToolsTest, TheFrameRateReadoutCountsTheGamesFramesAgainstTheRealClock) {
    // Without a settings file the game registers no Fps_Count page, so the name is free for the
    // page registered below.
    StartWith(nullptr);
    double now = 0;
    const PageServices ps{game().log(),       game().canvas(), *game().uiPages(),
                          game().scheduler(), game().tweens(), game().events()};
    // Each reading moves the clock on by 1/40 s, so the expected rate of 40 holds only if the page
    // reads it once per frame.
    game().pageStack().Register(std::make_unique<FpsPage>(ps, 0.5f, [&now] { return now += 1.0 / 40.0; }));
    game().pageStack().Open(FpsPage::kName, PageOptions{PageLayer::Bar, false, false, false});
    // 60 frames of 1/40 s make 1.5 s, three full intervals of 0.5 s.
    Step(60);
    EXPECT_EQ(Text("Fps_Count", "Label"), "FPS:40.00");
    Widget* label = Find("Fps_Count", "Label");
    EXPECT_FLOAT_EQ(label->text()->fontSize, 40.0f);
}

}  // namespace
}  // namespace fr::test
