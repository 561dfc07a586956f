#include "game/frontend/HudPage.hpp"

#include "game/race/HudView.hpp"

namespace fr {

HudPage::HudPage(PageServices services, GameUI& ui, RaceContext& ctx)
    : Page(services, "GameUI"), ui_(ui), ctx_(ctx) {}

HudPage::~HudPage() = default;

void HudPage::OnBuild() {
    view_ =
        std::make_unique<HudView>(root(), ui_, ctx_, [this](std::string_view path) { return Need(path); });
}

HudView& HudPage::view() {
    Build();
    return *view_;
}

void HudPage::Update(float dt) {
    view_->Update(dt);
}

}  // namespace fr
