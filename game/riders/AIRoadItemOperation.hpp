#pragma once
// The operation a computer rider is carrying out, with the road item it concerns. A rainbow-road
// ramp outranks everything else, so a rider lined up for it is not pulled away by later items.
#include "game/race/RoadItem.hpp"
#include "game/riders/AIOperation.hpp"

namespace fr {

class Node;

struct AIRoadItemOperation {
    static constexpr int kRainbowPriority = 20;

    Node* Item = nullptr;  // null: no operation in force
    AIOperation Operation = AIOperation::none;
    int Priority = 0;

    void SetPriority() {
        Priority = Item && RoadItem::Is(*Item, RoadItemType::rainbowObstacle) ? kRainbowPriority : 0;
    }
    bool InForce() const { return Item != nullptr; }
    void Clear() { *this = AIRoadItemOperation{}; }
};

}  // namespace fr
