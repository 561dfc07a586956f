#pragma once
// The unit meshes every primitive is drawn from, centred on the origin and one unit across:
// box; wedge (a ramp rising from the front edge, -z, to a high back edge, +z, like its collider);
// cylinder and disc (axis y, diameter 1 in x and z; a disc is a thin cylinder, its thickness the
// primitive's y size); sphere (diameter 1); quad (a flat square in the xz plane seen from both
// sides). Triangles wind clockwise seen from outside, in the game's left-handed world.
#include <vector>

#include "engine/scene/Primitive.hpp"

namespace fr {

struct MeshVertex {
    float position[3];
    float normal[3];
};

class PrimitiveMesh {
  public:
    static std::vector<MeshVertex> Build(PrimitiveShape shape);
};

}  // namespace fr
