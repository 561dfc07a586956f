/*
 * Fills whichever of the three label widgets are set, so a page may leave out any of them.
 */
#include "game/shop/ItemLabel.hpp"

#include <string>

#include "game/data/GameData.hpp"
#include "ui/Widget.hpp"

namespace fr {

namespace {
void SetTerm(Widget* w, const std::string& term) {
    if (!w || !w->text()) return;
    w->text()->term = term;
    w->text()->text = term;  // shown as it is where no language is loaded
}
}  // namespace

void ItemLabel::Show(const ItemEntity& item, const GameData& data) const {
    SetTerm(name, item.itemName);
    SetTerm(qualityText, std::string(ItemQualityTerm(item.itemQuality)));
    // The cast turns a negative quality into a huge index, so the bound check leaves the old
    // colour.
    const size_t index = static_cast<size_t>(item.itemQuality);
    if (quality && quality->image() && index < data.QualityColors.size())
        quality->image()->color = data.QualityColors[index];
}

}  // namespace fr
