/*
 * Answers from an item's node alone what kind it is and where it lies, keeping no state.
 */
#include "game/race/RoadItem.hpp"

#include "engine/scene/Node.hpp"

namespace fr {

RoadItemType RoadItem::TypeOf(const Node& item) {
    if (item.roadItemType != 0) return static_cast<RoadItemType>(item.roadItemType);
    if (const Node* first = item.GetChild(0)) return static_cast<RoadItemType>(first->roadItemType);
    return RoadItemType::none;
}

bool RoadItem::IsHazard(const Node& item) {
    // `rainbowExplosion` is a separate kind and does not count as a hazard here.
    const RoadItemType type = TypeOf(item);
    return type == RoadItemType::explosion || type == RoadItemType::box;
}

Vec3 RoadItem::TrackPosition(const Node& item) {
    return item.localPosition();
}

}  // namespace fr
