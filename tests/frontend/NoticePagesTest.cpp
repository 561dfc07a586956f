// The small pop-ups and the tutorial hints: the hints follow the rider's tutorial state and never
// take the finger; the stage-unlock page continues (with the double-coins bonus after a completed
// video, and stays after a failed one); rating once stops the prompt; the progress strip.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "game/data/GameData.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/ProgressStrip.hpp"
#include "game/frontend/RatePage.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/frontend/SceneUnlockPage.hpp"
#include "game/frontend/UIManager.hpp"
#include "game/frontend/UserGuidePage.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/PlayerController.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"

namespace fr::test {
namespace {

// Runs the tutorial hints, the stage-unlock page, the rating page and the progress strip against a
// started game. The fixture swaps the video hook for one that parks its callback, so a test
// chooses when a video ends and whether it completed. Page tests take a page from the stack, or
// register it there, before opening it by name; they then step time, tap widgets by path and check
// game data, GameManager flags and the continue count. The progress strip needs no page: it is
// loaded as a loose part and driven directly.
const PageOptions kOverlay{PageLayer::Popup, /*modal*/ false, false, false};

// A full-screen button to press through the hints.
class BelowPage : public Page {
  public:
    // The name has to match the layout registered under "GuideBelow", which the test also uses to
    // open the page and tap its button.
    explicit BelowPage(PageServices s) : Page(s, "GuideBelow") {}
    int clicks = 0;

  protected:
    void OnBuild() override {
        OnClick("Btn", [this] { ++clicks; });
    }
};

class NoticePagesTest : public GameFixture {
  protected:
    // Order matters: the UIManager is used only once the main scene is built, and both video hooks
    // are set before RewardedVideos is constructed from them.
    void SetUp() override {
        StartGame();
        game().BuildMainScene();
        game().canvas().SetScreenSize({540, 960});
        UIManager& ui = *game().uiManager();
        // Plays nothing and returns at once. A second request before the first is answered
        // overwrites the parked callback, so answer each one before asking again.
        ui.rewardedVideo = [this](std::string_view placement, std::function<void(bool)> done) {
            lastPlacement = std::string(placement);
            pending = std::move(done);  // the test answers when it likes
        };
        ui.videoAvailable = [] { return true; };
        videos = std::make_unique<RewardedVideos>(game().sdk(), ui.rewardedVideo, ui.videoAvailable);
    }
    PageServices Services() {
        return {game().log(),       game().canvas(), *game().uiPages(),
                game().scheduler(), game().tweens(), game().events()};
    }
    PageStack& stack() { return game().pageStack(); }
    PlayerController& player() { return game().race()->player(); }
    // The page the Game registered under `name`, or one registered here.
    template <class T, class Make>
    T& PageNamed(std::string_view name, Make make) {
        // A page that is already registered wins and make() never runs, so the arguments in the
        // factories below count only when the stack has no page of that name.
        if (T* page = stack().Get<T>(name)) return *page;
        return stack().Register(make());
    }
    UserGuidePage& Guide() {
        return PageNamed<UserGuidePage>(
            "UserGuide", [&] { return std::make_unique<UserGuidePage>(Services(), player()); });
    }
    SceneUnlockPage& Unlock() {
        return PageNamed<SceneUnlockPage>("UnlockSceneUI", [&] {
            return std::make_unique<SceneUnlockPage>(Services(), game().data(), game().race()->gameManager(),
                                                     game().analytics(), *videos);
        });
    }
    RatePage& Rate() {
        return PageNamed<RatePage>("RateUI",
                                   [&] { return std::make_unique<RatePage>(Services(), game().data()); });
    }
    Widget* GuideWidget(std::string_view path) { return Find("UserGuide", path); }
    // Opens the unlock page and lets its buttons grow in; counts the continues.
    SceneUnlockPage& OpenUnlock() {
        SceneUnlockPage& page = Unlock();
        // Takes the place of any earlier handler, so continuing only counts here. The counter is
        // not reset, so a second OpenUnlock in the same test adds to the same total.
        page.onContinue = [this] { ++continues; };
        stack().Open("UnlockSceneUI", PageOptions{PageLayer::Popup, true, true, false});
        StepSeconds(1.6f);
        return page;
    }

