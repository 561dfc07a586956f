#pragma once
// Sizes its widget to what it holds: the content of its layout group (padding, children and
// spacing) or the text of its label (wrapped at the widget's width when the label wraps). A scroll
// view's content with a vertical group and a vertical fitter grows with its rows.
//
// The size is set on the widget's own rect (sizeDelta, keeping its anchors) before the widget is
// laid out, every layout; an axis left unconstrained is not touched.
#include <cstdint>

namespace fr {

enum class FitMode : uint8_t { Unconstrained, PreferredSize };

class ContentSizeFitter {
  public:
    FitMode horizontal = FitMode::Unconstrained;
    FitMode vertical = FitMode::Unconstrained;
};

}  // namespace fr
