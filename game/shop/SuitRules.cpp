/*
 * Turns an item into the texts and flags of its suit panel. Describe finds the suit in the
 * catalogue, compares its two pieces with what the profile wears and formats the result, changing
 * nothing. The OnShopSelectChange overloads build on it: the one with only an id first works out
 * the slot, and the other then recomputes the profile's factors.
 */
#include "game/shop/SuitRules.hpp"

#include "game/data/GameData.hpp"

namespace fr {

namespace {
std::string NameTerm(const GameData& data, int itemId) {
    const ItemEntity* item = data.GetItemById(itemId);
    // An id the catalogue does not know gives an empty name.
    return item ? item->itemName : std::string();
}
}  // namespace

std::string_view SuitRules::AddTypeTerm(SuitAddType type) {
    switch (type) {
        case SuitAddType::N2OTime:
            return "N2OTime";
        case SuitAddType::chargeSpeed:
            return "chargeSpeed";
        case SuitAddType::N2OSpeed:
            return "N2OSpeed";
        case SuitAddType::normalSpeed:
            return "normalSpeed";
        case SuitAddType::rotGold:
            return "rotGold";
        case SuitAddType::landAngel:
            return "landAngel";
        case SuitAddType::perfactLandAngel:
            return "perfactLandAngel";
        default:
            return "none";
    }
}

std::optional<SuitRules::View> SuitRules::Describe(ItemType type, int itemId) const {
    const SuitDataEntity* suit = data_.catalogue().FindSuitByPart(type, itemId);
    if (!suit) return std::nullopt;
    View v;
    v.suitId = suit->id;
    v.title = suit->name;
    int firstId = 0;
    int secondId = 0;
    // Both ids of a pair must be set. A bike and rider pair is taken before a turbo and mark pair;
    // with neither, the names stay empty and the count is 0.
    if (suit->bikeID > 0 && suit->riderID > 0) {
        v.firstPrefix = "bikeset";
        v.secondPrefix = "riderset";
        firstId = suit->bikeID;
        secondId = suit->riderID;
        v.firstWorn = data_.CurrentUseBikeId == firstId;
        v.secondWorn = data_.CurrentUseRiderId == secondId;
    } else if (suit->turboID > 0 && suit->markID > 0) {
        v.firstPrefix = "turboset";
        v.secondPrefix = "markset";
        firstId = suit->turboID;
        secondId = suit->markID;
        v.firstWorn = data_.CurrentUseTurboId == firstId;
        v.secondWorn = data_.CurrentUseMarkId == secondId;
    }
    v.first = NameTerm(data_, firstId);
    v.second = NameTerm(data_, secondId);
    v.worn = (v.firstWorn ? 1 : 0) + (v.secondWorn ? 1 : 0);
    // With the bike worn but not the rider, worn is 1 and this reads "(1/2)".
    v.amount = "(" + std::to_string(v.worn) + "/2)";
    for (const auto& [kind, percent] :
         {std::pair{suit->addTypeA, suit->addTypeAValue}, std::pair{suit->addTypeB, suit->addTypeBValue}}) {
        // A suit has two bonus places; an unused one adds no entry, so the list holds zero to two.
        if (kind == SuitAddType::none) continue;
        v.bonuses.push_back(Bonus{std::string(AddTypeTerm(kind)), "+" + std::to_string(percent) + "%"});
    }
    return v;
}

std::optional<SuitRules::View> SuitRules::OnShopSelectChange(ItemType type, int itemId) {
    std::optional<View> view = Describe(type, itemId);
    // Runs even when the item belongs to no suit.
    data_.ResetSuitAdd();
    return view;
}

std::optional<SuitRules::View> SuitRules::OnShopSelectChange(int itemId) {
    const ItemEntity* item = data_.GetItemById(itemId);
    if (!item) return std::nullopt;
    const ItemType type = ItemTypeFromText(item->itemType);
    if (type == ItemType::none) return std::nullopt;  // no slot: nothing changes
    return OnShopSelectChange(type, itemId);
}

}  // namespace fr
