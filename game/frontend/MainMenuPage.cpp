/*
 * Drives the main menu's widgets from game data, events and rules that other features register.
 * OnBuild finds the widgets, records their rest positions and binds the handlers once; OnOpen then
 * refreshes the contents and starts the animations. While the menu is open, wallet and stage
 * events, Update and a repeating timer keep it current. Looping effects and the entry slide share
 * the effects_ owner, which OnClose stops, while the removal of floating labels hangs on
 * effectsOwner_ and carries on after closing.
 */
#include "game/frontend/MainMenuPage.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/i18n/Localization.hpp"
#include "engine/time/Clock.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/MainMenu.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/Settlement.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
const Color kPipGold{255.0f / 255.0f, 211.0f / 255.0f, 59.0f / 255.0f, 1.0f};
const Color kPipWhite{1, 1, 1, 1};
const Color kBonusOutline{0.6f, 0.04f, 0.37f, 1.0f};
constexpr std::string_view kDebugPage = PageRoutes::kGM;

// Where each side button goes: the page it opens.
struct MenuButton {
    const char* path;
    std::string_view page;
};
// Used for visibility alone. Clicks are bound in BindButtons under the same paths, so a new side
// button needs an entry in both places.
constexpr MenuButton kButtons[] = {
    {"Panel/Bottom/SignBtn", PageRoutes::kSign},
    {"Panel/Bottom/QuestBtn", PageRoutes::kQuest},
    {"Panel/BottomRight/ShopBtn", PageRoutes::kShop},
    {"Panel/BottomRight/ActivityBtn", PageRoutes::kActivityList},
    {"Panel/SetingBtn", PageRoutes::kOption},
    {"Panel/Bottom/GMBtn", kDebugPage},
};
}  // namespace

MainMenuPage::MainMenuPage(PageServices services, GameData& data, LevelManager& level, PageRoutes& routes,
                           const Clock& clock)
    : Page(services, "MainUI"), data_(data), level_(level), routes_(routes), clock_(clock) {}

void MainMenuPage::OnBuild() {
    panel_ = Need("Panel");
    name_ = Need("Panel/NameInputField");
    plane_ = Need("Panel/LevelPlane");
    start_ = Need("StartBtn");
    startText_ = Need("StartText");
    bottom_ = Need("Panel/Bottom");
    bottomRight_ = Need("Panel/BottomRight");
    setting_ = Need("Panel/SetingBtn");
    discountIcon_ = Need("Panel/DesenoDiscount");
    for (const char* p : {"Panel/LevelPlane/MapIcon", "Panel/LevelPlane/LevelName", "Panel/LevelPlane/Light",
                          "Panel/LevelPlane/progressBg", "Panel/LevelPlane/progress", "Panel/LevelPlane/end",
                          "Panel/LevelPlane/LevleProgress"})
        Need(p);
    // onStart is read at the click, not here, so it may be assigned after the page was built.
    OnClick("StartBtn", [this] {
        if (onStart) onStart();
    });
    // Rest positions are recorded here, before AnimateMainUI first moves anything. Taken later,
    // during a slide, they would make the parts settle in the wrong place.
    for (const auto& [w, offset] : {std::pair{plane_, Vec2{0, 500}}, std::pair{name_, Vec2{0, 500}},
                                    std::pair{bottomRight_, Vec2{170, 0}}, std::pair{bottom_, Vec2{-170, 0}},
                                    std::pair{setting_, Vec2{-170, 0}}})
        if (w) slides_.push_back({w, w->rect.anchoredPosition, offset});
    BindButtons();
    if (name_ && name_->input())
        name_->input()->onEndEdit = [this](const std::string& t) { OnNameEdited(t); };
    // A hidden menu ignores the change, as OnOpen refreshes the stage plane and the red dots
    // anyway.
    Listen(s_.events.StageChanged, [this] {
        if (shown()) RefreshStagePlane();
    });
    Listen(s_.events.WalletChanged, [this] {
        if (shown()) RefreshHints();
    });
}

