/*
 * Joins the race controller to the page stack: the constructor builds the pages and hangs
 * callbacks on the race's hooks, so a race reports its end here and the matching page opens.
 * Control runs in a circle from the menu through StartRace and OnRaceStarted to the HUD, on to an
 * end panel, and back through ReturnTransition, whose mask calls AtDark, AtFadeOut and AtEnd in
 * turn. IsMainPageOpened and raceShown_ tell a running race from the menu, while isClickContiune
 * and isTryClickContiune hold the mask until the pages shown over it are answered.
 */
#include "game/frontend/UIManager.hpp"

#include "engine/audio/AudioHost.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/debug/DebugConfig.hpp"
#include "game/frontend/FlyingIcons.hpp"
#include "game/frontend/HudPage.hpp"
#include "game/frontend/MagnetPage.hpp"
#include "game/frontend/MainMenu.hpp"
#include "game/frontend/MainMenuPage.hpp"
#include "game/frontend/OptionsPage.hpp"
#include "game/frontend/OverMaskPage.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/PlayerOptions.hpp"
#include "game/frontend/RatePage.hpp"
#include "game/frontend/ResultPage.hpp"
#include "game/frontend/RevivePage.hpp"
#include "game/frontend/SceneUnlockPage.hpp"
#include "game/frontend/TopBarPage.hpp"
#include "game/frontend/TutEndPage.hpp"
#include "game/frontend/UserGuidePage.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/HudView.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceContext.hpp"
#include "game/race/RaceScene.hpp"
#include "game/race/Settlement.hpp"
#include "game/riders/PlayerAvatar.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"

