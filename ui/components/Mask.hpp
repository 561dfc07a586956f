#pragma once
// Clips the widget's children (and their hit tests) to the widget's rect.
namespace fr {

class Mask {
  public:
    // false: the widget's own image is not drawn, it only clips.
    bool showGraphic = true;
};

}  // namespace fr
