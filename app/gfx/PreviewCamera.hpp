#pragma once
// Where a widget's 3D preview is seen from and where on the window it lands: a camera orbiting the
// preview's target, and the widget's rectangle in the bottom-left based pixels GL's viewport and
// scissor boxes use.
#include "engine/render/Camera.hpp"
#include "ui/render/DrawList.hpp"

namespace fr {

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size, window pixels
    bool empty() const { return w <= 0 || h <= 0; }
};

class PreviewCamera {
  public:
    // Yaw 0 puts the camera on the target's +z side looking towards -z; a positive yaw swings it
    // towards +x, a positive pitch lifts it. The near and far planes follow the distance.
    static Camera Orbit(const UiSceneView& view);
    // A top-left based rectangle as a GL box in a window `windowHeight` pixels high, widened to
    // whole pixels.
    static PixelBox ToGl(const UiRect& rect, int windowHeight);
    // The part of the view's rectangle inside its clip and the window; empty when none is.
    static PixelBox Visible(const UiSceneView& view, int windowWidth, int windowHeight);
};

}  // namespace fr
