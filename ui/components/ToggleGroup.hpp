#pragma once
// Makes the toggles among its widget's direct children mutually exclusive (tab bars): turning one
// on turns the others off. Members are the direct children that carry a Toggle, in sibling order;
// inactive ones count too, so tab indices stay put when a tab is hidden.
//
// Without allowSwitchOff a tap on the tab that is on leaves it on, so one tab always stays
// selected once one was chosen; code may still switch every member off (SetIsOn(false)).
#include <functional>

namespace fr {

class Toggle;
class Widget;

class ToggleGroup {
  public:
    explicit ToggleGroup(Widget& widget) : widget_(widget) {}

    bool allowSwitchOff = false;
    // The member index turned on, or -1 after the last one was switched off (allowSwitchOff).
    std::function<void(int)> onChanged;

    int memberCount() const;
    Toggle* member(int index) const;          // nullptr out of range
    int IndexOf(const Toggle& toggle) const;  // -1 for a toggle that is not a member
    // The member that is on, or -1.
    int onIndex() const;
    // Turns a member on (and the others off); false for an index out of range.
    bool SetOnIndex(int index, bool notify = true);

  private:
    friend class Toggle;
    void SwitchOthersOff(const Toggle& keep, bool notify);
    // Calls onChanged for a member that came on, or with -1 when the last one went off.
    void Report(const Toggle& toggle, bool on);

    Widget& widget_;
};

}  // namespace fr
