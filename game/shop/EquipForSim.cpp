/*
 * Puts a list of items on the profile in two passes: the first only checks, so with one good and
 * one unknown id nothing is owned or worn.
 */
#include "game/shop/EquipForSim.hpp"

#include "game/data/GameData.hpp"

namespace fr {

std::string EquipForSim(GameData& data, const std::vector<int>& itemIds) {
    for (int id : itemIds) {
        const ItemEntity* item = data.GetItemById(id);
        if (!item) return "item " + std::to_string(id) + " is not in the item table";
        if (ItemTypeFromText(item->itemType) == ItemType::none)
            return "item " + std::to_string(id) + " has no slot (type \"" + item->itemType + "\")";
    }
    for (int id : itemIds) {
        data.AddOwned(id);
        data.Equip(id);
    }
    data.ResetSuitAdd();
    return {};
}

}  // namespace fr
