// A page shows the worn bike and rider turning in a widget's rect: the draw list names the models
// and the rect, and the models never join the race scene.
#include <gtest/gtest.h>

#include "engine/scene/Node.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/ModelPreview.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"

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

}  // namespace
}  // namespace fr::test
