#pragma once
// The cheat panel ("GMUI"), opened from the main menu's GM button while the debug tools are on:
// an input field for a number, a hint line under it and one button per command. The panel grows in
// from half size; its close button shrinks it away before the page closes.
#include <functional>

#include "engine/time/Owner.hpp"
#include "game/debug/GMCommands.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class GMPage : public Page {
  public:
    static constexpr std::string_view kName = "GMUI";
    static constexpr float kGrowSeconds = 0.3f;
    static constexpr float kShrinkSeconds = 0.3f;

    GMPage(PageServices services, GMCommands& commands);

    // A coin or diamond command ran from `button` (the menu lets the icons fly to its counters).
    std::function<void(const Widget* button, bool diamonds)> onCurrencyAdded;

    // Runs a command as its button does: clears the hint, runs it, shows its hint.
    void OnClickBtn(std::string_view button);
    void OnCloseBtn();

    void OnOpen() override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    std::string InputText() const;

    GMCommands& commands_;
    Owner owner_;
    Widget* panel_ = nullptr;
    Widget* input_ = nullptr;
    Widget* hint_ = nullptr;
    Widget* close_ = nullptr;
    bool closing_ = false;
};

}  // namespace fr
