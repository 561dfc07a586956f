#include "game/frontend/UIManager.hpp"

#include "game/frontend/FlyingIcons.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/random/Random.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/StartScreen.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/HudView.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerAvatar.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
constexpr const char* kDoubleSuffix = "<size=50><color=#00ff00>x2</color></size>";
const Color kPipGreen{0.0f, 208.0f / 255.0f, 106.0f / 255.0f, 1.0f};
const Color kPipGrey{190.0f / 255.0f, 190.0f / 255.0f, 190.0f / 255.0f, 1.0f};
const Color kNoThanksGrey{183.0f / 255.0f, 183.0f / 255.0f, 183.0f / 255.0f, 0.0f};
const Color kDisabledButton{0.55f, 0.55f, 0.55f, 1.0f};
const Color kCoinColour{1.0f, 0.82f, 0.12f, 1.0f};
const Color kDiamondColour{0.3f, 0.91f, 1.0f, 1.0f};
constexpr float kRowStartX = -500.0f;
constexpr float kRowEndX = 216.0f;
constexpr float kOverMaskFade = 0.6f;
constexpr const char* kTable = "Win/Table/Viewport/Content";

std::string BoolText(bool b) {
    return b ? "True" : "False";
}
}  // namespace

UIManager::UIManager(Services services, Canvas& canvas, UiPages& pages, RaceScene& race)
    : s_(services), canvas_(canvas), race_(race) {
    hudPage_ = LoadPage(pages, "GameUI");
    revivePage_ = LoadPage(pages, "ReviveUI");
    resultPage_ = LoadPage(pages, "ResultUI");
    tutEndPage_ = LoadPage(pages, "TutEnd");
    startPage_ = LoadPage(pages, "StartUI");
    overMask_ = LoadPage(pages, "OverMask");
    hud_ = std::make_unique<HudView>(*hudPage_, race_.ui(), race_.context());
    start_ = std::make_unique<StartScreen>(*startPage_, s_.data, s_.log);
    start_->onStart = [this] { StartRace(); };
    icons_ = std::make_unique<FlyingIcons>(canvas_, s_.tweens);
    WireHooks();
    for (Widget* p : {hudPage_, revivePage_, resultPage_, tutEndPage_, overMask_}) p->SetActive(false);
    start_->ShowMenu(true);
    start_->ShowCounters(true);
}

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
}

Widget* UIManager::LoadPage(UiPages& pages, std::string_view name) {
    std::unique_ptr<Widget> page = pages.Load(name);
    if (!page) {
        // Without its prefab the page is an empty stand-in: the flow still reaches the menu.
        s_.log.Error("ui/pages/" + std::string(name) +
                     ".json: the page could not be loaded; it shows nothing");
        page = std::make_unique<Widget>(std::string(name));
    }
    page->name = std::string(name);
    return canvas_.AddPage(std::move(page));
}

Widget* UIManager::In(Widget* page, std::string_view path) {
    Widget* w = page ? page->Find(path) : nullptr;
    if (!w && page) {
        s_.log.Warning("ui/pages/" + page->name + ".json: the object \"" + std::string(path) +
                       "\" is missing");
    }
    return w;
}

void UIManager::Bind(Widget* page, std::string_view path, std::function<void()> onClick) {
    Widget* w = In(page, path);
    if (w) w->AddButton().onClick = std::move(onClick);
}

void UIManager::WireHooks() {
    GameManager::Hooks& hooks = race_.gameManager().hooks;
    hooks.showReviveUI = [this] { ShowReviveUI(); };
    hooks.showResultUI = [this] { ShowResultUI(); };
    // No rating page yet: the results follow at once, as after the rating page closes.
    hooks.showRateUI = [this] { ShowResultUI(); };
    hooks.showTutorialEnd = [this] { ShowTutorialEnd(); };
    // No lucky box page yet: the reward end panel follows, as when that page closes.
    hooks.showLuckyBox = [this] { showRewardLevelEnd(); };
    hooks.showRewardLevelEnd = [this] { showRewardLevelEnd(); };
    hooks.refreshCoinText = [this] { start_->Refresh(); };
    GameUI& ui = race_.ui();
    ui.pageAnswers = true;
    ui.waitingReturn = [this] { WaitingReturn(); };
    ui.showKeyChestPage = [this] { showKeyChestPage(KeyChestContext::Revive); };

    Bind(revivePage_, "FreeReviveBtn", [this] { OnFreeReviveBtn(); });
    Bind(revivePage_, "ReviveBtn", [this] { OnReviveBtn(); });
    Bind(revivePage_, "NOTHANKSBtn", [this] { OnNOTHANKSBtn(); });
    Bind(revivePage_, "ReturnBtn", [this] { OnNOTHANKSBtn(); });
    Bind(resultPage_, "ReturnMainBtn", [this] { OnReturnMainBtn(); });
    Bind(resultPage_, "DoubleCoinsBtn", [this] { OnDoubleCoinsBtn(); });
    Bind(tutEndPage_, "ReturnMainBtn", [this] { OnTutEndBtn(); });
    Bind(tutEndPage_, "btndock/doubleBtn", [this] { OnRewardLevelDoubleBtn(); });
    Bind(tutEndPage_, "btndock/collectBtn", [this] { OnRewardLevelEndBtn(); });
}

