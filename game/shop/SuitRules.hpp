#pragma once
// What the suit panel shows next to an item (the shop, the discount page): the suit the item
// belongs to, its two pieces, how many of them are worn and its bonuses, lit when both are worn.
// The bonus factors themselves are the profile's (GameData::ResetSuitAdd).
#include <optional>
#include <string>
#include <vector>

namespace fr {

class GameData;
enum class ItemType : int;
enum class SuitAddType : int;

class SuitRules {
  public:
    struct Bonus {
        std::string term;   // the bonus kind's term, e.g. "N2OTime"
        std::string value;  // "+10%"
    };
    struct View {
        int suitId = 0;
        std::string title;         // the suit's name term
        std::string firstPrefix;   // "bikeset" or "turboset"
        std::string secondPrefix;  // "riderset" or "markset"
        std::string first;         // the first piece's name term
        std::string second;
        bool firstWorn = false;
        bool secondWorn = false;
        int worn = 0;        // 0..2
        std::string amount;  // "(n/2)"
        std::vector<Bonus> bonuses;
        bool active() const { return worn == 2; }
    };

    explicit SuitRules(GameData& data) : data_(data) {}

    // The suit that holds `itemId` in slot `type`, as worn now; none (the panel hides) for actions
    // and items of no suit. Recomputes the profile's bonus factors, as every panel update does.
    std::optional<View> OnShopSelectChange(ItemType type, int itemId);
    std::optional<View> OnShopSelectChange(int itemId);
    // The same without touching the factors.
    std::optional<View> Describe(ItemType type, int itemId) const;

    static std::string_view AddTypeTerm(SuitAddType type);

  private:
    GameData& data_;
};

}  // namespace fr
