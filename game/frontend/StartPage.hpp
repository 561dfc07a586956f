#pragma once
// The plain start screen standing where the main menu goes: the title, the current stage and the
// start button.
#include <functional>

#include "game/frontend/Page.hpp"

namespace fr {

class GameData;

class StartPage : public Page {
  public:
    StartPage(PageServices services, GameData& data);

    // Pressing "Panel/StartBtn" calls this.
    std::function<void()> onStart;

    void OnOpen() override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    void Refresh();

    GameData& data_;
    Widget* stage_ = nullptr;
    Widget* start_ = nullptr;
};

}  // namespace fr