void UIManager::Video(std::string_view placement, std::function<void(bool)> done) {
    if (rewardedVideo) {
        rewardedVideo(placement, std::move(done));
    } else {
        s_.sdk.rewardVideo(placement, std::move(done));
    }
}

bool UIManager::VideoReady() const {
    return videoAvailable ? videoAvailable() : s_.sdk.IsRewardedVideoAvailable();
}

void UIManager::Show(Widget* w, bool show) {
    if (w) w->SetActive(show);
}

void UIManager::SetInteractable(Widget* page, std::string_view path, bool on) {
    Widget* w = page ? page->Find(path) : nullptr;
    if (w && w->button()) w->button()->interactable = on;
}

void UIManager::ScaleInTween(Widget* w, float delay) {
    if (!w) return;
    w->rect.localScale = {0, 0, 1};
    Sequence& seq = s_.tweens.CreateSequence(w->owner());
    seq.AppendInterval(delay);
    seq.Append(ScaleTo(s_.tweens, w->owner(), *w, 1.2f, 0.3f));
    seq.Append(ScaleTo(s_.tweens, w->owner(), *w, 1.0f, 0.2f));
}

void UIManager::Later(float seconds, std::function<void()> fn) {
    s_.scheduler.Invoke(owner_, seconds, std::move(fn));
}

CompetitionRecord& UIManager::record() {
    return race_.gameManager().CompeRecord;
}

void UIManager::Update(float dt) {
    // However the race started (the start button, a test, the simulator), the HUD takes over.
    if (!race_.gameManager().IsMainPageOpened && !raceShown_) OnRaceStarted();
    hud_->Update(dt);
}

// ---------------------------------------------------------------- start screen

void UIManager::StartRace() {
    if (!race_.gameManager().IsMainPageOpened || transitionRunning()) return;
    isNextSmallLevel = false;
    isRewardLevel = s_.data.isNoviceGuide != 1 && race_.levelManager().isRewardLevel();
    race_.StartRace();
    OnRaceStarted();
}

void UIManager::OnRaceStarted() {
    raceShown_ = true;
    start_->ShowMenu(false);
    start_->ShowCounters(false);
    hudPage_->SetActive(true);
    const bool tutorial = s_.data.isNoviceGuide == 1;
    if (tutorial && camera.UseTutCam) camera.UseTutCam();
    if (!tutorial && camera.UseGameCam) camera.UseGameCam();
}

// ---------------------------------------------------------------- revive page

