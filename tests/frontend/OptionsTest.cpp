// The settings: each switch is stored, survives a restart and reaches what it controls; the
// steering slider settles on tenths and sets the steering gain; a language change relabels every
// term label at once; opened from a race the page pauses it, keeps the rider's finger up, resumes
// it on closing and can abandon it for the menu without paying for it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioHost.hpp"
#include "engine/device/VibrationHost.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/OptionsPage.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/PlayerOptions.hpp"
#include "game/frontend/UIManager.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/components/Text.hpp"

namespace fr::test {
namespace {

constexpr std::string_view kPage = PageRoutes::kOption;

class OptionsTest : public GameFixture {
  protected:
    void SetUp() override {
        StartGame();
        Boot();
    }

    // A returning player's game with the settings page registered, as the front end does.
    void Boot() {
        page_ = nullptr;
        options_.reset();
        game().data().isNoviceGuide = 0;
        game().BuildMainScene();
        // The front end may have registered the page already; else it is built here the same way.
        page_ = game().pageStack().Get<OptionsPage>(kPage);
        if (!page_) {
            options_ = std::make_unique<PlayerOptions>(PlayerOptions::Services{
                game().data(), game().config(), game().audio(), game().analytics(), game().race()});
            const PageServices ps{game().log(),       game().canvas(), *game().uiPages(),
                                  game().scheduler(), game().tweens(), game().events()};
            page_ =
                &game().pageStack().Register(std::make_unique<OptionsPage>(ps, *options_, *game().race()));
            page_->returnToMenu = [this] { game().uiManager()->ReturnMainUI(); };
        }
        Step();
    }
    void RestartGame() {
        page_ = nullptr;
        options_.reset();
        Restart();
        Boot();
    }
    RecordingAudioHost& audio() { return dynamic_cast<RecordingAudioHost&>(game().audio()); }
    RecordingVibrationHost& vibration() { return dynamic_cast<RecordingVibrationHost&>(game().vibration()); }
    GameManager& gm() { return game().race()->gameManager(); }
    PlayerController& player() { return game().race()->player(); }
    // Opens the page the way the front end does and lets it grow in.
    void OpenFromMenu() {
        ASSERT_TRUE(game().routes().OpenPopup(kPage));
        StepSeconds(0.5f);
    }
    void StartRace() {
        game().uiManager()->StartRace();
        StepSeconds(1.0f);
        ASSERT_EQ(gm().gameState, GameState::playing);
    }
    std::string Label(std::string_view path) {
        const Widget* w = game().canvas().Find(path);
        return w && w->text() ? w->text()->Displayed(&game().localization()) : std::string("<missing>");
    }

