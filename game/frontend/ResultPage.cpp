/*
 * Shows the standings after a race, pays the player once and moves the level ladder on. Prepare
 * fills the rows and resets the buttons, the settlement and the animations for the race just run.
 * A press on either button pays through the settlement, the second one only after a completed
 * video, and a second later ResultHandle advances the ladder and leaves through onReturn or
 * onKeyChest. The settlement's paid() and videoPending_ guard both buttons, so a press is ignored
 * once payment is made or while a video is awaited.
 */
#include "game/frontend/ResultPage.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/random/Random.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/FlyingIcons.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/frontend/TopBarPage.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
constexpr const char* kDoubleSuffix = "<size=50><color=#00ff00>x2</color></size>";
const Color kPipGreen{0.0f, 208.0f / 255.0f, 106.0f / 255.0f, 1.0f};
const Color kPipGrey{190.0f / 255.0f, 190.0f / 255.0f, 190.0f / 255.0f, 1.0f};
const Color kDisabledButton{0.55f, 0.55f, 0.55f, 1.0f};
const Color kTwiceGreen{0.1f, 0.75f, 0.25f, 1.0f};
const Color kCoinColour{1.0f, 0.82f, 0.12f, 1.0f};
const Color kDiamondColour{0.3f, 0.91f, 1.0f, 1.0f};
constexpr float kRowStartX = -500.0f;
constexpr float kRowEndX = 216.0f;
constexpr const char* kRowPart = "ResultRow";
}  // namespace

ResultPage::ResultPage(PageServices services, RaceEndServices race) : Page(services, "ResultUI"), r_(race) {}

void ResultPage::OnBuild() {
    content_ = Need("Win/Table/Viewport/Content");
    light_ = Need("Win/Light");
    win_ = Need("Win");
    levelPanel_ = Need("LevelPanel");
    back_ = Need("ReturnMainBtn");
    twice_ = Need("DoubleCoinsBtn");
    photo_ = Need("photoBtn");
    photoImage_ = Need("photoBtn/img");
    pips_ = Need("LevelPanel/LevleProgress");
    seps_ = Need("LevelPanel/LevleNumProgress");
    currLevel_ = Need("LevelPanel/currLevel");
    OnClick("ReturnMainBtn", [this] { OnReturnMainBtn(); });
    OnClick("DoubleCoinsBtn", [this] { OnDoubleCoinsBtn(); });
    // onPhotoBtn is read at the press, not here, so it may be assigned after the page is built.
    OnClick("photoBtn", [this] {
        if (onPhotoBtn) onPhotoBtn();
    });
    BuildRows();
}

// Loads the row part once and clones it kRows times. Child i stands for place i + 1, which
// FillRows and PlayerRow rely on, so children already in the content are removed first.
void ResultPage::BuildRows() {
    if (!content_) return;
    content_->DestroyChildren();
    std::unique_ptr<Widget> part = s_.prefabs.LoadPart(kRowPart);
    if (!part) {
        s_.log.Error(std::string("ui/parts/") + kRowPart + ".json: the results row could not be loaded");
        return;
    }
    for (int i = 0; i < kRows; ++i) {
        std::unique_ptr<Widget> row = part->Clone();
        row->name = "Row" + std::to_string(i + 1);
        if (Widget* place = row->Find("place")) SetText(place, std::to_string(i + 1));
        content_->AddChild(std::move(row));
    }
}

// Delayed steps are tied to owner_, which lets Reset drop the pending ones together.
void ResultPage::Later(float seconds, std::function<void()> fn) {
    s_.scheduler.Invoke(owner_, seconds, std::move(fn));
}

void ResultPage::SetButtons(bool on) {
    SetInteractable(back_, on);
    SetInteractable(twice_, on);
}

