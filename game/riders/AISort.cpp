/*
 * Compares track positions only: a greater z sorts first, and equal z is a tie.
 */
#include "game/riders/AISort.hpp"

#include "game/riders/AI.hpp"

namespace fr {

int AISort::Compare(const AI& a, const AI& b) {
    const float za = a.GetPositionZ();
    const float zb = b.GetPositionZ();
    if (za > zb) return -1;
    if (za < zb) return 1;
    return 0;
}

}  // namespace fr
