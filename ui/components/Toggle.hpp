#pragma once
// An on/off switch: a click flips it. Its `graphic` child (a check mark) is shown only while on.
#include <functional>
#include <string>

namespace fr {

class Widget;

class Toggle {
  public:
    explicit Toggle(Widget& widget) : widget_(widget) {}

    bool interactable = true;
    std::function<void(bool)> onValueChanged;
    // Path of the check-mark child below the toggle's widget ("Background/Checkmark").
    std::string graphic;

    bool isOn() const { return isOn_; }
    // Changes the state; onValueChanged runs only when it changed and notify is set.
    void SetIsOn(bool on, bool notify = true);
    // Shows or hides the graphic to match the state (the loader calls it after building).
    void Refresh();

  private:
    Widget& widget_;
    bool isOn_ = false;
};

}  // namespace fr