void UIManager::ShowReviveUI() {
    GameUI& ui = race_.ui();
    const ReviveOffer offer = ui.ShowReviveUI();
    if (!offer.shown) return;
    revivePage_->SetActive(true);
    revivePage_->SetAsLastSibling();
    overMask_->SetAsLastSibling();
    if (Widget* t = In(revivePage_, "Middle/ReviveCoinsText"); t && t->text())
        t->text()->text = std::to_string(ui.coinsAdditions);
    if (Widget* t = In(revivePage_, "Middle/ReviveDiamondText"); t && t->text())
        t->text()->text = std::to_string(ui.diamondCollect);
    if (Widget* middle = In(revivePage_, "Middle")) {
        middle->rect.anchoredPosition = {0, -100};
        middle->rect.localScale = {0.3f, 0.3f, 1};
        MoveTo(s_.tweens, middle->owner(), *middle, {0, 80}, 0.3f);
        ScaleTo(s_.tweens, middle->owner(), *middle, 1.0f, 0.3f);
    }
    Widget* noThanks = In(revivePage_, "NOTHANKSBtn");
    Widget* noThanksText = noThanks ? noThanks->Find("Label") : nullptr;
    if (noThanksText && noThanksText->text()) noThanksText->text()->color = kNoThanksGrey;
    Show(noThanks, true);
    start_->ShowCounters(true);
    if (Widget* plane = In(revivePage_, "LevelPlane/StageText"); plane && plane->text())
        plane->text()->text = "STAGE " + std::to_string(s_.data.CurrentStageLevel);

    Widget* free = In(revivePage_, "FreeReviveBtn");
    Widget* video = In(revivePage_, "ReviveBtn");
    Widget* back = In(revivePage_, "ReturnBtn");
    Show(free, offer.free);
    Show(video, offer.video);
    Show(back, offer.returnOnly);
    if (offer.free) ScaleInTween(free, 0.5f);
    if (offer.video) {
        ScaleInTween(video, 0.5f);
        if (noThanksText)
            TextColorTo(s_.tweens, noThanksText->owner(), *noThanksText,
                        Color{kNoThanksGrey.r, kNoThanksGrey.g, kNoThanksGrey.b, 0.8f}, 1.0f)
                .SetDelay(2.0f);
        // WaitingNOTHANKSBtn: leaving becomes possible after a moment to consider the video.
        Later(2.0f, [this] { SetInteractable(revivePage_, "NOTHANKSBtn", true); });
    }
    if (offer.returnOnly) ScaleInTween(back, 0.5f);
    SetInteractable(revivePage_, "NOTHANKSBtn", false);
    const bool ready = VideoReady();
    SetInteractable(revivePage_, "ReviveBtn", ready);
    if (video && video->image()) video->image()->sprite = ready ? "BtnState0" : "BtnState1";
}

void UIManager::Revived() {
    start_->ShowCounters(false);
    revivePage_->SetActive(false);
}

void UIManager::OnFreeReviveBtn() {
    if (!race_.ui().reviveShown) return;
    race_.ui().OnRevival();
    Revived();
}

void UIManager::OnReviveBtn() {
    if (!race_.ui().reviveShown) return;
    s_.sdk.adClick("revive");
    s_.analytics.LogADEvent(analytics::adType::revive);
    SetInteractable(revivePage_, "ReviveBtn", false);
    Video("revive", [this](bool completed) {
        // A video that fails leaves the page as it was.
        SetInteractable(revivePage_, "ReviveBtn", VideoReady());
        if (!completed || !race_.ui().reviveShown) return;
        race_.ui().OnRevival();
        Revived();
        s_.analytics.LogADCompletedEvent(analytics::adType::revive);
        s_.sdk.adComplete("revive");
    });
    s_.sdk.TrackingSetEvent("event_5");
}

void UIManager::OnNOTHANKSBtn() {
    if (!race_.ui().reviveShown) return;
    for (const char* e : {"event_7", "event_10", "event_11", "event_12"}) s_.sdk.TrackingSetEvent(e);
    Show(In(revivePage_, "NOTHANKSBtn"), false);
    Show(In(revivePage_, "ReviveBtn"), false);
    Show(In(revivePage_, "ReturnBtn"), false);
    // Records the decline and, after 2 s, opens the key chest page or leaves (WaitingReturn).
    race_.ui().OnNOTHANKSBtn();
}

// ---------------------------------------------------------------- results page

