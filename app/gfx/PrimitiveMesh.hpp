#pragma once
// The unit meshes every primitive is drawn from, centred on the origin and one unit across:
// box; wedge (a ramp rising from the front edge, -z, to a high back edge, +z, like its collider);
// cylinder and disc (axis y, diameter 1 in x and z; a disc is a thin cylinder, its thickness the
// primitive's y size); sphere (diameter 1); quad (a flat square in the xz plane seen from both
// sides). The richer shapes keep the cylinder's axis and size: roundedBox (a box with edges
// bevelled by a fifth of its side, shaded as if rounded), capsule (ends a quarter of its height each), cone
// (apex up), taperedCylinder (top 0.6 of the base's width) and torus (a ring about y, its tube a fifth of the
// diameter thick and the full height tall, so the y size sets a tyre's width). Round surfaces
// carry smooth normals. Triangles wind clockwise seen from outside, in the game's left-handed world.
#include <cstdint>
#include <vector>

#include "engine/scene/Primitive.hpp"

namespace fr {

struct MeshVertex {
    float position[3];
    float normal[3];
};

// How finely a round shape is cut: the full mesh, or half the segments round its axis for the far
// ones, a few pixels across.
enum class MeshDetail { full, coarse };

class PrimitiveMesh {
  public:
    // One mesh per shape, each drawn with one instanced call.
    static constexpr int kShapeCount = kPrimitiveShapeCount;
    static std::vector<MeshVertex> Build(PrimitiveShape shape, MeshDetail detail = MeshDetail::full);
    // Whether the shape's coarse mesh differs from its full one (the round shapes).
    static bool HasCoarse(PrimitiveShape shape);
    // The blob shadow's mesh: a flat disc in the xz plane, diameter 1, seen from above only, made
    // of a fan and rings around its centre (`segments` around) so a fade by radius worked out per
    // vertex still looks round.
    static std::vector<MeshVertex> BuildShadowDisc(int segments = 16);
};

// A mesh with its shared corners merged: each distinct vertex once, triangles as indices into
// them. The software rasteriser shades an indexed vertex once however many triangles share it.
struct IndexedMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;

    static IndexedMesh From(const std::vector<MeshVertex>& triangles);
};

}  // namespace fr