// Sign-in, quests and the shop are requested through events, so their features decide how to open.
// Settings and the debug panel open directly as popups.
void MainMenuPage::BindButtons() {
    OnClick("Panel/Bottom/SignBtn", [this] { s_.events.InvokeUISignOpenPage(); });
    OnClick("Panel/Bottom/QuestBtn", [this] { s_.events.UIOpenQuestPageBtn.Raise(); });
    OnClick("Panel/BottomRight/ShopBtn", [this] { s_.events.UIOpenShopPage.Raise(0); });
    OnClick("Panel/BottomRight/ActivityBtn", [this] {
        if (onActivity)
            onActivity();
        else
            routes_.OpenPopup(PageRoutes::kActivityList);
    });
    OnClick("Panel/SetingBtn", [this] { routes_.OpenPopup(PageRoutes::kOption); });
    OnClick("Panel/Bottom/GMBtn", [this] { routes_.OpenPopup(kDebugPage); });
}

void MainMenuPage::ShowRegisteredButtons() {
    // Pages that do not exist yet open nothing: their buttons are not shown.
    for (const MenuButton& b : kButtons) {
        // Without a page stack nothing can be opened, so the buttons in the table are hidden.
        const bool exists = stack() && stack()->Find(b.page) != nullptr;
        bool allowed = true;
        // Several rules may name the same button; a single refusal hides it. Empty rules are
        // skipped.
        for (const ButtonRule& r : allowed_)
            if (r.path == b.path && r.rule && !r.rule()) allowed = false;
        Show(root().Find(b.path), exists && allowed);
    }
}

void MainMenuPage::SetRedDot(std::string_view buttonPath, std::function<bool()> due) {
    // Rules are appended, not replaced. For the same path the one added last decides, because
    // RefreshHints overwrites the answer in order.
    redDots_.push_back({std::string(buttonPath), std::move(due)});
    // Before the page is built there are no widgets to update; the stored rule takes effect at the
    // next opening.
    if (built() && shown()) RefreshHints();
}

void MainMenuPage::SetButtonRule(std::string_view buttonPath, std::function<bool()> allowed) {
    allowed_.push_back({std::string(buttonPath), std::move(allowed)});
    if (built() && shown()) ShowRegisteredButtons();
}

void MainMenuPage::RefreshButtons() {
    // Callers may report a change at any time; a closed menu does nothing, since OnOpen makes both
    // refreshes itself.
    if (!built() || !shown()) return;
    ShowRegisteredButtons();
    RefreshHints();
}

void MainMenuPage::OnOpen() {
    ShowRegisteredButtons();
    ShowName();
    RefreshStagePlane();
    RefreshHints();
    ToggleSubUI(true);
    StartEffects();  // restarts the effects' owner: the entry slide goes after it
    AnimateMainUI();
}

void MainMenuPage::Update(float dt) {
    hintClock_ += dt;
    if (hintClock_ < 1.0f) return;
    // Time beyond the second is dropped rather than carried over, so after a long frame there is
    // one refresh, not several in a row.
    hintClock_ = 0;
    RefreshHints();
}

void MainMenuPage::OnClose() {
    // This may cut the entry slide short. The parts then stay where they are until the next
    // opening places them again from their recorded homes.
    effects_.StopAll();
}

void MainMenuPage::ShowName() {
    if (name_ && name_->input()) name_->input()->SetText(data_.PlayerName, false);
}

void MainMenuPage::ShowStaminaEffect(int amount) {
    if (!start_ || !start_->parent()) return;
    // The label lives beside the menu, not in it: the menu closes as the race starts.
    auto label = std::make_unique<Widget>("StaminaEffect");
    label->rect.anchoredPosition = {start_->rect.anchoredPosition.x, start_->rect.anchoredPosition.y + 120};
    label->rect.sizeDelta = {300, 90};
    Text& text = label->AddText();
    // to_string already writes the minus sign, so just the plus is added: 10 gives "+10", -5 gives
    // "-5" and 0 gives "0".
    text.text = (amount > 0 ? "+" : "") + std::to_string(amount);
    text.fontSize = 64;
    text.color = Color{1.0f, 0.35f, 0.3f, 1.0f};
    Widget* w = s_.canvas.AddPage(std::move(label));
    // Movement and fading belong to the label's own owner, so stopping the menu's effects does not
    // freeze them.
    MoveTo(s_.tweens, w->owner(), *w, {w->rect.anchoredPosition.x, w->rect.anchoredPosition.y + kEffectRise},
           kEffectSeconds);
    // Opacity falls by a tenth every tenth of the duration, then the label goes.
    for (int i = 1; i <= 10; ++i)
        s_.scheduler.Invoke(w->owner(), kEffectSeconds * static_cast<float>(i) / 10.0f,
                            [w, i] { w->alpha = std::max(0.0f, 1.0f - 0.1f * static_cast<float>(i)); });
    // Uses effectsOwner_ because OnClose stops effects_; with that owner the label would stay on
    // the canvas when the race starts. The canvas owns the label, and w must not be used after
    // this call.
    s_.scheduler.Invoke(effectsOwner_, kEffectSeconds, [this, w] { s_.canvas.DestroyPage(w); });
}

