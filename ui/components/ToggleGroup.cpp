/*
 * Members are looked up in the child list on every call, so indices follow the current sibling
 * order. Turning one on goes through Toggle::SetIsOn, which calls back into SwitchOthersOff and
 * then Report.
 */
#include "ui/components/ToggleGroup.hpp"

#include "ui/Widget.hpp"

namespace fr {

int ToggleGroup::memberCount() const {
    int n = 0;
    for (const auto& child : widget_.children()) n += child->toggle() ? 1 : 0;
    return n;
}

Toggle* ToggleGroup::member(int index) const {
    if (index < 0) return nullptr;
    for (const auto& child : widget_.children()) {
        // The index counts down only on children with a toggle: for a label followed by two
        // toggles, member(1) is the third child.
        if (child->toggle() && index-- == 0) return child->toggle();
    }
    return nullptr;
}

int ToggleGroup::IndexOf(const Toggle& toggle) const {
    int i = 0;
    for (const auto& child : widget_.children()) {
        if (!child->toggle()) continue;
        if (child->toggle() == &toggle) return i;
        ++i;
    }
    return -1;
}

int ToggleGroup::onIndex() const {
    int i = 0;
    for (const auto& child : widget_.children()) {
        if (!child->toggle()) continue;
        if (child->toggle()->isOn()) return i;
        ++i;
    }
    return -1;
}

bool ToggleGroup::SetOnIndex(int index, bool notify) {
    Toggle* toggle = member(index);
    if (!toggle) return false;
    toggle->SetIsOn(true, notify);
    return true;
}

void ToggleGroup::SwitchOthersOff(const Toggle& keep, bool notify) {
    // Handlers may reshape the tab bar or close the page: walk by index and stop once it is gone.
    const Owner::Token life = widget_.lifeToken();
    // The life token is tested before the child count, since widget_ must not be touched once it
    // is destroyed.
    for (int i = 0; !life.expired() && i < widget_.childCount(); ++i) {
        Toggle* other = widget_.GetChild(i)->toggle();
        if (other && other != &keep && other->isOn()) other->SetIsOn(false, notify);
    }
}

void ToggleGroup::Report(const Toggle& toggle, bool on) {
    if (!onChanged) return;
    const int index = on ? IndexOf(toggle) : onIndex();
    // Going from tab 0 to tab 2 gives one call: tab 0's report finds 2 already on and stops, then
    // tab 2 reports 2. With no member left on, onIndex gives -1 and that is passed on.
    if (on ? index < 0 : index >= 0) return;  // switched off because another member came on
    auto callback = onChanged;
    callback(index);
}

}  // namespace fr