void UIManager::ShowResultUI() {
    for (const char* e : {"event_8", "event_9", "event_10", "event_11", "event_12"})
        s_.sdk.TrackingSetEvent(e);
    GameData& data = s_.data;
    if (data.IsFirstResult == 0) data.IsFirstResult = 1;
    data.IsOpenFreeTryReward += 1;
    const int rank = race_.gameManager().PlayerRank;
    record().isCompleted = true;
    record().playerRank = rank;
    FillRows();
    if (!isShowed) {
        isShowed = true;
        if (Widget* light = In(resultPage_, "Win/Light")) {
            s_.scheduler.InvokeRepeating(light->owner(), 0.5f, 0.02f,
                                         [light] { light->rect.rotation += 1.0f; });
        }
    }
    ScaleInTween(In(resultPage_, "Win"), 0.0f);
    ScaleInTween(In(resultPage_, "LevelPanel"), 2.0f);
    Widget* back = In(resultPage_, "ReturnMainBtn");
    Widget* twice = In(resultPage_, "DoubleCoinsBtn");
    ScaleInTween(back, 3.0f);
    if (twice) {
        breathOwner_.StopAll();
        twice->rect.localScale = {0, 0, 1};
        Sequence& breath = s_.tweens.CreateSequence(breathOwner_);
        breath.Append(ScaleTo(s_.tweens, breathOwner_, *twice, 1.1f, 0.3f).From(Vec3{0, 0, 1}));
        breath.Append(ScaleTo(s_.tweens, breathOwner_, *twice, 1.0f, 1.0f));
        breath.SetLoops(-1);
        breath.SetDelay(2.5f);
        twice->SetActive(data.IsShowADBtn);
    }
    if (!data.IsShowADBtn && back) back->rect.anchoredPosition.x = 0;
    SetInteractable(resultPage_, "ReturnMainBtn", true);
    SetInteractable(resultPage_, "DoubleCoinsBtn", true);
    if (twice && twice->image()) twice->image()->color = Color{0.1f, 0.75f, 0.25f, 1.0f};
    settling_ = false;
    RefreshlevleProgress();
    start_->ShowCounters(true);
    hudPage_->SetActive(false);
    race_.ui().TouchdownHandle();  // the floating spin-coin label goes
    if (rank > 9) {
        if (Widget* content = In(resultPage_, kTable)) {
            MoveTo(s_.tweens, content->owner(), *content, {0, kRowHeight * rank - 585.0f}, 1.0f)
                .SetDelay(2.0f);
        }
    }
    if (camera.UseUpcloseCam) {
        camera.UseUpcloseCam([this] { ResultUIAppear(); });
    } else {
        ResultUIAppear();
    }
}

void UIManager::FillRows() {
    Widget* content = In(resultPage_, kTable);
    if (!content) return;
    content->rect.anchoredPosition = {0, 0};
    const GameManager& gm = race_.gameManager();
    size_t next = 0;
    for (int i = 0; i < kRows; ++i) {
        Widget* row = content->GetChild(i);
        if (!row) {
            s_.log.Error("ui/pages/ResultUI.json: the results table has no row " + std::to_string(i + 1));
            continue;
        }
        const bool player = i + 1 == gm.PlayerRank;
        const AI* ai = !player && next < gm.AIList.size() ? gm.AIList[next++] : nullptr;
        FillRow(*row, i, player, ai);
        row->rect.anchoredPosition.x = kRowStartX;
        MoveTo(s_.tweens, row->owner(), *row, {kRowEndX, row->rect.anchoredPosition.y}, 0.5f)
            .SetDelay(0.5f + 0.1f * static_cast<float>(i));
    }
}

void UIManager::FillRow(Widget& row, int i, bool player, const AI* ai) {
    const auto text = [&row](std::string_view path) -> Text* {
        Widget* w = row.Find(path);
        return w ? w->text() : nullptr;
    };
    const GameUI& ui = race_.ui();
    const GameConfig& c = s_.config;
    std::string name, coins, diamonds;
    int kills = 0;
    Color nameColor = Color::white;
    Widget* flag = row.Find("flag");
    if (player) {
        const bool doubled = race_.gameManager().useDoubleCoin;
        name = s_.data.PlayerName.empty() ? "YOU" : s_.data.PlayerName;
        coins = std::to_string(ui.coinsAdditions) + (doubled ? kDoubleSuffix : "");
        diamonds = std::to_string(ui.diamondCollect);
        kills = ui.killCount;
        nameColor = doubled ? Color{0, 1, 0, 1} : Color{1.0f, 0.86f, 0.1f, 1};
        if (flag) flag->SetActive(false);
    } else {
        // The computer riders' takings are invented for show.
        int aiCoins = 0, aiDiamonds = 0;
        if (i < 3) {
            const size_t k = static_cast<size_t>(i);
            aiCoins = static_cast<int>(static_cast<float>(c.AIRankingCoins[k]) *
                                       (1.0f + s_.random.Range(-0.05f, 0.05f)));
            aiDiamonds = static_cast<int>(static_cast<float>(c.AIRankingDiamonds[k]) *
                                          (1.0f + s_.random.Range(-0.05f, 0.05f)));
        } else {
            aiCoins = s_.random.Range(c.AIMinCoins, c.AIMaxCoins);
            aiDiamonds = s_.random.Range(c.AIMinDiamonds, c.AIMaxDiamonds);
        }
        name = ai ? ai->GetAIName() : "-";
        coins = std::to_string(aiCoins);
        diamonds = std::to_string(aiDiamonds);
        kills = ai ? ai->GetKillNumber() : 0;
        const bool noFlag = !ai || ai->GetAICountry() == "0";
        if (flag) {
            flag->SetActive(!noFlag);
            if (!noFlag && flag->image()) flag->image()->sprite = "Flag/" + ai->GetAICountry();
        }
    }
    if (ui.diamondCollect <= 0) diamonds = "0";
    if (Text* t = text("name")) {
        t->text = name;
        t->color = nameColor;
    }
    if (Text* t = text("CoinsText")) t->text = coins;
    if (Text* t = text("DiamondText")) t->text = diamonds;
    if (Text* t = text("KillText")) t->text = "x" + std::to_string(kills);
    if (Widget* bg = row.Find("background"); bg && bg->image()) {
        bg->image()->color =
            player ? Color{nameColor.r, nameColor.g, nameColor.b, 0.35f} : Color{0, 0, 0, 0.35f};
    }
}

