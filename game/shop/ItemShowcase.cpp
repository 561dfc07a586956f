/*
 * Feeds one item's look to a model preview and aims the view's camera by the item's type; Update
 * must run for the models to move.
 */
#include "game/shop/ItemShowcase.hpp"

#include "game/data/GameData.hpp"
#include "game/frontend/ModelPreview.hpp"
#include "ui/Widget.hpp"

namespace fr {

ItemShowcase::ItemShowcase(Resources& resources, GameData& data)
    : data_(data), preview_(std::make_unique<ModelPreview>(resources, data)) {}

// Defined here because unique_ptr needs the complete ModelPreview to delete it.
ItemShowcase::~ItemShowcase() = default;

void ItemShowcase::Attach(Widget* view) {
    view_ = view;
    if (view_) preview_->Attach(*view_);
}

void ItemShowcase::Show(const ItemEntity* item) {
    preview_->Show(item ? ModelPreview::LookOf(*item, data_) : ModelPreview::Look{});
    if (item && view_ && view_->sceneView())
        ModelPreview::Aim(*view_->sceneView(), ItemTypeFromText(item->itemType));
}

void ItemShowcase::Update(float dt) {
    preview_->Update(dt);
}

}  // namespace fr
