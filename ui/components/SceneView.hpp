#pragma once
// A 3D preview inside a page: the models under `subject` drawn by the app's renderer into the
// widget's rect, seen from a camera orbiting `target`. The subject is set in code (pages load the
// camera settings only) and is not owned; it is a tree of its own, not part of the race scene.
// Canvas::BuildDrawList lists one UiSceneView per active, visible widget whose subject is set.
#include "engine/math/Color.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

class Node;

class SceneView {
  public:
    const Node* subject = nullptr;  // models to show; not owned; not part of the race scene
    Vec3 target{0, 0.8f, 0};        // point the camera looks at, in the subject's world space
    float yawDeg = 0;               // camera orbit around target (0: camera on +z looking at -z)
    float pitchDeg = 12;            // camera elevation
    float distance = 4.5f;
    float fovDeg = 30;
    Color ambient{0.55f, 0.55f, 0.6f, 1};
    bool clearBackground = false;  // false: models drawn over the page behind them
};

}  // namespace fr
