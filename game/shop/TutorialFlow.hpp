#pragma once
// The way out of the tutorial, one step after another: the tutorial race's end panel, the way back
// to the menu, the free trial page over the menu, the shop tutorial, and the menu. The tutorial
// counts as finished (`isNoviceGuide` 0, saved) only when the shop tutorial ends: a player who
// quits earlier replays the tutorial from the start, on a profile cleared as for a first start,
// so no step is half done.
#include <functional>

namespace fr {

class EventManager;
class GameData;
class PageStack;
class SkinTrials;
class TrialTutorialPage;

class TutorialFlow {
  public:
    enum class Step { Race, BackToMenu, TrialPage, ShopTutorial, Done };

    struct Hooks {
        // The way back from the tutorial race to the menu (the front end's transition).
        std::function<void()> returnToMenu;
        // Runs the shop's tutorial and calls `done` when it ends; left empty, the tutorial ends
        // when the trial page closes.
        std::function<void(std::function<void()> done)> startShopTutorial;
        // The tutorial is over: the race brings the computer riders back for the next race.
        std::function<void()> finished;
    };

    TutorialFlow(GameData& data, SkinTrials& trials, EventManager& events, PageStack& stack,
                 TrialTutorialPage& trialPage);
    ~TutorialFlow();
    TutorialFlow(const TutorialFlow&) = delete;
    TutorialFlow& operator=(const TutorialFlow&) = delete;

    // The end panel's button: the way back starts; the trial page follows at the menu.
    void OnTutorialDone();
    Step step() const { return step_; }
    // Between the end panel and the end of the shop tutorial (the menu's start waits).
    bool running() const { return step_ != Step::Race && step_ != Step::Done; }

    Hooks hooks;

  private:
    void OnBackAtMenu();
    void OnTrialTaken();
    void Finish();

    GameData& data_;
    SkinTrials& trials_;
    EventManager& events_;
    PageStack& stack_;
    TrialTutorialPage& trialPage_;
    Step step_ = Step::Race;
};

}  // namespace fr
