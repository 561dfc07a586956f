/*
 * Fixed lookups over the catalogue records: slot text to enum and back, quality to its term, and
 * slot number to a row's reward fields. They keep no state, and unmatched input gets a fallback
 * value instead of an error.
 */
#include "game/data/Records.hpp"

namespace fr {

// The match is exact and case-sensitive, so "Bike" gives none. Spellings must mirror ItemTypeText
// for a round trip to hold.
ItemType ItemTypeFromText(std::string_view text) {
    if (text == "bike") return ItemType::bike;
    if (text == "rider") return ItemType::rider;
    if (text == "turbo") return ItemType::turbo;
    if (text == "mark") return ItemType::mark;
    if (text == "action") return ItemType::action;
    return ItemType::none;
}

std::string_view ItemTypeText(ItemType type) {
    switch (type) {
        case ItemType::bike:
            return "bike";
        case ItemType::rider:
            return "rider";
        case ItemType::turbo:
            return "turbo";
        case ItemType::mark:
            return "mark";
        case ItemType::action:
            return "action";
        case ItemType::none:
            break;
    }
    // Also reached by a number cast to ItemType outside its values, such as 9.
    return "none";
}

std::string_view ItemQualityTerm(itemQuality quality) {
    switch (quality) {
        case itemQuality::rare:
            return "rare";
        case itemQuality::epic:
            return "epic";
        case itemQuality::basic:
            break;
    }
    // Out-of-range qualities end up here too, labelled as basic.
    return "basic";
}

// Copies the three fields, so later edits to the row don't show. Slots count from 1: slot 3, day
// 2's first, reads rewardType3, item3Id and item3LookAdTimes, while 0 gives nothing.
std::optional<TimeLimitedSlot> GetTimeLimitedSlot(const TimeLimitedActivityDataEntity& r, int slot) {
    switch (slot) {
        case 1:
            return TimeLimitedSlot{r.rewardType1, r.item1Id, r.item1LookAdTimes};
        case 2:
            return TimeLimitedSlot{r.rewardType2, r.item2Id, r.item2LookAdTimes};
        case 3:
            return TimeLimitedSlot{r.rewardType3, r.item3Id, r.item3LookAdTimes};
        case 4:
            return TimeLimitedSlot{r.rewardType4, r.item4Id, r.item4LookAdTimes};
        case 5:
            return TimeLimitedSlot{r.rewardType5, r.item5Id, r.item5LookAdTimes};
        case 6:
            return TimeLimitedSlot{r.rewardType6, r.item6Id, r.item6LookAdTimes};
        default:
            return std::nullopt;
    }
}

}  // namespace fr
