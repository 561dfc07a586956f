/*
 * A state change updates the check mark, switches the other group members off, runs the toggle's
 * own handler and last reports to the group. Members switched off pass through the same SetIsOn,
 * but with on false they do not start another round.
 */
#include "ui/components/Toggle.hpp"

#include "ui/Widget.hpp"
#include "ui/components/ToggleGroup.hpp"

namespace fr {

ToggleGroup* Toggle::group() const {
    return widget_.parent() ? widget_.parent()->toggleGroup() : nullptr;
}

bool Toggle::LocksOn() const {
    const ToggleGroup* g = group();
    return isOn_ && g && !g->allowSwitchOff;
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    // Set before the others go off, so their reports already find this member on.
    isOn_ = on;
    Refresh();
    // Handlers may destroy this toggle (closing its page): check after each one.
    const Owner::Token life = widget_.lifeToken();
    if (ToggleGroup* g = group(); g && on) g->SwitchOthersOff(*this, notify);
    if (life.expired()) return;
    if (notify && onValueChanged) {
        auto callback = onValueChanged;
        callback(on);
        if (life.expired()) return;
    }
    if (ToggleGroup* g = group(); g && notify) g->Report(*this, on);
}

void Toggle::Refresh() {
    if (graphic.empty()) return;
    if (Widget* check = widget_.Find(graphic)) check->SetActive(isOn_);
}

}  // namespace fr
