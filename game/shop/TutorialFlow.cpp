/*
 * Walks one step value from the tutorial race to the end of the shop tutorial. Button, menu event
 * and page callback each act only in their own step, so a signal at another time is ignored. The
 * profile is written only at the last step.
 */
#include "game/shop/TutorialFlow.hpp"

#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/shop/SkinTrials.hpp"
#include "game/shop/TrialTutorialPage.hpp"

namespace fr {

TutorialFlow::TutorialFlow(GameData& data, SkinTrials& trials, EventManager& events, PageStack& stack,
                           TrialTutorialPage& trialPage)
    : data_(data), trials_(trials), events_(events), stack_(stack), trialPage_(trialPage) {
    if (data_.isNoviceGuide != 1) step_ = Step::Done;
    events_.UIReturnToMain.Add([this] { OnBackAtMenu(); }, this);
    trialPage_.onTaken = [this] { OnTrialTaken(); };
}

TutorialFlow::~TutorialFlow() {
    // The listener and the callback both hold `this`, so neither may outlive it.
    events_.RemoveAll(this);
    trialPage_.onTaken = nullptr;
}

void TutorialFlow::OnTutorialDone() {
    if (step_ != Step::Race) return;
    // The step moves first: the hook may bring the menu back at once, and OnBackAtMenu acts only
    // in BackToMenu.
    step_ = Step::BackToMenu;
    if (hooks.returnToMenu) {
        hooks.returnToMenu();
    } else {
        OnBackAtMenu();
    }
}

void TutorialFlow::OnBackAtMenu() {
    if (step_ != Step::BackToMenu) return;
    step_ = Step::TrialPage;
    stack_.Open(trialPage_.name(), PageOptions{PageLayer::Popup, true, true, false});
}

void TutorialFlow::OnTrialTaken() {
    if (step_ != Step::TrialPage) return;
    step_ = Step::ShopTutorial;
    if (!hooks.startShopTutorial) {
        Finish();
        return;
    }
    hooks.startShopTutorial([this] { Finish(); });
}

void TutorialFlow::Finish() {
    if (step_ != Step::ShopTutorial) return;  // a second or late call changes nothing
    step_ = Step::Done;
    data_.isNoviceGuide = 0;
    data_.SaveData();
    // The tutorial's trial item now covers the next race.
    trials_.SetClearTry(true);
    if (hooks.finished) hooks.finished();
}

}  // namespace fr