void MainMenuPage::OnNameEdited(const std::string& text) {
    data_.PlayerName = MainMenu::CutName(text);
    // Writes back only when cutting or repair changed the text, so the field shows what was
    // stored.
    if (name_ && name_->input() && name_->input()->text() != data_.PlayerName)
        name_->input()->SetText(data_.PlayerName, false);
}

void MainMenuPage::ToggleSubUI(bool visible) {
    Show(startText_, visible);
    Show(bottom_, visible);
    Show(bottomRight_, visible);
    Show(setting_, visible);
    Show(name_, visible);
    // Showing setting_ above ignores whether its page exists or its rules allow it. This call
    // applies those conditions again and must come last.
    if (visible) ShowRegisteredButtons();
}

// Switches the plane between two forms. A reward level hides the progress parts and returns early
// at full scale; a normal stage shows them at 0.8. Both forms set icon, text, colour and scale, so
// nothing from the other one remains.
void MainMenuPage::RefreshStagePlane() {
    if (!plane_) return;
    const bool bonus = level_.isRewardLevel();
    Widget* icon = plane_->Find("MapIcon");
    Widget* name = plane_->Find("LevelName");
    for (const char* part : {"progressBg", "progress", "end", "LevleProgress"})
        Show(plane_->Find(part), !bonus);
    Show(plane_->Find("Light"), bonus);
    const Localization* words = s_.canvas.localization();
    if (bonus) {
        SetSprite(icon, "MapRectangleIcon/coinsroad");
        SetText(name, words ? words->Get("bonusMap") : "Bonus road");
        if (name && name->text()) name->text()->color = kBonusOutline;
        plane_->rect.localScale = {1, 1, 1};
        return;
    }
    const StageEntity* stage = data_.GetStageById(data_.CurrentStageLevel);
    SetSprite(icon, data_.StageIconPath(data_.CurrentStageLevel, false));
    // Without localization the raw map name is shown. An unknown stage has no name, so stage 7
    // reads "7." and, with wins at 0, shows no pips.
    const std::string mapName = stage ? (words ? words->Get(stage->mapName) : stage->mapName) : std::string();
    SetText(name, std::to_string(data_.CurrentStageLevel) + "." + mapName);
    if (name && name->text()) name->text()->color = Color::white;
    plane_->rect.localScale = {0.8f, 0.8f, 1};
    const int wins = stage ? stage->mapWinCount : 0;
    Widget* pips = plane_->Find("LevleProgress");
    for (int i = 0; pips && i < Settlement::maxWinCount; ++i) {
        Widget* pip = pips->GetChild(i);
        if (!pip) continue;
        // One pip fewer than the wins needed: a stage with 4 wins shows pips 0 to 2. With 2 races
        // won, pips 0 and 1 are gold and pip 2 is white.
        pip->SetActive(i < wins - 1);
        if (pip->image()) pip->image()->color = i < data_.CurrentMapWinCount ? kPipGold : kPipWhite;
    }
    if (Widget* progress = plane_->Find("progress")) {
        const int won = data_.CurrentMapWinCount;
        // The bar ends at the right of the last won pip. With 2 wins it takes child 1; at x 60 and
        // width 20 the bar is 80 long. No wins, or as many as there are children, give 0.
        Widget* pip = pips && won > 0 ? pips->GetChild(won - 1) : nullptr;
        const bool within = pip && won < pips->childCount();
        progress->rect.sizeDelta = {within ? pip->rect.anchoredPosition.x + pip->rect.sizeDelta.x : 0.0f, 17};
    }
}

void MainMenuPage::RefreshHints() {
    // A feature's own rule decides where it gave one; the menu's defaults stand for the others.
    const std::pair<const char*, bool> buttons[] = {
        {"Panel/BottomRight/ShopBtn", MainMenu::ShopHasHint(data_)},
        {"Panel/Bottom/SignBtn", MainMenu::CanSign(data_, clock_.Now())},
        {"Panel/Bottom/QuestBtn", false},
        {"Panel/BottomRight/ActivityBtn", false},
    };
    for (auto [path, due] : buttons) {
        for (const ButtonRule& r : redDots_)
            if (r.path == path && r.rule) due = r.rule();
        for (const char* part : {"/tips", "/tipsCircle"}) Show(root().Find(std::string(path) + part), due);
    }
}

