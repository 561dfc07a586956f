#pragma once
// The kind of every road item, carried by the item's node (`Node::roadItemType`). Riders react to
// it; the track builder only tells explosives, boxes and rainbow-road ramps apart.
#include <cstdint>

namespace fr {

enum class RoadItemType : int32_t {
    none = 0,
    obstacle = 1,  // a ramp
    speed = 2,     // a speed pad
    explosion = 3,
    box = 4,
    coin = 5,
    key = 6,
    TreasureChest = 7,
    rainbow = 8,     // the ramp up to the rainbow road
    rainbowEnd = 9,  // the end of the rainbow road: the rider falls back to the track
    diamond = 10,
    rainbowObstacle = 11,  // a ramp on the rainbow road
    rainbowExplosion = 12,
};

}  // namespace fr
