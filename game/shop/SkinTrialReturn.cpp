/*
 * Restores the item recorded before a trial in the bike, rider, mark and turbo slots.
 */
#include "game/shop/SkinTrialReturn.hpp"

#include "game/data/GameData.hpp"

namespace fr {

bool SkinTrialReturn::GiveBack() {
    GameData& d = data_;
    struct Slot {
        ItemType type;
        int before;
    };
    const Slot slots[] = {{ItemType::bike, d.TryBeforeBikeSkinId},
                          {ItemType::rider, d.TryBeforeRiderSkinId},
                          {ItemType::mark, d.TryBeforeMarkSkinId},
                          {ItemType::turbo, d.TryBeforeTurboSkinId}};
    bool changed = false;
    for (const Slot& slot : slots) {
        const int worn = d.EquippedId(slot.type);
        // A recorded id of 0 means there is nothing to go back to, so the slot keeps what it
        // wears.
        if (d.IsOwned(worn) || slot.before == 0) continue;
        d.SetEquipped(slot.type, slot.before);
        changed = true;
    }
    return changed;
}

}  // namespace fr