// Build comes first because the widget pointers used below are set in OnBuild.
void ResultPage::Prepare() {
    Build();
    SetPhoto("");  // this race's photo is yet to be taken
    GameManager& gm = r_.race.gameManager();
    const int rank = gm.PlayerRank;
    FillRows();
    // The spin repeats without end, so the flag starts it once; a second timer after the next race
    // would double the speed. Adding 1 every 0.02 s makes 50 a second.
    if (!lightSpinning_ && light_) {
        lightSpinning_ = true;
        Widget* light = light_;
        s_.scheduler.InvokeRepeating(light->owner(), 0.5f, 0.02f, [light] { light->rect.rotation += 1.0f; });
    }
    ScaleIn(win_, 0.0f);
    ScaleIn(levelPanel_, 2.0f);
    ScaleIn(back_, 3.0f);
    if (twice_) {
        // The previous endless loop has to stop before a new one starts, or two sequences would
        // write the same scale. The zero scale keeps the button out of sight during the 2.5 s
        // delay.
        breathOwner_.StopAll();
        twice_->rect.localScale = {0, 0, 1};
        Sequence& breath = s_.tweens.CreateSequence(breathOwner_);
        breath.Append(ScaleTo(s_.tweens, breathOwner_, *twice_, 1.1f, 0.3f).From(Vec3{0, 0, 1}));
        breath.Append(ScaleTo(s_.tweens, breathOwner_, *twice_, 1.0f, 1.0f));
        breath.SetLoops(-1);
        breath.SetDelay(2.5f);
        twice_->SetActive(r_.data.IsShowADBtn);
        if (twice_->image()) twice_->image()->color = kTwiceGreen;
    }
    if (!r_.data.IsShowADBtn && back_) back_->rect.anchoredPosition.x = 0;
    SetButtons(true);
    videoPending_ = false;
    r_.settlement.Reset();
    RefreshLevelProgress();
    // Ranks past 9 scroll the list to the player's row. The 2 s delay lets rows slide in first:
    // the row of rank 10 starts at 0.5 + 0.9 = 1.4 s and arrives at 1.9 s.
    if (rank > 9 && content_) {
        MoveTo(s_.tweens, content_->owner(), *content_, {0, kRowHeight * static_cast<float>(rank) - 585.0f},
               1.0f)
            .SetDelay(2.0f);
    }
}

// Settles the photo button for a sprite that was set before the page was shown.
void ResultPage::Appear() {
    Show(photo_, !photoSprite_.empty());
}

// The sprite is remembered even while the page is hidden; an empty name means no photo and hides
// the button.
void ResultPage::SetPhoto(const std::string& sprite) {
    photoSprite_ = sprite;
    SetSprite(photoImage_, sprite);
    if (shown()) Show(photo_, !photoSprite_.empty());
}

// A video callback from an ended visit returns without touching the flag, so it is cleared here.
void ResultPage::OnClose() {
    videoPending_ = false;
}

// Hands out AIList in order to every row but the player's, so the list order is the order shown.
// With PlayerRank 2, row 0 takes AIList[0], row 1 is the player and row 2 takes AIList[1]. Rows
// left over once the list runs out get null.
void ResultPage::FillRows() {
    if (!content_) return;
    content_->rect.anchoredPosition = {0, 0};
    const GameManager& gm = r_.race.gameManager();
    size_t next = 0;
    for (int i = 0; i < kRows; ++i) {
        // The child is null when the row part failed to load.
        Widget* row = content_->GetChild(i);
        if (!row) continue;
        const bool player = i + 1 == gm.PlayerRank;
        const AI* ai = !player && next < gm.AIList.size() ? gm.AIList[next++] : nullptr;
        FillRow(*row, i, player, ai);
        row->rect.anchoredPosition.x = kRowStartX;
        // Only x moves, and each row starts 0.1 s after the one above: the first at 0.5 s, the
        // fifth at 0.9 s.
        MoveTo(s_.tweens, row->owner(), *row, {kRowEndX, row->rect.anchoredPosition.y}, 0.5f)
            .SetDelay(0.5f + 0.1f * static_cast<float>(i));
    }
}

