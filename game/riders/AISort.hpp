#pragma once
// Orders the computer riders by distance travelled: the one furthest along the track first.
namespace fr {

class AI;

struct AISort {
    // -1 when a is further along than b, 1 when it is behind, 0 when level.
    static int Compare(const AI& a, const AI& b);
    // Strict "a sorts before b", for std::sort.
    bool operator()(const AI& a, const AI& b) const { return Compare(a, b) < 0; }
    bool operator()(const AI* a, const AI* b) const { return Compare(*a, *b) < 0; }
};

}  // namespace fr
