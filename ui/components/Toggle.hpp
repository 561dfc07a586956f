#pragma once
// An on/off switch: a click flips it. Its `graphic` child (a check mark) is shown only while on.
// Under a widget with a ToggleGroup it is one of a set of tabs (see ToggleGroup).
#include <functional>
#include <string>

namespace fr {

class ToggleGroup;
class Widget;

class Toggle {
  public:
    explicit Toggle(Widget& widget) : widget_(widget) {}

    bool interactable = true;
    std::function<void(bool)> onValueChanged;
    // Path of the check-mark child below the toggle's widget ("Background/Checkmark").
    std::string graphic;

    bool isOn() const { return isOn_; }
    // Changes the state; onValueChanged runs only when it changed and notify is set. Turning a
    // group member on first turns the other members off.
    void SetIsOn(bool on, bool notify = true);
    // Shows or hides the graphic to match the state (the loader calls it after building).
    void Refresh();
    // The group of the parent widget, or nullptr.
    ToggleGroup* group() const;
    // A click would not switch it off: it is on in a group that keeps one member on.
    bool LocksOn() const;

  private:
    Widget& widget_;
    bool isOn_ = false;
};

}  // namespace fr