void ResultPage::FillRow(Widget& row, int i, bool player, const AI* ai) {
    const GameUI& ui = r_.race.ui();
    const GameConfig& c = r_.config;
    std::string name, coins, diamonds;
    int kills = 0;
    Color nameColor = Color::white;
    Widget* flag = row.Find("flag");
    if (player) {
        // Doubling changes only the look here: the number stays as collected, with an x2 suffix
        // and a green name.
        const bool doubled = r_.race.gameManager().useDoubleCoin;
        name = r_.data.PlayerName.empty() ? "YOU" : r_.data.PlayerName;
        coins = std::to_string(ui.coinsAdditions) + (doubled ? kDoubleSuffix : "");
        diamonds = std::to_string(ui.diamondCollect);
        kills = ui.killCount;
        nameColor = doubled ? Color{0, 1, 0, 1} : Color{1.0f, 0.86f, 0.1f, 1};
        Show(flag, false);
    } else {
        // The computer riders' takings are invented for show.
        int aiCoins = 0, aiDiamonds = 0;
        // The first three places vary a configured base by up to 5 percent, so 200 lands roughly
        // between 190 and 210, with the fraction dropped. Later places draw from a plain range.
        if (i < 3) {
            const size_t k = static_cast<size_t>(i);
            aiCoins = static_cast<int>(static_cast<float>(c.AIRankingCoins[k]) *
                                       (1.0f + r_.random.Range(-0.05f, 0.05f)));
            aiDiamonds = static_cast<int>(static_cast<float>(c.AIRankingDiamonds[k]) *
                                          (1.0f + r_.random.Range(-0.05f, 0.05f)));
        } else {
            aiCoins = r_.random.Range(c.AIMinCoins, c.AIMaxCoins);
            aiDiamonds = r_.random.Range(c.AIMinDiamonds, c.AIMaxDiamonds);
        }
        name = ai ? ai->GetAIName() : "-";
        coins = std::to_string(aiCoins);
        diamonds = std::to_string(aiDiamonds);
        kills = ai ? ai->GetKillNumber() : 0;
        // The null test must come first, as the country is read from the rider; a country of "0"
        // stands for no flag.
        const bool noFlag = !ai || ai->GetAICountry() == "0";
        Show(flag, !noFlag);
        if (!noFlag) SetSprite(flag, "Flag/" + ai->GetAICountry());
    }
    // When the player collected no diamonds, the computer riders' rows show 0 as well.
    if (ui.diamondCollect <= 0) diamonds = "0";
    if (Widget* w = row.Find("name"); w && w->text()) {
        w->text()->text = name;
        w->text()->color = nameColor;
    }
    SetText(row.Find("CoinsText"), coins);
    SetText(row.Find("DiamondText"), diamonds);
    SetText(row.Find("KillText"), "x" + std::to_string(kills));
    if (Widget* bg = row.Find("background"); bg && bg->image()) {
        bg->image()->color =
            player ? Color{nameColor.r, nameColor.g, nameColor.b, 0.35f} : Color{0, 0, 0, 0.35f};
    }
}

Widget* ResultPage::PlayerRow() {
    // PlayerRank counts from 1 and children from 0. The result may be null, which ShowCredit
    // checks.
    return content_ ? content_->GetChild(r_.race.gameManager().PlayerRank - 1) : nullptr;
}

void ResultPage::ShowCredit(const Settlement::Credit& credit) {
    Widget* row = PlayerRow();
    if (credit.coins > 0) {
        r_.icons.Fly(row ? row->Find("CoinsText/coin") : nullptr, r_.counters.coinIcon(), "coin",
                     kCoinColour);
        r_.race.gameManager().ShortVibrationFiveTimes();
    }
    if (credit.diamonds > 0)
        r_.icons.Fly(row ? row->Find("DiamondText/diamond") : nullptr, r_.counters.diamondIcon(), "diamond",
                     kDiamondColour);
}

// Payment happens at the press itself; the second before ResultHandle only leaves time for the
// flying icons.
void ResultPage::OnReturnMainBtn() {
    if (r_.settlement.paid() || videoPending_) return;
    r_.race.gameManager().ShortVibration();
    ShowCredit(r_.settlement.PayPlain());
    SetButtons(false);
    Later(1.0f, [this] { ResultHandle(); });
}

void ResultPage::OnDoubleCoinsBtn() {
    if (r_.settlement.paid() || videoPending_) return;
    const std::string died = r_.race.gameManager().CompeRecord.DeathTimes > 0 ? "True" : "False";
    SDKTool& sdk = r_.videos.sdk();
    sdk.adClick("doubleCoins");
    r_.analytics.LogADEvent(analytics::adType::completeDoubleGold, died);
    SetButtons(false);
    // Set before Play, since the callback clears it: if the callback ran at once, setting it
    // afterwards would leave both buttons refused.
    videoPending_ = true;
    // The visit number is captured so that a callback arriving after the page has closed or opened
    // again can be told apart.
    const int visit = currentVisit();
    r_.videos.Play("doubleCoins", [this, died, visit](bool completed) {
        if (visit != currentVisit()) return;  // the page has gone: nothing is paid or booked
        videoPending_ = false;
        if (!completed) {
            SetInteractable(twice_, true);
            // After an unfinished video the video button returns at once and the plain one 2.5 s
            // later, unless the player has been paid or has started another video by then.
            Later(2.5f, [this] {
                if (!r_.settlement.paid() && !videoPending_) SetInteractable(back_, true);
            });
            return;
        }
        ShowCredit(r_.settlement.PayTripled());
        if (twice_ && twice_->image()) twice_->image()->color = kDisabledButton;
        Later(1.0f, [this] { ResultHandle(); });
        r_.videos.sdk().TrackingSetEvent("event_6");
        r_.analytics.LogADCompletedEvent(analytics::adType::completeDoubleGold, died);
        r_.videos.sdk().adComplete("doubleCoins");
    });
}