    std::unique_ptr<RewardedVideos> videos;
    // Empty until a video is asked for, which lets a test prove that none was.
    std::function<void(bool)> pending;
    std::string lastPlacement;
    int continues = 0;
};

// ---------------------------------------------------------------- tutorial hints

TEST_F(NoticePagesTest, TheHandAndTheIndicatorSwayByFrames) {
    UserGuidePage& guide = Guide();
    player().tut.ShowOnly(0);
    // Built ahead of Open so the rest positions below are read before any update has swayed the
    // widgets.
    guide.Build();
    Widget* hand = GuideWidget("guide1/hand");
    Widget* indicator = GuideWidget("guide2/indicator");
    ASSERT_TRUE(hand && indicator);
    const float handRest = hand->rect.anchoredPosition.x;
    const float indicatorRest = indicator->rect.anchoredPosition.x;
    const float handY = hand->rect.anchoredPosition.y;
    stack().Open("UserGuide", kOverlay);
    // The phase moves per frame whatever the frame's length: 0.05 each.
    for (int frames : {1, 10, 31, 100}) {
        // The counts are running totals, not increments: going from 1 to 10 takes nine more
        // updates. The small margin keeps float rounding in the summed phase from causing one
        // update too many. Odd totals pass half a second per update and even ones zero, so a sway
        // that depended on time would miss the expected positions.
        while (guide.phase() < frames * UserGuidePage::kPhaseStep - 1e-4f)
            guide.Update(frames % 2 ? 0.5f : 0.0f);
        // At 31 frames the phase is 1.55: the hand sits about 270 above its rest x, while the
        // indicator, at three times the phase (4.65), sits about 40 below its own.
        const float cnt = frames * 0.05f;
        EXPECT_NEAR(hand->rect.anchoredPosition.x, handRest + std::sin(cnt) * 270.0f, 0.05f) << frames;
        EXPECT_NEAR(indicator->rect.anchoredPosition.x, indicatorRest + std::sin(3 * cnt) * 40.0f, 0.05f)
            << frames;
        EXPECT_EQ(hand->rect.anchoredPosition.y, handY);
    }
}

TEST_F(NoticePagesTest, TheHintsMirrorTheRidersTutorialState) {
    UserGuidePage& guide = Guide();
    stack().Open("UserGuide", kOverlay);
    struct Case {
        const char* what;
        int showOnly;  // -1: the overlay is hidden
        bool bg, bar;
        float progress;
        std::array<bool, 4> guides;
        bool bgShown, barShown;
    };
    // The flags alone do not decide what is drawn. The first two rows set bar yet expect it
    // hidden, and the last sets both bg and bar but selects no hint, so nothing may show.
    const Case cases[] = {
        {"finger up at the start", 0, true, true, 1.0f, {true, false, false, false}, true, false},
        {"finger up in the air", 1, true, true, 1.0f, {false, true, false, false}, true, false},
        {"waiting to let go", 2, true, true, 0.25f, {false, false, true, false}, true, true},
        {"bar gone", 2, true, false, 0.0f, {false, false, true, false}, true, false},
        {"after the landing", 3, false, false, 0.0f, {false, false, false, true}, false, false},
        {"finger down", -1, true, true, 1.0f, {false, false, false, false}, false, false},
    };
    for (const Case& c : cases) {
        PlayerController::TutorialOverlay& tut = player().tut;
        // Starts each row from the default state, so no hint selected by the previous row carries
        // over; the row with -1 relies on this.
        tut = {};
        if (c.showOnly >= 0) tut.ShowOnly(c.showOnly);
        // Written after ShowOnly so that the row's values stand whatever ShowOnly sets.
        tut.bg = c.bg;
        tut.bar = c.bar;
        tut.progress = c.progress;
        // The widgets follow the state only through an update, so it has to run between setting
        // the row and checking it.
        guide.Update(1.0f / 60);
        // Hints count from 0 in the state but from 1 in the widget names: ShowOnly(2) lights
        // guide3.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(GuideWidget("guide" + std::to_string(i + 1))->activeInHierarchy(), c.guides[i])
                << c.what << " guide" << i + 1;
        EXPECT_EQ(GuideWidget("bg")->activeInHierarchy(), c.bgShown) << c.what;
        EXPECT_EQ(GuideWidget("bar")->activeInHierarchy(), c.barShown) << c.what;
        if (c.barShown) {
            EXPECT_FLOAT_EQ(GuideWidget("bar/progress")->image()->fillAmount, c.progress) << c.what;
        }
    }
    EXPECT_TRUE(guide.missingPaths().empty());
}

TEST_F(NoticePagesTest, TheHintsNeverTakeTheFinger) {
    // The layout must be registered before the page that uses its name is opened. Its button
    // stretches over the whole screen, so it lies beneath every point probed below.
    game().uiPages()->RegisterPage("GuideBelow", nlohmann::json::parse(R"({"rect": {"anchor": "stretch"},
        "children": [{"name": "Btn", "rect": {"anchor": "stretch"}, "image": {}, "button": {}}]})"));
    BelowPage& below = stack().Register(std::make_unique<BelowPage>(Services()));
    stack().Open("GuideBelow", PageOptions{PageLayer::Screen, false, false, false});
    Guide();
    stack().Open("UserGuide", kOverlay);
    player().tut.ShowOnly(2);  // the backdrop, a hint panel and the bar all drawn
    Step();
    // Without these two checks the hit tests could pass merely because the hints were hidden.
    ASSERT_TRUE(Shown("UserGuide", "guide3"));
    ASSERT_TRUE(Shown("UserGuide", "bg"));
    Canvas& canvas = game().canvas();
    for (const char* path : {"guide3", "bar", "bg"}) {
        const UiRect r = GuideWidget(path)->screenRect();
        const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        Widget* hit = canvas.HitTest(centre);
        ASSERT_NE(hit, nullptr) << path;
        // The path begins with the page name, so it tells the button below from anything in the
        // overlay.
        EXPECT_EQ(hit->Path(), "GuideBelow/Btn") << path;
    }
    EXPECT_TRUE(Tap("GuideBelow", "Btn"));
    EXPECT_EQ(below.clicks, 1);
}

// ---------------------------------------------------------------- stage unlock

TEST_F(NoticePagesTest, UnlockPageContinuesAndAVideoDoublesTheNextRacesCoins) {
    game().data().CurrentStageLevel = 2;
    GameManager& gm = game().race()->gameManager();
    // Cleared first, so a true value later can only have been set during this test.
    gm.useDoubleCoin = false;

    // Plain continue: no bonus.
    OpenUnlock();
    EXPECT_TRUE(Shown("UnlockSceneUI", "MiddlePanel/MapIcon"));
    EXPECT_TRUE(Tap("UnlockSceneUI", "ContinueBtn"));
    EXPECT_EQ(continues, 1);
    EXPECT_FALSE(stack().IsOpen("UnlockSceneUI"));
    EXPECT_FALSE(gm.useDoubleCoin);

    // A failed video keeps the page and its continue; a completed one grants the bonus and continues.
    OpenUnlock();
    // Despite its name, this button asks for the video.
    EXPECT_TRUE(Tap("UnlockSceneUI", "ReviveBtn"));
    EXPECT_EQ(lastPlacement, "try");
    // Calling an empty std::function throws, so the test stops here if no request arrived.
    ASSERT_TRUE(pending);
    // The callback is taken out before it runs, so pending is empty again and a request made from
    // inside the callback would not be wiped.
    std::exchange(pending, nullptr)(false);
    Step();
    EXPECT_TRUE(stack().IsOpen("UnlockSceneUI"));
    EXPECT_EQ(continues, 1);
    EXPECT_FALSE(gm.useDoubleCoin);
    EXPECT_TRUE(Tap("UnlockSceneUI", "ReviveBtn"));
    // The tap itself lands and returns true; what must not happen is the continue, so the count
    // stays at 1.
    EXPECT_TRUE(Tap("UnlockSceneUI", "ContinueBtn"));  // no leaving while the video decides
    EXPECT_EQ(continues, 1);
    // No step follows: the bonus, the continue and the closing must all happen inside the
    // callback.
    std::exchange(pending, nullptr)(true);
    EXPECT_TRUE(gm.useDoubleCoin);
    EXPECT_EQ(continues, 2);
    EXPECT_FALSE(stack().IsOpen("UnlockSceneUI"));
}

TEST_F(NoticePagesTest, AVideoAnsweringAfterTheUnlockPageClosedGrantsNothing) {
    GameManager& gm = game().race()->gameManager();
    gm.useDoubleCoin = false;
    OpenUnlock();
    EXPECT_TRUE(Tap("UnlockSceneUI", "ReviveBtn"));
    stack().Close("UnlockSceneUI");  // the way back moved on without it
    // The callback still runs after the close, so the page has to notice that it is no longer open
    // and drop the answer.
    std::exchange(pending, nullptr)(true);
    EXPECT_FALSE(gm.useDoubleCoin);
    EXPECT_EQ(continues, 0);
}

TEST_F(NoticePagesTest, AutoplayContinuesTheUnlockPage) {
    OpenUnlock();
    EXPECT_TRUE(stack().AutoAnswer(AutoAnswerPolicy{}));
    EXPECT_EQ(continues, 1);
    EXPECT_FALSE(pending);  // no video was asked for
}

TEST_F(NoticePagesTest, FinishingTheLastStageWithAnIconSkipsTheUnlockPage) {
    GameData& data = game().data();
    const int icons = SceneUnlockPage::StageIconCount(data);
    // Stage 2 is used below as one that has an icon, which needs a count of at least two.
    ASSERT_GT(icons, 1) << "the shipped stage table names stage icons";
    struct Case {
        int newStage;
        bool stageFinished;
        bool shows;
    };
    // The boundary lies at the icon count: with 4 icons, reaching stage 4 shows the page and stage
    // 5 does not. The last row has an icon but no finished stage, so it shows nothing either.
    for (const Case& c : {Case{2, true, true}, Case{icons, true, true}, Case{icons + 1, true, false},
                          Case{2, false, false}}) {
        data.CurrentStageLevel = c.newStage;
        EXPECT_EQ(SceneUnlockPage::ShouldShow(data, c.stageFinished), c.shows)
            << "stage " << c.newStage << (c.stageFinished ? " after a finished stage" : " after a win");
    }
}

// ---------------------------------------------------------------- rating

TEST_F(NoticePagesTest, RatingOnceStopsThePromptAndSkippingDoesNot) {
    GameData& data = game().data();
    data.isNoviceGuide = 0;  // a player past the tutorial keeps the store on the next start
    GameManager& gm = game().race()->gameManager();
    RatePage& rate = Rate();
    int done = 0;
    // Counts both outcomes, since skipping and rating each report done. It captures a local by
    // reference, so it must not fire after the test body ends.
    rate.onDone = [&] { ++done; };

    data.IsRated = 0;
    stack().Open("RateUI");
    StepSeconds(0.6f);
    EXPECT_TRUE(stack().AutoAnswer(AutoAnswerPolicy{}));  // autoplay skips
    EXPECT_EQ(done, 1);
    EXPECT_EQ(data.IsRated, 0);
    EXPECT_FALSE(gm.IsRated());
    EXPECT_FALSE(stack().IsOpen("RateUI"));

    stack().Open("RateUI");
    StepSeconds(0.6f);
    EXPECT_TRUE(Tap("RateUI", "RateBtn"));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(data.IsRated, 1);
    EXPECT_TRUE(gm.IsRated());
    EXPECT_FALSE(stack().IsOpen("RateUI"));

    // Rated for good: a returning player is never asked again.
    Restart();
    // Read through game() again, because data was taken from the game as it was before the
    // restart.
    EXPECT_EQ(game().data().IsRated, 1);
}

// ---------------------------------------------------------------- progress strip

TEST_F(NoticePagesTest, ProgressStripShowsTheCountAndAColouredFill) {
    std::unique_ptr<Widget> strip = game().uiPages()->LoadPart("ProgressStrip");
    ASSERT_NE(strip, nullptr);
    // The strip works on a widget it does not own here; the unique_ptr is declared first and so
    // outlives it.
    ProgressStrip bar(strip.get());
    Widget* tips = strip->Find("Tips");
    Widget* cover = strip->Find("cover");
    ASSERT_TRUE(tips && cover);
    struct Case {
        int cur, max;
        const char* text;
        float scale;
        Color colour;
    };
    // The text keeps the raw numbers while the fill is capped: 7 of 5 reads "7/5" at scale 1, and
    // 3 of 5 gives 0.6. A maximum of zero counts as done, with a full bar rather than a division
    // by zero.
    for (const Case& c : {Case{5, 5, "5/5", 1.0f, ProgressStrip::kDoneColour},
                          Case{0, 5, "0/5", 0.0f, ProgressStrip::kGoingColour},
                          Case{3, 5, "3/5", 0.6f, ProgressStrip::kGoingColour},
                          Case{7, 5, "7/5", 1.0f, ProgressStrip::kDoneColour},
                          Case{0, 0, "0/0", 1.0f, ProgressStrip::kDoneColour}}) {
        bar.UpdateData(c.cur, c.max);
        EXPECT_EQ(tips->text()->text, c.text);
        EXPECT_FLOAT_EQ(cover->rect.localScale.x, c.scale) << c.text;
        EXPECT_FLOAT_EQ(cover->image()->color.r, c.colour.r) << c.text;
        EXPECT_FLOAT_EQ(cover->image()->color.g, c.colour.g) << c.text;
    }
    // Free text replaces the count and also empties the bar, which the last row had left full.
    bar.SetString("Done!");
    EXPECT_EQ(tips->text()->text, "Done!");
    EXPECT_FLOAT_EQ(cover->rect.localScale.x, 0.0f);
    // Pins one channel of each colour, since the loop above compares the fill only with the
    // constants themselves.
    EXPECT_NEAR(ProgressStrip::kDoneColour.r * 255, 6, 1e-3);
    EXPECT_NEAR(ProgressStrip::kGoingColour.g * 255, 198, 1e-3);

    ProgressStrip none(nullptr);  // a row without a strip is left alone
    // Nothing is checked afterwards; getting through both calls without a crash is the test.
    none.UpdateData(1, 2);
    none.SetString("x");
}

}  // namespace
}  // namespace fr::test
