#include "ui/components/Toggle.hpp"

#include "ui/Widget.hpp"

namespace fr {

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    Refresh();
    if (notify && onValueChanged) {
        auto callback = onValueChanged;  // the handler may destroy this toggle
        callback(on);
    }
}

void Toggle::Refresh() {
    if (graphic.empty()) return;
    if (Widget* check = widget_.Find(graphic)) check->SetActive(isOn_);
}

}  // namespace fr
