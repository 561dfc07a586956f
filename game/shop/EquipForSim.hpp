#pragma once
// The simulator's kit: owns and wears the given items, then recomputes the suit bonuses, so a run
// can compare a suit against the starting kit.
#include <string>
#include <vector>

namespace fr {

class GameData;

// Returns what is wrong ("item 999 is not in the item table") and changes nothing when an id is
// unknown or has no slot; empty when every item is worn.
std::string EquipForSim(GameData& data, const std::vector<int>& itemIds);

}  // namespace fr