namespace fr {

namespace {
// How each page of the race sits on the stack.
constexpr PageOptions kScreen{PageLayer::Screen, false, false, false};
constexpr PageOptions kPopup{PageLayer::Popup, true, false, false};
constexpr PageOptions kBar{PageLayer::Bar, false, false, false};
}  // namespace

// The order of the body matters. RegisterPages dereferences settlement_ and icons_ to fill the
// race-end services, and WireHooks dereferences the page pointers that RegisterPages sets.
UIManager::UIManager(Services services, Canvas& canvas, UiPages& pages, PageStack& stack, RaceScene& race)
    : s_(services), stack_(stack), race_(race), videos_(services.sdk, rewardedVideo, videoAvailable) {
    settlement_ =
        std::make_unique<Settlement>(s_.data, s_.sdk, race_.gameManager(), race_.levelManager(), race_.ui());
    icons_ = std::make_unique<FlyingIcons>(canvas, s_.tweens);
    RegisterPages(pages, canvas);
    WireHooks();
    // On a screen with a notch the menu's panel moves down by the unsafe band (the counters bar
    // and the pages' roots already lay out inside the safe area).
    menu_->Build();
    menu_->ApplyDangerousH(MainMenu::DangerousH(canvas.safeArea().h, canvas.screenSize().y));
    if (s_.data.PlayerName.empty()) GeneratePlayerName();
    stack_.Open(menu_->name(), kScreen);
    ShowCounters(true);
    race_.context().audio.PlayMusic("menu");
}

// Draws a random rider's name, in Chinese when the language is "CN", and stores it cut to length.
// An index outside the list, such as -1 or 5 for five names, leaves the current name as it was.
// The click event is logged before that check, and also when the constructor or IsRename asks for
// the name.
void UIManager::GeneratePlayerName() {
    s_.analytics.LogClickEvent(analytics::button::randomPlayerName);
    const int index = race_.gameManager().RandomAIID();
    const auto& names = s_.data.catalogue().AINames();
    if (index < 0 || index >= static_cast<int>(names.size())) return;
    const AINameEntity& n = names[static_cast<size_t>(index)];
    s_.data.PlayerName = MainMenu::CutName(s_.data.CurrentLanguage == "CN" ? n.nameCN : n.name);
    menu_->ShowName();
}

void UIManager::IsRename() {
    if (MainMenu::IsRiderName(s_.data, s_.data.PlayerName)) GeneratePlayerName();
}

// The hooks hold lambdas that capture this, and they sit in the race's objects rather than here.
// They are emptied so the race cannot call into a destroyed manager; a hook newly set on the race
// in WireHooks needs its line here too.
UIManager::~UIManager() {
    GameManager::Hooks& hooks = race_.gameManager().hooks;
    hooks.showReviveUI = nullptr;
    hooks.showResultUI = nullptr;
    hooks.showRateUI = nullptr;
    hooks.showTutorialEnd = nullptr;
    hooks.showLuckyBox = nullptr;
    hooks.showRewardLevelEnd = nullptr;
    hooks.refreshCoinText = nullptr;
    race_.ui().pageAnswers = false;
    race_.ui().waitingReturn = nullptr;
    race_.ui().showKeyChestPage = nullptr;
}

// The stack takes ownership of each page, and the members keep plain pointers to them. counters_
// has to be registered before the race-end services are put together, because they take a
// reference to it.
void UIManager::RegisterPages(UiPages& pages, Canvas& canvas) {
    const PageServices ps{s_.log, canvas, pages, s_.scheduler, s_.tweens, s_.events};
    menu_ = &stack_.Register(
        std::make_unique<MainMenuPage>(ps, s_.data, race_.levelManager(), s_.routes, s_.clock));
    magnet_ = &stack_.Register(std::make_unique<MagnetPage>(ps, videos_, s_.analytics));
    counters_ = &stack_.Register(std::make_unique<TopBarPage>(ps, s_.data));
    hud_ = &stack_.Register(std::make_unique<HudPage>(ps, race_.ui(), race_.context()));
    revive_ = &stack_.Register(std::make_unique<RevivePage>(ps, race_.ui(), s_.data, s_.analytics, videos_));
    const RaceEndServices end{race_,        s_.data, s_.config, s_.random, s_.analytics,
                              *settlement_, videos_, *icons_,   *counters_};
    result_ = &stack_.Register(std::make_unique<ResultPage>(ps, end));
    tutEnd_ = &stack_.Register(std::make_unique<TutEndPage>(ps, end));
    mask_ = &stack_.Register(std::make_unique<OverMaskPage>(ps));
    guide_ = &stack_.Register(std::make_unique<UserGuidePage>(ps, race_.player()));
    unlock_ = &stack_.Register(
        std::make_unique<SceneUnlockPage>(ps, s_.data, race_.gameManager(), s_.analytics, videos_));
    rate_ = &stack_.Register(std::make_unique<RatePage>(ps, s_.data));
    // The options page is handed a reference to this object, so it is created first and kept as a
    // member.
    options_ = std::make_unique<PlayerOptions>(
        PlayerOptions::Services{s_.data, s_.config, race_.context().audio, s_.analytics, &race_});
    options_->onLanguageChanged = [this] {
        IsRename();
        menu_->DynamicTranslate();
    };
    optionsPage_ = &stack_.Register(std::make_unique<OptionsPage>(ps, *options_, race_));
    optionsPage_->returnToMenu = [this] { ReturnMainUI(); };
    // The HUD's widgets exist before the first race: the race reports into them from its start.
    hud_->Build();
}

void UIManager::WireHooks() {
    GameManager::Hooks& hooks = race_.gameManager().hooks;
    hooks.showReviveUI = [this] { ShowReviveUI(); };
    hooks.showResultUI = [this] { ShowResultUI(); };
    hooks.showRateUI = [this] { ShowRateUI(); };
    hooks.showTutorialEnd = [this] { ShowTutorialEnd(); };
    // The lucky box page first; the reward end panel follows when it closes.
    hooks.showLuckyBox = [this] {
        // The lucky box branch closes the HUD itself because showRewardLevelEnd, which would also
        // close it, may run much later, when the box page is left.
        stack_.Close(*hud_);
        if (rewards.openLuckyBox)
            rewards.openLuckyBox([this] { showRewardLevelEnd(); });
        else
            showRewardLevelEnd();
    };
    hooks.showRewardLevelEnd = [this] { showRewardLevelEnd(); };
    // The counters follow the wallet's change events by themselves.
    hooks.refreshCoinText = [] {};
    GameUI& ui = race_.ui();
    ui.pageAnswers = true;
    ui.waitingReturn = [this] { WaitingReturn(); };
    ui.showKeyChestPage = [this] { showKeyChestPage(KeyChestContext::Revive); };
    menu_->onStart = [this] { OnStart(); };
    menu_->SetButtonRule("Panel/Bottom/GMBtn", [this] { return s_.data.IsOpenGM; });
    // Either answer starts the race. Only a yes touches useMagnet, and it has to be set before
    // StartRace so the race begins with it.
    magnet_->onDecided = [this](bool magnet) {
        if (magnet) race_.gameManager().useMagnet = true;
        StartRace();
    };
    revive_->onRevived = [this] {
        ShowCounters(false);
        stack_.Close(*revive_);
    };
    result_->onReturn = [this] { ReturnMainUI(); };
    result_->onKeyChest = [this] { showKeyChestPage(KeyChestContext::NextStage); };
    // The tutorial goes on with its trial and the shop's guide; without them, back to the menu.
    tutEnd_->onTutorialDone = [this] {
        ShowCounters(false);
        if (tutorialDone)
            tutorialDone();
        else
            ReturnMainUI();
    };
    tutEnd_->onRewardPaid = [this] { ResultHandle(); };
    // Only raises a flag: the mask's wait condition in ReturnTransition reads it and lets the way
    // back go on.
    unlock_->onContinue = [this] { isClickContiune = true; };
    rate_->onDone = [this] {
        stack_.Close(*rate_);
        ShowResultUI();
    };
}

void UIManager::ShowCounters(bool show) {
    if (show) {
        stack_.Open(counters_->name(), kBar);
    } else {
        stack_.Close(*counters_);
    }
}

HudView& UIManager::hud() {
    return hud_->view();
}

bool UIManager::isNextSmallLevel() const {
    return result_->isNextSmallLevel;
}

// raceShown_ keeps OnRaceStarted to one run per race. StartRace calls it directly, which sets the
// flag, so this check acts only when the race was started some other way.
void UIManager::Update(float dt) {
    // However the race started (the start button, a test, the simulator), the HUD takes over.
    if (!race_.gameManager().IsMainPageOpened && !raceShown_) OnRaceStarted();
    stack_.Update(dt);
}

// ---------------------------------------------------------------- start screen

void UIManager::OnStart() {
    if (!race_.gameManager().IsMainPageOpened || transitionRunning()) return;
    // isNoviceGuide equal to 1 marks the tutorial, which takes precedence: a tutorial race never
    // gets the magnet offer, even if the level manager reports a reward level.
    const bool rewardLevel = s_.data.isNoviceGuide != 1 && race_.levelManager().isRewardLevel();
    if (!rewardLevel) {
        StartRace();
        return;
    }
    ToggleSubUI(false);
    stack_.Open(magnet_->name(), PageOptions{PageLayer::Popup, true, true, false});
}

void UIManager::WatchAdForMagnet() {
    magnet_->WatchAdForMagnet();
}

void UIManager::CloseMagnetPage() {
    magnet_->CloseMagnetPage();
}

void UIManager::ToggleSubUI(bool visible) {
    menu_->ToggleSubUI(visible);
}

// The guards of OnStart are repeated because the magnet page's decision and outside callers arrive
// here without passing through it.
void UIManager::StartRace() {
    if (!race_.gameManager().IsMainPageOpened || transitionRunning()) return;
    const bool tutorial = s_.data.isNoviceGuide == 1;
    const bool rewardLevel = !tutorial && race_.levelManager().isRewardLevel();
    const int cost = s_.config.staminaPerRace;
    // A reward level skips both the check and the charge. The tutorial is checked but not charged.
    // When stamina is short the method returns before any race state has changed.
    if (!rewardLevel && stamina.hasEnough && !stamina.hasEnough(cost)) {
        s_.analytics.LogEvent("insufficientStamina");
        s_.routes.OpenPopup(PageRoutes::kGetStamina);
        return;
    }
    if (!rewardLevel && !tutorial && stamina.spend) {
        stamina.spend(cost);
        menu_->ShowStaminaEffect(-cost);
        counters_->FlashStamina();
    }
    s_.sdk.TrackingSetEvent("event_1");
    s_.analytics.LogClickEvent(analytics::button::start);
    // The win flag belongs to the previous race until here, which is why isNextSmallLevel() can
    // still answer while the player is in the menu.
    result_->isNextSmallLevel = false;
    // Kept for IsLoseTrySkin, which needs to know on the way back what kind of race this was.
    isRewardLevel = rewardLevel;
    race_.StartRace();
    if (!rewardLevel) {
        // The race has taken the trial skin and its start boost.
        s_.data.CurrentTrySkinId = 0;
        s_.data.IsStartUseN2O = 0;
    }
    OnRaceStarted();
}

void UIManager::OnRaceStarted() {
    raceShown_ = true;
    stack_.Close(*magnet_);
    // Closing the menu and the magnet page here rather than in StartRace covers races that Update
    // noticed by itself.
    stack_.Close(*menu_);
    // The stamina counter stays a moment after a paid start to show what the race cost.
    if (counters_->flashing()) {
        counters_->HideMoney();
        s_.scheduler.Invoke(counters_->root().owner(), TopBarPage::kFlashSeconds, [this] {
            // The player may be back in the menu when the delay ends, and the counters belong
            // there, so the state is tested again before hiding them.
            if (!race_.gameManager().IsMainPageOpened) ShowCounters(false);
        });
    } else {
        ShowCounters(false);
    }
    stack_.Open(hud_->name(), kScreen);
    race_.context().audio.PlayMusic("race");
    const bool tutorial = s_.data.isNoviceGuide == 1;
    // The tutorial's hints lie over the race; they never take the finger.
    if (tutorial) stack_.Open(guide_->name(), PageOptions{PageLayer::Popup, false, false, false});
    if (tutorial && camera.UseTutCam) camera.UseTutCam();
    if (!tutorial && camera.UseGameCam) camera.UseGameCam();
}

// ---------------------------------------------------------------- revive page

void UIManager::ShowReviveUI() {
    // Offer can decline, and then neither the page nor the counters appear.
    if (!revive_->Offer()) return;
    stack_.Open(revive_->name(), kPopup);
    ShowCounters(true);
}

void UIManager::OnFreeReviveBtn() {
    revive_->OnFreeReviveBtn();
}

void UIManager::OnReviveBtn() {
    revive_->OnReviveBtn();
}

void UIManager::OnNOTHANKSBtn() {
    revive_->OnNOTHANKSBtn();
}

// ---------------------------------------------------------------- results page

void UIManager::ShowResultUI() {
    for (const char* e : {"event_8", "event_9", "event_10", "event_11", "event_12"})
        s_.sdk.TrackingSetEvent(e);
    GameData& data = s_.data;
    if (data.IsFirstResult == 0) data.IsFirstResult = 1;
    data.IsOpenFreeTryReward += 1;
    GameManager& gm = race_.gameManager();
    gm.CompeRecord.isCompleted = true;
    // The rank is copied into the record now, because AtDark later raises that record with
    // CompleteGame.
    gm.CompeRecord.playerRank = gm.PlayerRank;
    result_->Prepare();
    ShowCounters(true);
    stack_.Close(*hud_);
    race_.ui().TouchdownHandle();  // the floating spin-coin label goes
    if (camera.UseUpcloseCam) {
        camera.UseUpcloseCam([this] { ResultUIAppear(); });
    } else {
        ResultUIAppear();
    }
}

void UIManager::ShowRateUI() {
    stack_.Close(*hud_);
    stack_.Open(rate_->name(), PageOptions{PageLayer::Popup, true, true, false});
}

// The opening of the results is wrapped in a lambda so it can serve as the lucky box's
// continuation. With a chest and a connected box page it runs when that page is left; in the other
// cases it runs immediately.
void UIManager::ResultUIAppear() {
    auto results = [this] {
        result_->Appear();
        stack_.Open(result_->name(), kPopup);
        ShowCounters(true);
    };
    // The treasure chest picked up in this race: the lucky box page comes before the results.
    const PlayerController& player = race_.player();
    const bool chest = player.luckyBox || player.debugLuckyBox || race_.context().debug.debugLuckyBox;
    if (chest && rewards.openLuckyBox)
        rewards.openLuckyBox(results);
    else
        results();
}

void UIManager::OnReturnMainBtn() {
    result_->OnReturnMainBtn();
}

void UIManager::OnDoubleCoinsBtn() {
    result_->OnDoubleCoinsBtn();
}

// Also reached from the reward level's panel through onRewardPaid, so both kinds of race end share
// the results page's handling.
void UIManager::ResultHandle() {
    result_->ResultHandle();
}

void UIManager::RefreshlevleProgress() {
    result_->RefreshLevelProgress();
}

// ---------------------------------------------------------------- tutorial and reward-level end

void UIManager::ShowTutorialEnd() {
    // Prepare fills the panel and selects its mode, so it comes before Open; the same panel serves
    // the reward level.
    tutEnd_->Prepare(TutEndPage::Mode::Tutorial);
    stack_.Close(*guide_);
    stack_.Close(*hud_);
    stack_.Open(tutEnd_->name(), kPopup);
    ShowCounters(true);
}

void UIManager::OnTutEndBtn() {
    // A press during the return transition is dropped, so the tutorial cannot be finished a second
    // time under the mask.
    if (transitionRunning()) return;
    tutEnd_->OnTutEndBtn();
}

void UIManager::showRewardLevelEnd() {
    tutEnd_->Prepare(TutEndPage::Mode::RewardLevel);
    stack_.Close(*hud_);
    stack_.Open(tutEnd_->name(), kPopup);
    ShowCounters(true);
}

void UIManager::OnRewardLevelDoubleBtn() {
    tutEnd_->OnRewardLevelDoubleBtn();
}

void UIManager::OnRewardLevelEndBtn() {
    tutEnd_->OnRewardLevelEndBtn();
}

// Sets the keys to the maximum and closes the three pages this can be reached from, whichever is
// open. The context then decides the way on: Revive ends the revive offer through Nothx, NextStage
// returns to the menu.
void UIManager::showKeyChestPage(KeyChestContext type) {
    s_.data.SetKeys(GameData::kMaxKeys);
    stack_.Close(*result_);
    stack_.Close(*tutEnd_);
    stack_.Close(*revive_);
    race_.gameManager().CompeRecord.openKeyPage += 1;
    // Leaving the chests goes on where the page was opened from.
    auto next = [this, type] {
        if (type == KeyChestContext::Revive)
            race_.ui().Nothx();
        else
            ReturnMainUI();
    };
    if (rewards.openKeyChest)
        rewards.openKeyChest(next);
    else
        next();
}

// ---------------------------------------------------------------- the way back

bool UIManager::transitionRunning() const {
    return mask_->running();
}

// The full return, with double coins switched off and the frame-rate report stopped. WaitingReturn
// runs the same transition without these steps. A second call while the mask runs does nothing.
void UIManager::ReturnMainUI() {
    if (transitionRunning()) return;
    GameManager& gm = race_.gameManager();
    gm.useDoubleCoin = false;
    gm.StopFpsReport();
    ReturnTransition();
    gm.checkAI();
}

void UIManager::WaitingReturn() {
    if (transitionRunning()) return;
    ReturnTransition();
}

void UIManager::ReturnTransition() {
    // The && sets the order of the questions: TrialOfferDone is not called until isClickContiune
    // is true, so the trial offer appears only after the unlock page has been answered.
    mask_->Run({[this] { AtDark(); }, [this] { return isClickContiune && TrialOfferDone(); },
                [this] { AtFadeOut(); }, [this] { AtEnd(); }});
}

// The trial offer on the way back, asked once per return; the way back waits until it is answered.
bool UIManager::TrialOfferDone() {
    if (!trialAsked_) {
        trialAsked_ = true;
        // Without a hook, or when the offer returns false, the flag becomes true and the way back
        // goes on at once. When it returns true the flag is false until done sets it. The
        // assignment comes after the offer returns, so done has to be called later, not from
        // inside offerTrial.
        isTryClickContiune = !(offerTrial && offerTrial([this] { isTryClickContiune = true; }));
    }
    return isTryClickContiune;
}

// Swaps the race for the lobby while the screen is dark. Clearing trialAsked_ lets TrialOfferDone
// ask once more for this return.
void UIManager::AtDark() {
    trialAsked_ = false;
    stack_.Close(*tutEnd_);
    stack_.Close(*guide_);
    stack_.Close(*hud_);
    stack_.Close(*result_);
    stack_.Close(*revive_);
    GameManager& gm = race_.gameManager();
    // The event and the logs read the race record and rank, so they come before ResetGame.
    s_.events.CompleteGame.Raise(gm.CompeRecord);
    s_.analytics.LogUserInfo(analytics::user::stageLevel, s_.data.CurrentStageLevel);
    s_.analytics.LogUserInfo(analytics::user::stageWinCount, s_.data.CurrentMapWinCount);
    s_.analytics.LogMapCompletedInfo(gm.CompeRecord, gm.PlayerRank);
    gm.ResetGame();
    if (camera.UseLobbyCam) camera.UseLobbyCam();
    ShowCounters(true);
    // A stage just finished shows what it unlocked, over the mask; the way back waits for it.
    isClickContiune = true;
    if (SceneUnlockPage::ShouldShow(s_.data, result_->isNextBigLevel)) {
        isClickContiune = false;
        stack_.Open(unlock_->name(), PageOptions{PageLayer::Mask, true, false, false});
    }
}

// Runs once the wait condition has passed, so InitData may clear the two continue flags for the
// next return.
void UIManager::AtFadeOut() {
    stack_.Close(*unlock_);
    InitData();
    stack_.Open(menu_->name(), kScreen);
    race_.context().audio.PlayMusic("menu");
}

void UIManager::AtEnd() {
    if (s_.data.CurrentStageLevel == 1 && s_.data.CurrentMapWinCount == 2 && result_->isNextSmallLevel)
        s_.events.CompleteOneSTwoLevel.Raise();
    // Set before raceShown_ is cleared: with both false, Update would take the menu for a race
    // that has just started. The event comes last, so its listeners find the menu state complete.
    race_.gameManager().IsMainPageOpened = true;
    raceShown_ = false;
    s_.events.UIReturnToMain.Raise();
}

// Puts the race's pages back to their starting state. It closes pages AtDark has already closed,
// so it does not depend on having been reached through the mask.
void UIManager::InitData() {
    race_.ui().InitData();
    hud().Reset();
    stack_.Close(*hud_);
    stack_.Close(*revive_);
    stack_.Close(*result_);
    result_->Reset();
    IsLoseTrySkin();
    isClickContiune = false;
    isTryClickContiune = false;
}

void UIManager::IsLoseTrySkin() {
    // The avatar is rebuilt only when the hook reports that ending the trial changed the rider's
    // look.
    if (endTrial && endTrial(isRewardLevel, s_.data.isNoviceGuide == 1)) race_.avatar().ChangeAvatar();
}

void UIManager::UpdateCoinsUI(int n) {
    // Coins pass through the settlement's CoinsCredited first, so the wallet may change by a
    // different amount than n; diamonds are applied as given.
    s_.data.ChangeCoins(settlement_->CoinsCredited(n));
}

void UIManager::UpdateDiamondUI(int n) {
    s_.data.ChangeDiamonds(n);
}

}  // namespace fr
