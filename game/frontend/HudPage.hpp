#pragma once
// The in-race HUD page ("GameUI"): the HUD's widgets follow the race's HUD logic every frame. Its
// settings button ("GameSetingBtn", hidden in the tutorial) opens the settings page over the race,
// which pauses the race while it is up.
#include <memory>

#include "game/frontend/Page.hpp"

namespace fr {

class GameUI;
class HudView;
struct RaceContext;

class HudPage : public Page {
  public:
    HudPage(PageServices services, GameUI& ui, RaceContext& ctx);
    ~HudPage() override;

    void OnOpen() override;
    void Update(float dt) override;
    HudView& view();
    // The settings button: opens the settings page while the race is playing; false otherwise.
    bool OnGameSeting();

  protected:
    void OnBuild() override;

  private:
    GameUI& ui_;
    RaceContext& ctx_;
    std::unique_ptr<HudView> view_;
    Widget* settings_ = nullptr;
};

}  // namespace fr
