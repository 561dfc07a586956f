/*
 * Connects each command button to GMCommands::Run and shows the hint that comes back, growing the
 * panel on opening and shrinking it before the page closes. The tweens and the delayed close run
 * under one owner, which is stopped before a new tween starts. From a close press until the next
 * OnOpen, closing_ makes further presses do nothing.
 */
#include "game/debug/GMPage.hpp"

#include <string>

#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
const std::string kButtons = "Panel/Buttons/";
}  // namespace

GMPage::GMPage(PageServices services, GMCommands& commands)
    : Page(services, std::string(kName)), commands_(commands) {}

void GMPage::OnBuild() {
    panel_ = Need("Panel");
    input_ = Need("Panel/Input");
    hint_ = Need("Panel/Hint");
    close_ = Need("Panel/CloseBtn");
    // The handler may keep the string_view because kCommands refers to string literals, which live
    // as long as the program.
    for (std::string_view command : GMCommands::kCommands)
        OnClick(kButtons + std::string(command), [this, command] { OnClickBtn(command); });
    OnClick("Panel/CloseBtn", [this] { OnCloseBtn(); });
}

void GMPage::OnOpen() {
    closing_ = false;
    SetText(hint_, "");
    if (!panel_) return;
    owner_.StopAll();
    ScaleTo(s_.tweens, owner_, *panel_, 1.0f, kGrowSeconds).From(Vec3{0.5f, 0.5f, 1.0f});
}

std::string GMPage::InputText() const {
    return input_ && input_->input() ? input_->input()->text() : std::string();
}

void GMPage::OnClickBtn(std::string_view button) {
    if (closing_) return;
    SetText(hint_, "");
    const GMCommands::Result result = commands_.Run(button, InputText());
    SetText(hint_, result.hint);
    const bool coins = button == "AddCoinBtn";
    if (result.done && (coins || button == "AddDiamondBtn") && onCurrencyAdded)
        onCurrencyAdded(panel_ ? panel_->Find(kButtons + std::string(button)) : nullptr, !coins);
}

void GMPage::OnCloseBtn() {
    if (closing_ || !panel_) return;
    closing_ = true;
    owner_.StopAll();
    ScaleTo(s_.tweens, owner_, *panel_, 0.0f, kShrinkSeconds).SetEase(Ease::InBack);
    // The visit number is remembered so that this delayed call, if it fires after the page was
    // reopened, does not close the newer visit.
    const int visit = currentVisit();
    s_.scheduler.Invoke(owner_, kShrinkSeconds, [this, visit] {
        if (visit == currentVisit()) Close();
    });
}

bool GMPage::AutoAnswer(const AutoAnswerPolicy&) {
    return Press(close_);
}

}  // namespace fr
