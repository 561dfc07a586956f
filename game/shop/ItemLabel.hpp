#pragma once
// The name and quality label of an item as the trial and offer pages show it: the item's name
// term, the quality term, and the quality colour behind it.
namespace fr {

class GameData;
class Widget;
struct ItemEntity;

struct ItemLabel {
    Widget* name = nullptr;
    Widget* quality = nullptr;      // the quality's background (takes the quality colour)
    Widget* qualityText = nullptr;  // the quality's term

    void Show(const ItemEntity& item, const GameData& data) const;
};

}  // namespace fr
