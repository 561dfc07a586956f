#pragma once
// A horizontal value bar: the `fill` child stretches from the left to the value, the `handle`
// child sits at the value. Dragging the pointer across it sets the value when interactable;
// read-only progress bars set `interactable = false` and call SetValue.
#include <functional>
#include <string>

namespace fr {

class Widget;

class Slider {
  public:
    explicit Slider(Widget& widget) : widget_(widget) {}

    bool interactable = true;
    bool wholeNumbers = false;
    std::function<void(float)> onValueChanged;
    std::string fill;    // child path, e.g. "Fill Area/Fill"; its anchors are set from the value
    std::string handle;  // child path, optional

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    // 0..1 position of the value between min and max.
    float normalizedValue() const;
    // A range with max < min is swapped; the value is clamped into it.
    void SetRange(float minValue, float maxValue);
    // Clamps (and rounds with wholeNumbers); onValueChanged runs when it changed and notify is set.
    void SetValue(float value, bool notify = true);
    void SetNormalizedValue(float t, bool notify = true);
    // Moves the fill and handle children to the value.
    void Refresh();

  private:
    Widget& widget_;
    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
};

}  // namespace fr
