#pragma once
// Reorders a run of the draw list's quads so that quads that can share a draw call come together,
// without changing what is seen: a quad only moves past quads it does not overlap. Each quad gets
// a layer one above every earlier overlapping quad of another batch (the same as an overlapping
// quad of its own batch, which the batch draws in order anyway); the run is then drawn layer by
// layer, batch by batch, in list order within a batch. Button labels thus join one batch above
// all the buttons instead of one batch per button.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/render/DrawList.hpp"

namespace fr {

class DrawOrder {
  public:
    // Longer runs keep their order: the pairwise overlap test grows with the square of the run.
    static constexpr size_t kMaxRun = 1024;

    // Appends the indices begin..end-1 of `quads` to `order`, reordered. `batch[i]` names quad i's
    // batch: equal values may share a draw call. Overlap is judged on the quads' clipped screen
    // bounds.
    static void Append(const std::vector<UiQuad>& quads, const std::vector<uint32_t>& batch, size_t begin,
                       size_t end, std::vector<uint32_t>& order);
    // Working space a caller keeps between frames, so that ordering allocates nothing once warm.
    struct Scratch {
        std::vector<UiRect> bounds;
        std::vector<uint32_t> layer;
    };
    static void Append(const std::vector<UiQuad>& quads, const std::vector<uint32_t>& batch, size_t begin,
                       size_t end, std::vector<uint32_t>& order, Scratch& scratch);
    // A quad's screen bounds (rotation included), cut to its clip rectangle.
    static UiRect Bounds(const UiQuad& quad);
};

}  // namespace fr