    std::unique_ptr<PlayerOptions> options_;
    OptionsPage* page_ = nullptr;
};

TEST_F(OptionsTest, EachSwitchIsStoredSurvivesARestartAndReachesWhatItControls) {
    struct Case {
        const char* button;
        int GameData::*field;
    } cases[] = {
        {"Panel/SoundRow/SoundSwitchBtn", &GameData::SoundSwitch},
        {"Panel/MusicRow/MusicSwitchBtn", &GameData::MusicSwitch},
        {"Panel/VibrateRow/VibrateSwitchBtn", &GameData::VibrateSwitch},
    };
    OpenFromMenu();
    for (const Case& c : cases) {
        EXPECT_EQ(game().data().*c.field, 1) << c.button;
        const size_t pulses = vibration().pulses().size();
        ASSERT_TRUE(Tap(kPage, c.button)) << c.button;
        EXPECT_EQ(game().data().*c.field, 0) << c.button;
        // Switching vibration off is not felt.
        EXPECT_EQ(vibration().pulses().size(), pulses) << c.button;
    }
    EXPECT_FALSE(audio().soundEnabled());
    EXPECT_FALSE(audio().musicEnabled());

    RestartGame();
    for (const Case& c : cases) EXPECT_EQ(game().data().*c.field, 0) << c.button;
    // The restarted game's audio starts silent, and the off switches show off.
    EXPECT_FALSE(audio().soundEnabled());
    EXPECT_FALSE(audio().musicEnabled());
    OpenFromMenu();
    const Widget* sound = Find(kPage, cases[0].button);
    ASSERT_TRUE(sound && sound->image());
    EXPECT_NEAR(sound->image()->color.g, OptionsPage::kOffColour.g, 1e-3f);

    // Back on: vibration answers with one pulse, the audio host hears the switches again.
    const size_t pulses = vibration().pulses().size();
    for (const Case& c : cases) ASSERT_TRUE(Tap(kPage, c.button)) << c.button;
    EXPECT_EQ(vibration().pulses().size(), pulses + 1);
    EXPECT_TRUE(audio().soundEnabled());
    EXPECT_TRUE(audio().musicEnabled());
    StepSeconds(0.5f);
    EXPECT_NEAR(sound->image()->color.g, OptionsPage::kOnColour.g, 1e-3f);
}

TEST(PlayerOptionsRounding, AReleasedKnobSettlesOnTheNearestTenth) {
    struct Case {
        float in, out;
    } cases[] = {{0.24f, 0.2f}, {0.26f, 0.3f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.2f},
                 {0.75f, 0.8f}, {-0.3f, 0.0f}, {1.7f, 1.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(PlayerOptions::RoundToTenth(c.in), c.out) << c.in;
}

TEST_F(OptionsTest, TheSliderSetsTheSteeringGainBetweenItsLimits) {
    GameConfig& config = game().config();
    ASSERT_LT(config.lateralSpeedMin, config.lateralSpeedMax);
    auto expected = [this](float s) {
        const GameConfig& c = game().config();  // the restarted game's too
        return c.lateralSpeedMin + s * (c.lateralSpeedMax - c.lateralSpeedMin);
    };
    // The stored setting steers from the start.
    EXPECT_FLOAT_EQ(config.lateralSpeed, expected(game().data().Sensitivity));

    OpenFromMenu();
    Canvas& canvas = game().canvas();
    canvas.Layout();
    const Widget* bar = Find(kPage, "Panel/SensitivityRow/DelicacySlider");
    ASSERT_NE(bar, nullptr);
    const UiRect r = bar->screenRect();
    const float y = r.y + r.h / 2;
    // Dragged to 74% of the bar and let go: 0.7, and the steering follows on the release.
    Drag({r.x + r.w * 0.5f, y}, {r.x + r.w * 0.74f, y});
    Step();
    EXPECT_FLOAT_EQ(game().data().Sensitivity, 0.7f);
    EXPECT_FLOAT_EQ(config.lateralSpeed, expected(0.7f));
    // Past the right end: 1. The step buttons move by a tenth and stop at the ends.
    Drag({r.x + r.w * 0.5f, y}, {r.x + r.w * 1.5f, y});
    Step();
    EXPECT_FLOAT_EQ(game().data().Sensitivity, 1.0f);
    ASSERT_TRUE(Tap(kPage, "Panel/SensitivityRow/DelicacyPlus"));
    EXPECT_FLOAT_EQ(game().data().Sensitivity, 1.0f);
    ASSERT_TRUE(Tap(kPage, "Panel/SensitivityRow/DelicacyMinus"));
    EXPECT_NEAR(game().data().Sensitivity, 0.9f, 1e-5f);
    EXPECT_NEAR(config.lateralSpeed, expected(0.9f), 1e-5f);

    RestartGame();
    EXPECT_NEAR(game().data().Sensitivity, 0.9f, 1e-5f);
    EXPECT_NEAR(game().config().lateralSpeed, expected(0.9f), 1e-5f);
}

TEST_F(OptionsTest, ChoosingChineseRelabelsEveryTermTextAtOnce) {
    game().data().CurrentLanguage = "EN";
    game().data().SetLanguage();
    OpenFromMenu();
    EXPECT_EQ(Label("OptionUI/Panel/Title"), "Settings");
    EXPECT_EQ(Label("GameUI/Hints/Perfect"), "Perfect");
    EXPECT_TRUE(Shown(kPage, "Panel/LanguageRow/LanguageBtn"));
    EXPECT_FALSE(Shown(kPage, "Panel/ButtonRow/ReturnMainBtn"));
    ASSERT_TRUE(Tap(kPage, "Panel/LanguageRow/LanguageBtn"));
    StepSeconds(0.5f);
    EXPECT_TRUE(Shown(kPage, "LanguagePanel/ENGSwitch/gou"));
    EXPECT_FALSE(Shown(kPage, "LanguagePanel/CNSwitch/gou"));
    ASSERT_TRUE(Tap(kPage, "LanguagePanel/CNSwitch"));
    EXPECT_EQ(game().data().CurrentLanguage, "CN");
    EXPECT_TRUE(Shown(kPage, "LanguagePanel/CNSwitch/gou"));
    EXPECT_FALSE(Shown(kPage, "LanguagePanel/ENGSwitch/gou"));
    // Labels on this page and on pages not even open read the new language.
    EXPECT_EQ(Label("OptionUI/Panel/Title"), "设置");
    EXPECT_EQ(Label("GameUI/Hints/Perfect"), "完美");
    ASSERT_TRUE(Tap(kPage, "LanguagePanel/CloseLanguageBtn"));
    StepSeconds(0.5f);
    EXPECT_FALSE(Shown(kPage, "LanguagePanel"));

    RestartGame();
    EXPECT_EQ(game().data().CurrentLanguage, "CN");
    EXPECT_EQ(game().localization().language(), "CN");
}

TEST_F(OptionsTest, FromARaceThePagePausesItAndTheRiderIgnoresTheFinger) {
    StartRace();
    ASSERT_TRUE(Shown("GameUI", "GameSetingBtn"));
    ASSERT_TRUE(Tap("GameUI", "GameSetingBtn"));
    StepSeconds(0.5f);
    ASSERT_TRUE(Shown(kPage));
    EXPECT_TRUE(page_->openedFromRace());
    EXPECT_EQ(gm().gameState, GameState::pause);
    EXPECT_TRUE(player().isShowSetting);
    EXPECT_FALSE(Shown(kPage, "Panel/LanguageRow"));
    EXPECT_TRUE(Shown(kPage, "Panel/ButtonRow/ReturnMainBtn"));

    // A drag across the screen steers nothing and moves nothing.
    auto& finger = dynamic_cast<ManualPointer&>(game().pointer());
    const float x = player().GetPositionX(), z = player().GetPositionZ(), target = player().tg_x;
    finger.Press({200, 900});
    Step();
    for (int i = 1; i <= 10; ++i) {
        finger.Move({200.0f + 70.0f * i, 900});
        Step();
    }
    Drag({200, 900}, {900, 900});
    EXPECT_FALSE(player().mousedown);
    EXPECT_FLOAT_EQ(player().tg_x, target);
    EXPECT_FLOAT_EQ(player().GetPositionX(), x);
    EXPECT_FLOAT_EQ(player().GetPositionZ(), z);
    finger.Release();
    Step();
    // A second request while it is up changes nothing: the close still resumes the race.
    ASSERT_TRUE(game().routes().OpenPopup(kPage));
    StepSeconds(0.5f);

    ASSERT_TRUE(Tap(kPage, "Panel/ButtonRow/CloseBtn"));
    StepSeconds(0.5f);
    EXPECT_FALSE(Shown(kPage));
    EXPECT_EQ(gm().gameState, GameState::playing);
    EXPECT_FALSE(player().isShowSetting);
    StepSeconds(0.5f);
    EXPECT_GT(player().GetPositionZ(), z);  // riding on
}

TEST_F(OptionsTest, ReturnMainBtnLeavesTheRaceForTheMenuAndPaysNothing) {
    StartRace();
    game().race()->ui().coinsAdditions = 500;
    game().race()->ui().diamondCollect = 20;
    const int coins = game().data().coins, diamonds = game().data().Diamond;
    ASSERT_TRUE(Tap("GameUI", "GameSetingBtn"));
    StepSeconds(0.5f);
    ASSERT_TRUE(Tap(kPage, "Panel/ButtonRow/ReturnMainBtn"));
    EXPECT_FALSE(Shown(kPage));
    EXPECT_EQ(gm().gameState, GameState::pause);  // stopped where it was until the way back resets it
    for (int i = 0; i < 60 * 10 && !gm().IsMainPageOpened; ++i) Step();
    StepSeconds(1.0f);
    EXPECT_TRUE(gm().IsMainPageOpened);
    EXPECT_TRUE(Shown("MainUI"));
    EXPECT_FALSE(Shown("GameUI"));
    EXPECT_FALSE(player().isShowSetting);
    EXPECT_EQ(game().data().coins, coins);
    EXPECT_EQ(game().data().Diamond, diamonds);
    EXPECT_NE(gm().gameState, GameState::playing);
}

TEST_F(OptionsTest, TheTutorialRaceHasNoSettingsButton) {
    game().data().isNoviceGuide = 1;
    StartRace();
    EXPECT_FALSE(Shown("GameUI", "GameSetingBtn"));
    EXPECT_FALSE(Tap("GameUI", "GameSetingBtn"));
    EXPECT_FALSE(Shown(kPage));
    EXPECT_EQ(gm().gameState, GameState::playing);
}

TEST_F(OptionsTest, AutoplayClosesThePageAndTheCloseIsAnnounced) {
    std::vector<UIClickType> clicks;
    game().events().UIClicked.Add([&](UIClickType type) { clicks.push_back(type); });
    OpenFromMenu();
    EXPECT_TRUE(game().pageStack().AutoAnswer(AutoAnswerPolicy{}));
    EXPECT_FALSE(game().pageStack().AutoAnswer(AutoAnswerPolicy{}));  // one close, not two
    StepSeconds(0.5f);
    EXPECT_FALSE(Shown(kPage));
    EXPECT_EQ(clicks, std::vector<UIClickType>{UIClickType::closeOption});
    // It opens again as new.
    OpenFromMenu();
    EXPECT_TRUE(Shown(kPage, "Panel/ButtonRow/CloseBtn"));
    EXPECT_TRUE(game().pageStack().AutoAnswer(AutoAnswerPolicy{}));
}

}  // namespace
}  // namespace fr::test