// Needs the win count from before the ladder advances. With 2 wins, pips 0 and 1 are already green
// and child 2 grows in; the index is capped at the last pip.
void ResultPage::LightNextPip() {
    Widget* pip =
        pips_ ? pips_->GetChild(std::min(r_.data.CurrentMapWinCount, Settlement::maxWinCount - 1)) : nullptr;
    if (!pip) return;
    pip->rect.localScale = {0, 1, 0.5f};
    ScaleTo(s_.tweens, pip->owner(), *pip, Vec3{1, 1, 0.5f}, 0.5f);
    if (pip->image()) pip->image()->color = kPipGreen;
}

// The branches are ordered: a reward level comes before a new stage, and that before a key chest.
// Each path schedules or calls just one of back and chest, so the page is left once.
void ResultPage::ResultHandle() {
    Build();
    if (r_.race.gameManager().PlayerRank < 4) LightNextPip();
    const Settlement::LadderStep step = r_.settlement.AdvanceLadder();
    // The OR keeps a mark set earlier when this step was not won.
    isNextSmallLevel = isNextSmallLevel || step.won;
    const auto back = [this] {
        if (onReturn) onReturn();
    };
    const auto chest = [this] {
        if (onKeyChest) onKeyChest();
    };
    if (step.rewardLevelNext) {
        Later(1.5f, back);
        return;
    }
    if (step.nextStage) {
        isNextBigLevel = true;
        // The 1 s wait lets the pip finish its 0.5 s growth before the strip is redrawn for the
        // stage.
        Later(1.0f, [this, step, back, chest] {
            RefreshLevelProgress();
            if (step.keyChest) {
                chest();
            } else {
                Later(0.5f, back);
            }
        });
        return;
    }
    if (step.keyChest) {
        chest();
        return;
    }
    Later(step.won ? 1.0f : 0.5f, back);
}

// A stage of n wins shows n - 1 pips and n - 2 separators. For 5 wins that is pips 0 to 3 and
// three separators, giving a width of 200 + 25 * 3 = 275.
void ResultPage::RefreshLevelProgress() {
    Build();
    const int mapWinCount = r_.settlement.StageWinCount();
    if (pips_) {
        for (int i = 0; i < Settlement::maxWinCount; ++i) {
            Widget* pip = pips_->GetChild(i);
            if (!pip) continue;
            pip->SetActive(i < mapWinCount - 1);
            // Undoes the scale that LightNextPip leaves on a pip.
            pip->rect.localScale = {1, 1, 1};
            if (pip->image()) pip->image()->color = i < r_.data.CurrentMapWinCount ? kPipGreen : kPipGrey;
        }
    }
    if (seps_) {
        int shown = 0;
        for (int i = 0; i <= Settlement::maxWinCount - 2; ++i) {
            Widget* sep = seps_->GetChild(i);
            if (!sep) continue;
            sep->SetActive(i < mapWinCount - 2);
            // Only separators that exist and are active count, so a missing child does not widen
            // the strip.
            shown += sep->activeSelf() ? 1 : 0;
        }
        seps_->rect.sizeDelta.x = 200.0f + 25.0f * static_cast<float>(shown);
    }
    if (currLevel_) {
        SetSprite(currLevel_, "MapCircleIcon/" + std::to_string(r_.data.CurrentStageLevel));
        SetText(currLevel_->Find("Label"), std::to_string(r_.data.CurrentStageLevel));
    }
}

void ResultPage::Reset() {
    Build();
    SetButtons(true);
    breathOwner_.StopAll();
    // Cancels the delayed steps, so a pending ResultHandle or return cannot fire after the reset.
    owner_.StopAll();
    videoPending_ = false;
    isNextBigLevel = false;
}

// Presses the plain return button, so autoplay does not start a video.
bool ResultPage::AutoAnswer(const AutoAnswerPolicy&) {
    return Press(back_);
}

}  // namespace fr
