// A page shows the worn bike and rider turning in a widget's rect: the draw list names the models
// and the rect, and the models never join the race scene.
#include <gtest/gtest.h>

#include "engine/scene/Node.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/ModelPreview.hpp"
#include "game/frontend/PageStack.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"
#include "ui/components/SceneView.hpp"

namespace fr::test {
namespace {

class ModelPreviewTest : public GameFixture {};

TEST_F(ModelPreviewTest, TheWornModelsTurnInsideTheWidgetsRect) {
    StartGame();
    Canvas& canvas = game().canvas();
    Widget* page = canvas.AddPage(std::make_unique<Widget>("Shop"));
    page->rect.Stretch();
    Widget& view = page->AddChild("Preview");
    view.rect.sizeDelta = {600, 600};

    ModelPreview preview(game().resources(), game().data());
    preview.Attach(view);
    preview.Show(game().data().CurrentUseBikeId, game().data().CurrentUseRiderId);
    EXPECT_EQ(preview.root().childCount(), 2);
    EXPECT_EQ(preview.root().parent(), nullptr);  // not part of the race scene

    preview.Update(0.5f);
    EXPECT_FLOAT_EQ(preview.yawDegrees(), ModelPreview::kTurnDegreesPerSecond * 0.5f);

    DrawList list;
    canvas.BuildDrawList(list);
    ASSERT_EQ(list.views.size(), 1u);
    EXPECT_EQ(list.views[0].subject, &preview.root());
    EXPECT_FLOAT_EQ(list.views[0].rect.w, view.screenRect().w);

    preview.Show(987654, 0);  // an unknown item shows nothing instead of failing
    EXPECT_EQ(preview.root().childCount(), 0);
}

// The first catalogue item of a kind.
const ItemEntity& FirstOf(const GameData& data, ItemType type) {
    for (const ItemEntity& item : data.ItemDataBase())
        if (ItemTypeFromText(item.itemType) == type) return item;
    ADD_FAILURE() << "no item of kind " << static_cast<int>(type);
    return data.ItemDataBase().front();
}

TEST_F(ModelPreviewTest, AnOfferedItemIsShownWithWhatIsWornInTheOtherSlots) {
    StartGame();
    const GameData& data = game().data();
    const int bike = data.EquippedId(ItemType::bike), rider = data.EquippedId(ItemType::rider);
    struct Case {
        ItemType type;
        int expectedBike, expectedRider;  // -1: the item itself
    };
    for (const Case& c : {Case{ItemType::bike, -1, rider}, Case{ItemType::rider, bike, -1},
                          Case{ItemType::mark, bike, 0}, Case{ItemType::turbo, bike, 0}}) {
        const ItemEntity& item = FirstOf(data, c.type);
        const ModelPreview::Look look = ModelPreview::LookOf(item, data);
        EXPECT_EQ(look.bikeId, c.expectedBike < 0 ? item.itemID : c.expectedBike) << item.itemType;
        EXPECT_EQ(look.riderId, c.expectedRider < 0 ? item.itemID : c.expectedRider) << item.itemType;
        EXPECT_EQ(look.markId, c.type == ItemType::mark ? item.itemID : 0) << item.itemType;
        EXPECT_EQ(look.turboId, c.type == ItemType::turbo ? item.itemID : 0) << item.itemType;
    }
}

}  // namespace
}  // namespace fr::test
