#pragma once
// The coin and diamond counters over the menu and the end pages. They follow the wallet: every
// change the profile announces is shown at once.
#include "game/frontend/Page.hpp"

namespace fr {

class GameData;

class TopBarPage : public Page {
  public:
    TopBarPage(PageServices services, GameData& data);

    void OnOpen() override;
    // Where flying coin and diamond icons land.
    Widget* coinIcon() { return coinIcon_; }
    Widget* diamondIcon() { return diamondIcon_; }

  protected:
    void OnBuild() override;

  private:
    void Refresh();

    GameData& data_;
    Widget* coins_ = nullptr;
    Widget* diamonds_ = nullptr;
    Widget* coinIcon_ = nullptr;
    Widget* diamondIcon_ = nullptr;
};

}  // namespace fr