void MainMenuPage::ApplyDangerousH(float units) {
    if (!panel_) return;
    // Moves by the difference from the band applied before, so repeated calls do not add up. After
    // 67 the panel sits 67 lower; a later 40 raises it by 27.
    panel_->rect.anchoredPosition.y += dangerousH_ - units;
    dangerousH_ = units;
}

void MainMenuPage::AnimateMainUI() {
    // From the rest positions taken once: a second open during the slide still ends at rest.
    for (const Slide& s : slides_) {
        // Each part jumps to its offset first: the bottom right group starts 170 units to the
        // right of its home and slides back. Ease::OutBack overshoots slightly before settling.
        s.widget->rect.anchoredPosition = {s.home.x + s.offset.x, s.home.y + s.offset.y};
        MoveTo(s_.tweens, effects_, *s.widget, s.home, kEntrySlide).SetEase(Ease::OutBack);
    }
}

void MainMenuPage::Halo(Widget* circle) {
    if (!circle) return;
    circle->rect.localScale = {0.5f, 0.5f, 1};
    ScaleTo(s_.tweens, effects_, *circle, 1.1f, 0.8f).SetLoops(-1);
}

void MainMenuPage::Sweep(Widget* strip, float from, float to, float every) {
    if (!strip) return;
    // The first sweep starts at once. One pass takes 0.8 seconds, so the interval must be longer
    // or the next pass would restart the strip midway.
    s_.scheduler.InvokeRepeating(effects_, 0.0f, every, [this, strip, from, to] {
        strip->rect.anchoredPosition.x = from;
        MoveTo(s_.tweens, effects_, *strip, {to, strip->rect.anchoredPosition.y}, 0.8f);
    });
}

void MainMenuPage::StartEffects() {
    // Without this a second opening would stack another set of loops and timers on the same
    // widgets.
    effects_.StopAll();
    if (startText_) {
        Sequence& breath = s_.tweens.CreateSequence(effects_);
        breath.Append(ScaleTo(s_.tweens, effects_, *startText_, 1.1f, 1.0f));
        breath.Append(ScaleTo(s_.tweens, effects_, *startText_, 0.9f, 1.0f));
        breath.SetLoops(-1);
    }
    Halo(root().Find("Panel/BottomRight/ShopBtn/tipsCircle"));
    Halo(root().Find("Panel/Bottom/SignBtn/tipsCircle"));
    Sweep(root().Find("Panel/LevelPlane/Levle_mask_light"), -300, 300, 2.0f);
    Sweep(root().Find("Panel/BottomRight/ShopBtn/maskLight"), -110, 110, 5.0f);
    Sweep(root().Find("Panel/Bottom/SignBtn/maskLight"), -110, 110, 5.0f);
    s_.scheduler.InvokeRepeating(effects_, 5.0f, 5.0f, [this] { RefreshHints(); });
    // The title's wheel keeps rolling and the title itself breathes a little.
    if (Widget* wheel = root().Find("Panel/Logo/Wheel")) {
        s_.scheduler.InvokeRepeating(effects_, 0.0f, 1.0f / 30.0f, [wheel] {
            // Eight degrees at 30 steps a second make a full turn in 1.5 seconds. The fmod keeps
            // the angle from growing without bound and losing precision.
            wheel->rect.rotation = std::fmod(wheel->rect.rotation - 8.0f, 360.0f);
        });
    }
    if (Widget* title = root().Find("Panel/Logo/Title")) {
        Sequence& bob = s_.tweens.CreateSequence(effects_);
        bob.Append(ScaleTo(s_.tweens, effects_, *title, 1.04f, 1.2f).SetEase(Ease::InOutSine));
        bob.Append(ScaleTo(s_.tweens, effects_, *title, 1.0f, 1.2f).SetEase(Ease::InOutSine));
        bob.SetLoops(-1);
    }
}

bool MainMenuPage::AutoAnswer(const AutoAnswerPolicy&) {
    // Takes the same way as a player's tap, through the start button and onStart.
    return Press(start_);
}

}  // namespace fr
