#pragma once
// The turning models of one offered item in a page's model area: the item with what the player
// wears in the other slots, framed for that kind of item. A page without the area shows nothing.
#include <memory>

namespace fr {

class GameData;
class ModelPreview;
class Resources;
class Widget;
struct ItemEntity;

class ItemShowcase {
  public:
    ItemShowcase(Resources& resources, GameData& data);
    ~ItemShowcase();
    ItemShowcase(const ItemShowcase&) = delete;
    ItemShowcase& operator=(const ItemShowcase&) = delete;

    // The widget the models are drawn in (nullptr: the page has none).
    void Attach(Widget* view);
    // nullptr empties the area.
    void Show(const ItemEntity* item);
    void Update(float dt);

  private:
    GameData& data_;
    std::unique_ptr<ModelPreview> preview_;
    Widget* view_ = nullptr;
};

}  // namespace fr
