// The loader's page: laid out ahead on the loading thread, drawn by the window.
#include "app/window/LoadingScreen.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/GameFixture.hpp"

namespace fr {
namespace {

std::vector<UiRect> Rects(const DrawList& list) {
    std::vector<UiRect> rects;
    for (const UiQuad& quad : list.quads) rects.push_back(quad.rect);
    return rects;
}

void ExpectSameLayout(const std::vector<UiRect>& a, const std::vector<UiRect>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_FLOAT_EQ(a[i].x, b[i].x) << "quad " << i;
        EXPECT_FLOAT_EQ(a[i].y, b[i].y) << "quad " << i;
        EXPECT_FLOAT_EQ(a[i].w, b[i].w) << "quad " << i;
        EXPECT_FLOAT_EQ(a[i].h, b[i].h) << "quad " << i;
    }
}

// The prepared page serves the first frame only at the size it was laid out for; a window that
// came up at another size (or any later frame) gets the page laid out anew.
TEST(LoadingScreen, APreparedPageServesTheFirstFrameOnlyAtItsSize) {
    struct Case {
        int preparedW, preparedH, shownW, shownH;
    };
    for (const Case c : {Case{540, 960, 540, 960}, Case{540, 960, 1080, 1920}, Case{800, 600, 540, 960}}) {
        SCOPED_TRACE(testing::Message()
                     << c.preparedW << "x" << c.preparedH << " shown at " << c.shownW << "x" << c.shownH);
        LoadingScreen fresh(test::SourceAssets());
        const std::vector<UiRect> expected = Rects(fresh.Build(c.shownW, c.shownH));
        ASSERT_FALSE(expected.empty());

        LoadingScreen screen(test::SourceAssets());
        screen.Prepare(c.preparedW, c.preparedH);
        ExpectSameLayout(Rects(screen.Build(c.shownW, c.shownH)), expected);
        // The next frame is laid out as usual, at whatever size the window has then.
        LoadingScreen other(test::SourceAssets());
        ExpectSameLayout(Rects(screen.Build(c.preparedW, c.preparedH)),
                         Rects(other.Build(c.preparedW, c.preparedH)));
    }
}

}  // namespace
}  // namespace fr