void UIManager::ResultUIAppear() {
    Show(In(resultPage_, "photoBtn"), true);
    // No lucky box page yet: with the treasure chest picked up the results still show directly.
    resultPage_->SetActive(true);
    resultPage_->SetAsLastSibling();
    startPage_->SetAsLastSibling();
    overMask_->SetAsLastSibling();
}

void UIManager::UpdateCoinsUI(int n) {
    const int credited = race_.gameManager().useDoubleCoin && n > 0 ? n * 2 : n;
    s_.data.coins = std::max(0, s_.data.coins + credited);
    start_->Refresh();
}

void UIManager::UpdateDiamondUI(int n) {
    s_.data.Diamond = std::max(0, s_.data.Diamond + n);
    start_->Refresh();
}

Widget* UIManager::PlayerRow() {
    Widget* content = In(resultPage_, kTable);
    return content ? content->GetChild(race_.gameManager().PlayerRank - 1) : nullptr;
}

void UIManager::CreditSettlement(int coins, int diamonds, int coinReport, int diamondReport, bool vibrate,
                                 const Widget* coinFrom, const Widget* diamondFrom) {
    GameManager& gm = race_.gameManager();
    if (coins > 0) {
        icons_->Fly(coinFrom, In(startPage_, "TopBar/coin"), "coin", kCoinColour);
        UpdateCoinsUI(coins);
        s_.analytics.LogCurrencyIn(coinReport, CurrencyInReason::SettlementCoins);
        if (vibrate) gm.ShortVibrationFiveTimes();
    }
    if (diamonds > 0) {
        icons_->Fly(diamondFrom, In(startPage_, "TopBar/diamond"), "diamond", kDiamondColour);
        UpdateDiamondUI(diamonds);
        s_.analytics.LogCurrencyIn(diamondReport, CurrencyInReason::SettlementDiamonds);
    }
}

void UIManager::OnReturnMainBtn() {
    if (settling_) return;
    settling_ = true;
    race_.gameManager().ShortVibration();
    const GameUI& ui = race_.ui();
    Widget* row = PlayerRow();
    CreditSettlement(ui.coinsAdditions, ui.diamondCollect, ui.coinsAdditions, ui.diamondCollect, true,
                     row ? row->Find("CoinsText/coin") : nullptr,
                     row ? row->Find("DiamondText/diamond") : nullptr);
    SetInteractable(resultPage_, "DoubleCoinsBtn", false);
    SetInteractable(resultPage_, "ReturnMainBtn", false);
    Later(1.0f, [this] { ResultHandle(); });
}

void UIManager::SettlementComplete() {
    if (settling_) return;
    settling_ = true;  // one settlement at a time; a failed video gives the buttons back
    const std::string died = BoolText(record().DeathTimes > 0);
    s_.sdk.adClick("doubleCoins");
    s_.analytics.LogADEvent(analytics::adType::completeDoubleGold, died);
    SetInteractable(resultPage_, "ReturnMainBtn", false);
    SetInteractable(resultPage_, "DoubleCoinsBtn", false);
    Video("doubleCoins", [this, died](bool completed) {
        if (!completed) {
            settling_ = false;
            SetInteractable(resultPage_, "DoubleCoinsBtn", true);
            Later(2.5f, [this] {
                if (!settling_) SetInteractable(resultPage_, "ReturnMainBtn", true);
            });
            return;
        }
        const GameUI& ui = race_.ui();
        // The diamonds are reported as gathered although three times as many are credited.
        Widget* row = PlayerRow();
        CreditSettlement(ui.coinsAdditions * 3, ui.diamondCollect * 3, ui.coinsAdditions * 3,
                         ui.diamondCollect, true, row ? row->Find("CoinsText/coin") : nullptr,
                         row ? row->Find("DiamondText/diamond") : nullptr);
        s_.data.IsOpenFreeTryReward = 0;
        if (Widget* twice = In(resultPage_, "DoubleCoinsBtn"); twice && twice->image())
            twice->image()->color = kDisabledButton;
        Later(1.0f, [this] { ResultHandle(); });
        s_.sdk.TrackingSetEvent("event_6");
        s_.analytics.LogADCompletedEvent(analytics::adType::completeDoubleGold, died);
        s_.sdk.adComplete("doubleCoins");
    });
}

