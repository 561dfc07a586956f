#pragma once
// The curved world: every frame hands the track and scenery shaders how strongly the world bends
// away from the viewer (`x` sideways, `y` downwards), where the bend starts (the world position of
// `CurveOrigin`, or `origin` when there is no such node) and over what distance it stays flat
// (`falloff`).
#include "engine/math/Vec3.hpp"

namespace fr {

struct RenderEnvironment;
class Node;

class CurvedControl {
  public:
    // A null environment (no renderer) leaves nothing to write: Update does nothing.
    explicit CurvedControl(RenderEnvironment* environment) : environment_(environment) {}

    void Update();

    Node* CurveOrigin = nullptr;
    Vec3 origin{};
    float x = 0.0f;
    float y = 0.0f;
    float falloff = 0.0f;

  private:
    RenderEnvironment* environment_;
};

}  // namespace fr
