/*
 * Connects the race's HUD view to the page system and guards the way into the settings popup.
 * OnBuild creates the view, so building must come before Update, which uses the view unchecked.
 * The race context is shared with the view and also decides when the settings button shows and
 * works.
 */
#include "game/frontend/HudPage.hpp"

#include "game/data/GameData.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/HudView.hpp"
#include "game/race/RaceContext.hpp"

namespace fr {

namespace {
constexpr std::string_view kSettingsButton = "GameSetingBtn";
constexpr PageOptions kSettingsPopup{PageLayer::Popup, true, true, false};
}  // namespace

HudPage::HudPage(PageServices services, GameUI& ui, RaceContext& ctx)
    : Page(services, "GameUI"), ui_(ui), ctx_(ctx) {}

HudPage::~HudPage() = default;

void HudPage::OnBuild() {
    view_ =
        std::make_unique<HudView>(root(), ui_, ctx_, [this](std::string_view path) { return Need(path); });
    settings_ = Need(kSettingsButton);
    OnClick(kSettingsButton, [this] { OnGameSeting(); });
}

void HudPage::OnOpen() {
    // The tutorial race teaches steering: nothing may pause it.
    Show(settings_, ctx_.data.isNoviceGuide != 1);
}

bool HudPage::OnGameSeting() {
    // Checked again although OnOpen hides the button, because this method is public and can be
    // called without a click.
    if (!stack() || ctx_.data.isNoviceGuide == 1) return false;
    const GameManager* gm = ctx_.gameManager;
    // A missing game manager does not block the popup; one in another state than playing does.
    if (gm && gm->gameState != GameState::playing) return false;
    if (!stack()->Find(PageRoutes::kOption)) return false;
    return stack()->Open(PageRoutes::kOption, kSettingsPopup) != nullptr;
}

HudView& HudPage::view() {
    // The view exists only after OnBuild, so callers may ask for it before the page was first
    // opened.
    Build();
    return *view_;
}

void HudPage::Update(float dt) {
    view_->Update(dt);
}

}  // namespace fr