void UIManager::LightNextPip() {
    Widget* pips = In(resultPage_, "LevelPanel/LevleProgress");
    Widget* pip = pips ? pips->GetChild(std::min(s_.data.CurrentMapWinCount, maxWinCount - 1)) : nullptr;
    if (!pip) return;
    pip->rect.localScale = {0, 1, 0.5f};
    ScaleTo(s_.tweens, pip->owner(), *pip, Vec3{1, 1, 0.5f}, 0.5f);
    if (pip->image()) pip->image()->color = kPipGreen;
}

void UIManager::ResultHandle() {
    GameData& data = s_.data;
    float wait = 0.5f;
    if (race_.gameManager().PlayerRank < 4) {
        LightNextPip();
        data.CurrentMapWinCount += 1;
        data.setCurrentMapWinCount();
        isNextSmallLevel = true;
        if (race_.levelManager().isRewardLevel()) {
            Later(1.5f, [this] { ReturnMainUI(); });
            return;
        }
        const StageEntity* stage = data.GetStageById(data.CurrentStageLevel);
        if (stage && data.CurrentMapWinCount >= stage->mapWinCount) {
            isNextBigLevel = true;
            data.CurrentMapWinCount = 0;
            data.CurrentStageLevel += 1;
            s_.sdk.OnStageReached(data.CurrentStageLevel);
            data.setCurrentStageLevel();
            data.setCurrentMapWinCount();
            Later(1.0f, [this] {
                RefreshlevleProgress();
                if (s_.data.keys < 3) {
                    Later(0.5f, [this] { ReturnMainUI(); });
                } else {
                    showKeyChestPage(KeyChestContext::NextStage);
                }
            });
            return;
        }
        wait = 1.0f;
    }
    if (data.keys > 2) {
        showKeyChestPage(KeyChestContext::NextStage);
        return;
    }
    Later(wait, [this] { ReturnMainUI(); });
}

void UIManager::RefreshlevleProgress() {
    const StageEntity* stage = s_.data.GetStageById(s_.data.CurrentStageLevel);
    const int mapWinCount = stage ? stage->mapWinCount : 0;
    if (Widget* pips = In(resultPage_, "LevelPanel/LevleProgress")) {
        for (int i = 0; i < maxWinCount; ++i) {
            Widget* pip = pips->GetChild(i);
            if (!pip) continue;
            pip->SetActive(i < mapWinCount - 1);
            pip->rect.localScale = {1, 1, 1};
            if (pip->image()) pip->image()->color = i < s_.data.CurrentMapWinCount ? kPipGreen : kPipGrey;
        }
    }
    if (Widget* seps = In(resultPage_, "LevelPanel/LevleNumProgress")) {
        int shown = 0;
        for (int i = 0; i <= maxWinCount - 2; ++i) {
            Widget* sep = seps->GetChild(i);
            if (!sep) continue;
            sep->SetActive(i < mapWinCount - 2);
            shown += sep->activeSelf() ? 1 : 0;
        }
        seps->rect.sizeDelta.x = 200.0f + 25.0f * static_cast<float>(shown);
    }
    if (Widget* icon = In(resultPage_, "LevelPanel/currLevel")) {
        if (icon->image())
            icon->image()->sprite = "MapCircleIcon/" + std::to_string(s_.data.CurrentStageLevel);
        if (Widget* label = icon->Find("Label"); label && label->text())
            label->text()->text = std::to_string(s_.data.CurrentStageLevel);
    }
}

// ---------------------------------------------------------------- tutorial and reward-level end

