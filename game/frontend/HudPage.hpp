#pragma once
// The in-race HUD page ("GameUI"): the HUD's widgets follow the race's HUD logic every frame.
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

    void Update(float dt) override;
    HudView& view();

  protected:
    void OnBuild() override;

  private:
    GameUI& ui_;
    RaceContext& ctx_;
    std::unique_ptr<HudView> view_;
};

}  // namespace fr
