#pragma once
// The items of a few track lists that lie within a stretch of track, found without reading every
// item each frame: the lists' items are kept sorted by where they lie along the track (z), and
// read again only when a list changes or one of them moves (a box knocked away, a coin drawn to
// the rider). The items come out list by list, each list in its own order, exactly as a walk over
// the whole lists would meet them, so whatever is summed over them adds up the same.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Node.hpp"

namespace fr {

class TrackItemWindow {
  public:
    static constexpr int kLists = 2;
    using Lists = std::array<const std::vector<Node*>*, kLists>;

    // Calls visit(list, node) for every item of the lists that may lie in [zMin, zMax] along the track
    // (null entries are skipped), the first list's in its order, then the second's. Items outside
    // the stretch are left out (all of them when zMin > zMax); the ones passed still need the
    // caller's own exact test. A stretch without finite ends passes every item.
    template <typename Visit>
    void ForEachNear(const Lists& lists, float zMin, float zMax, Visit&& visit) {
        Update(lists);
        if (!Windowed(zMin, zMax)) {
            if (nanCount_ == 0 && zMin > zMax) return;  // an empty stretch: nothing lies in it
            for (int l = 0; l < kLists; ++l)
                for (Node* n : *lists[static_cast<size_t>(l)])
                    if (n) visit(l, *n);
            return;
        }
        Pick(zMin, zMax);
        for (uint32_t key : picks_) {
            const int l = static_cast<int>(key >> kListShift);
            visit(l, *copy_[static_cast<size_t>(l)][key & kIndexMask]);
        }
    }

    // Items read again since the start (tests).
    uint64_t reads() const { return reads_; }

  private:
    static constexpr int kListShift = 28;
    static constexpr uint32_t kIndexMask = (1u << kListShift) - 1;

    struct Entry {
        float z;
        uint32_t key;  // list << kListShift | index in the list: sorted, the lists' own order
    };

    void Update(const Lists& lists);
    bool SameLists(const Lists& lists) const;
    void Rebuild(const Lists& lists);
    void Refresh();
    // Can the sorted entries answer this stretch? Not while an item has no place (NaN: it meets
    // every stretch), nor for a stretch without finite ends.
    bool Windowed(float zMin, float zMax) const {
        return nanCount_ == 0 && std::isfinite(zMin) && std::isfinite(zMax) && zMin <= zMax;
    }
    void Pick(float zMin, float zMax);
    float ZOf(uint32_t key);

    std::array<std::vector<Node*>, kLists> copy_;  // the lists as last read
    std::vector<Entry> sorted_;                    // by z
    std::vector<uint32_t> picks_;
    int nanCount_ = 0;
    bool built_ = false;
    uint64_t seenMoves_ = 0;
    uint64_t reads_ = 0;
};

}  // namespace fr