void UIManager::ShowTutorialEnd() {
    tutEndPage_->SetActive(true);
    tutEndPage_->SetAsLastSibling();
    overMask_->SetAsLastSibling();
    hudPage_->SetActive(false);
    if (Widget* t = In(tutEndPage_, "Middle/coin"); t && t->text())
        t->text()->text = std::to_string(race_.ui().coinsAdditions);
    Show(In(tutEndPage_, "Middle/diamond"), false);
    Show(In(tutEndPage_, "Middle/diamondicon"), false);
    Show(In(tutEndPage_, "ReturnMainBtn"), true);
    Show(In(tutEndPage_, "btndock"), false);
    SetInteractable(tutEndPage_, "ReturnMainBtn", true);
    ScaleInTween(In(tutEndPage_, "Middle"), 0.0f);
    start_->ShowCounters(true);
}

void UIManager::OnTutEndBtn() {
    if (transitionRunning()) return;
    SetInteractable(tutEndPage_, "ReturnMainBtn", false);
    // The tutorial is done: the computer riders are shown from the next race on.
    s_.data.isNoviceGuide = 0;
    s_.data.SaveData();
    start_->ShowCounters(false);
    ReturnMainUI();
}

void UIManager::showRewardLevelEnd() {
    tutEndPage_->SetActive(true);
    tutEndPage_->SetAsLastSibling();
    overMask_->SetAsLastSibling();
    hudPage_->SetActive(false);
    const GameUI& ui = race_.ui();
    if (Widget* t = In(tutEndPage_, "Middle/coin"); t && t->text())
        t->text()->text = std::to_string(ui.coinsAdditions);
    const bool diamonds = ui.diamondCollect > 0;
    if (Widget* t = In(tutEndPage_, "Middle/diamond"); t && t->text()) {
        t->text()->text = std::to_string(ui.diamondCollect);
        t->SetActive(diamonds);
    }
    Show(In(tutEndPage_, "Middle/diamondicon"), diamonds);
    Show(In(tutEndPage_, "ReturnMainBtn"), false);
    Show(In(tutEndPage_, "btndock"), true);
    Show(In(tutEndPage_, "btndock/collectBtn"), true);
    Widget* twice = In(tutEndPage_, "btndock/doubleBtn");
    Show(twice, s_.data.IsShowADBtn);
    tutEndPage_->blocksRaycasts = true;
    const bool ready = VideoReady();
    if (twice) twice->alpha = ready ? 1.0f : 0.5f;
    SetInteractable(tutEndPage_, "btndock/doubleBtn", ready);
    SetInteractable(tutEndPage_, "btndock/collectBtn", true);
    ScaleInTween(In(tutEndPage_, "Middle"), 0.0f);
    start_->ShowCounters(true);
    settling_ = false;
}

void UIManager::OnRewardLevelDoubleBtn() {
    if (settling_) return;
    s_.sdk.adClick("doubleCoins");
    s_.analytics.LogADEvent(analytics::adType::rewardLvDouble);
    SetInteractable(tutEndPage_, "btndock/doubleBtn", false);
    Video("doubleCoins", [this](bool completed) {
        if (!completed) {
            SetInteractable(tutEndPage_, "btndock/doubleBtn", VideoReady());
            return;
        }
        GameUI& ui = race_.ui();
        ui.coinsAdditions *= 3;
        ui.diamondCollect *= 3;
        if (Widget* t = In(tutEndPage_, "Middle/coin"); t && t->text())
            t->text()->text = std::to_string(ui.coinsAdditions);
        if (Widget* t = In(tutEndPage_, "Middle/diamond"); t && t->text())
            t->text()->text = std::to_string(ui.diamondCollect);
        s_.analytics.LogADCompletedEvent(analytics::adType::rewardLvDouble);
        s_.sdk.adComplete("doubleCoins");
        OnRewardLevelEndBtn();
    });
}

void UIManager::OnRewardLevelEndBtn() {
    if (settling_) return;
    settling_ = true;
    SetInteractable(tutEndPage_, "btndock/doubleBtn", false);
    SetInteractable(tutEndPage_, "btndock/collectBtn", false);
    const GameUI& ui = race_.ui();
    CreditSettlement(ui.coinsAdditions, ui.diamondCollect, ui.coinsAdditions, ui.diamondCollect, false,
                     In(tutEndPage_, "Middle/coin"), In(tutEndPage_, "Middle/diamond"));
    race_.gameManager().PlayerRank = 1;  // the reward level always counts as a win
    ResultHandle();
}

