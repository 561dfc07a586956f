#pragma once
// The stage's distant scenery and verge details: plain coloured primitives placed once per track,
// grouped in chunks along the road so the renderer can throw a whole chunk away with one test.
// They are drawn with the scene's own shapes (so they share its draw calls) but are no part of the
// scene tree: nothing collides with them and the headless game never looks at them.
#include <memory>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/scene/Primitive.hpp"

namespace fr {

struct BackdropPiece {
    PrimitiveShape shape = PrimitiveShape::Box;
    Matrix4x4 model;  // unit mesh -> world
    Color color = Color::white;
    bool emissive = false;  // lit windows, lamps
};

struct BackdropChunk {
    Vec3 center;          // of the sphere around every piece of the chunk
    float radius = 0.0f;  // world units
    std::vector<BackdropPiece> pieces;
};

struct Backdrop {
    std::vector<BackdropChunk> chunks;

    size_t PieceCount() const {
        size_t n = 0;
        for (const BackdropChunk& c : chunks) n += c.pieces.size();
        return n;
    }
};

using BackdropPtr = std::shared_ptr<const Backdrop>;

}  // namespace fr
