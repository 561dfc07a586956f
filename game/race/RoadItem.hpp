#pragma once
// Reading a laid road item: its kind and where it lies. The kind sits on the item's own node, or
// (for items whose root is only a holder) on its first child.
#include "engine/math/Vec3.hpp"
#include "game/race/RoadItemType.hpp"

namespace fr {

class Node;

class RoadItem {
  public:
    // The item's kind: its own `roadItemType`, else its first child's, else none.
    static RoadItemType TypeOf(const Node& item);
    static bool Is(const Node& item, RoadItemType type) { return TypeOf(item) == type; }
    // Explosives and boxes: nothing is laid on top of them (coins, the key, the chest).
    static bool IsHazard(const Node& item);
    // The item's position under its parent (the track's frame: x across the lanes, z along it).
    static Vec3 TrackPosition(const Node& item);
};

}  // namespace fr