void UIManager::showKeyChestPage(KeyChestContext type) {
    s_.data.keys = 3;
    resultPage_->SetActive(false);
    tutEndPage_->SetActive(false);
    revivePage_->SetActive(false);
    record().openKeyPage += 1;
    // The key chest page comes later; leaving goes on as its closing does.
    if (type == KeyChestContext::Revive) {
        race_.ui().Nothx();
    } else {
        ReturnMainUI();
    }
}

// ---------------------------------------------------------------- the way back

bool UIManager::transitionRunning() const {
    return transitionActive_;
}

void UIManager::ReturnMainUI() {
    if (transitionRunning()) return;
    GameManager& gm = race_.gameManager();
    gm.useDoubleCoin = false;
    gm.StopFpsReport();
    transitionActive_ = true;
    transition_ = s_.scheduler.Start(owner_, ReturnTransition(resultPage_));
    gm.checkAI();
}

void UIManager::WaitingReturn() {
    if (transitionRunning()) return;
    transitionActive_ = true;
    transition_ = s_.scheduler.Start(owner_, ReturnTransition(revivePage_));
}

void UIManager::LogMapInfo() {
    s_.analytics.LogMapCompletedInfo(record(), race_.gameManager().PlayerRank);
}

Routine UIManager::ReturnTransition(Widget* closing) {
    overMask_->SetActive(true);
    overMask_->SetAsLastSibling();
    overMask_->alpha = 0;
    FadeTo(s_.tweens, overMask_->owner(), *overMask_, 1.0f, kOverMaskFade);
    co_await Wait(kOverMaskFade);

    tutEndPage_->SetActive(false);
    hudPage_->SetActive(false);
    if (closing) closing->SetActive(false);
    GameManager& gm = race_.gameManager();
    s_.events.CompleteGame.Raise(gm.CompeRecord);
    s_.analytics.LogUserInfo(analytics::user::stageLevel, s_.data.CurrentStageLevel);
    s_.analytics.LogUserInfo(analytics::user::stageWinCount, s_.data.CurrentMapWinCount);
    LogMapInfo();
    gm.ResetGame();
    if (camera.UseLobbyCam) camera.UseLobbyCam();
    start_->ShowCounters(true);
    // The stage-unlock and trial-reward pages come later; there is nothing to wait for yet.

    co_await Wait(0.5f);
    FadeTo(s_.tweens, overMask_->owner(), *overMask_, 0.0f, kOverMaskFade);
    InitData();
    start_->ShowMenu(true);
    co_await Wait(kOverMaskFade);

    overMask_->SetActive(false);
    if (s_.data.CurrentStageLevel == 1 && s_.data.CurrentMapWinCount == 2 && isNextSmallLevel)
        s_.events.CompleteOneSTwoLevel.Raise();
    gm.IsMainPageOpened = true;
    transitionActive_ = false;
    raceShown_ = false;
    s_.events.UIReturnToMain.Raise();
}

void UIManager::InitData() {
    race_.ui().InitData();
    hud_->Reset();
    isNextBigLevel = false;
    hudPage_->SetActive(false);
    revivePage_->SetActive(false);
    resultPage_->SetActive(false);
    SetInteractable(resultPage_, "DoubleCoinsBtn", true);
    SetInteractable(resultPage_, "ReturnMainBtn", true);
    Show(In(revivePage_, "NOTHANKSBtn"), true);
    breathOwner_.StopAll();
    settling_ = false;
    IsLoseTrySkin();
    isClearTry = true;
    isClickContiune = false;
    isTryClickContiune = false;
}

void UIManager::IsLoseTrySkin() {
    GameData& d = s_.data;
    if (!isClearTry || isRewardLevel || d.isNoviceGuide == 1) return;
    const auto owned = [&d](int id) {
        return std::find(d.HaveSkinList.begin(), d.HaveSkinList.end(), id) != d.HaveSkinList.end();
    };
    bool changed = false;
    const auto giveBack = [&](int& equipped, int before) {
        if (owned(equipped) || before == 0) return;
        equipped = before;
        changed = true;
    };
    giveBack(d.CurrentUseBikeId, d.TryBeforeBikeSkinId);
    giveBack(d.CurrentUseRiderId, d.TryBeforeRiderSkinId);
    giveBack(d.CurrentUseMarkId, d.TryBeforeMarkSkinId);
    giveBack(d.CurrentUseTurboId, d.TryBeforeTurboSkinId);
    if (changed) race_.avatar().ChangeAvatar();
}

}  // namespace fr
