#pragma once
// Lays a stage's backdrop along the track: the land beyond the verge, distant silhouettes (mesas,
// canyon walls, city blocks with lit windows, candy hills, the sea with palms) and small verge
// details (posts, rocks, bushes, lamps, signs), in the colours of the stage's palette.
//
// The track runs along +z from 0 with the road and its barriers within |x| < kRoadClear; nothing is
// laid there. The same seed, palette and length always give the same scenery; the generator has its
// own random numbers, so the race's draws are untouched. Pieces come in chunks of kChunkLength along
// z with at most kMaxPiecesPerChunk each: shapes are few and big, the fog hides the far end.
#include <cstdint>

#include "engine/render/Backdrop.hpp"
#include "game/world/StagePalette.hpp"

namespace fr {

class SceneryGenerator {
  public:
    static constexpr float kChunkLength = 50.0f;
    static constexpr float kRoadClear = 7.5f;  // half the road with its barriers and a margin
    static constexpr int kMaxPiecesPerChunk = 24;
    // Scenery starts this far behind the start line and runs this far past the finish.
    static constexpr float kLeadIn = 100.0f;
    static constexpr float kRunOut = 300.0f;

    // The backdrop of a track `trackLength` units long.
    static Backdrop Build(const StagePalette& palette, float trackLength, uint64_t seed);
};

}  // namespace fr
