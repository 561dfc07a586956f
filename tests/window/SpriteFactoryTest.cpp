// The drawn sprites: icons are shapes on a clear background, flags fill their box, other names a
// plain white square.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/gfx/SpriteFactory.hpp"
#include "app/gfx/SpriteIcons.hpp"
#include "engine/resources/JsonText.hpp"
#include "game/shop/ItemIcons.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

uint8_t AlphaAt(const SpritePixels& s, int x, int y) {
    return s.rgba[static_cast<size_t>((y * s.width + x) * 4 + 3)];
}

TEST(SpriteFactory, IconsAreShapesFlagsAndOthersFillTheirBox) {
    struct Case {
        const char* name;
        bool clearCorner;
    };
    const int mid = SpriteFactory::kSize / 2;
    for (const Case& c : {Case{"coin", true}, Case{"diamond", true}, Case{"key", true},
                          Case{"Flag/DE", false}, Case{"no such sprite", false}}) {
        const SpritePixels s = SpriteFactory::Make(c.name);
        ASSERT_EQ(s.width, SpriteFactory::kSize) << c.name;
        ASSERT_EQ(s.rgba.size(), static_cast<size_t>(s.width * s.height * 4)) << c.name;
        EXPECT_EQ(AlphaAt(s, 0, 0) == 0, c.clearCorner) << c.name;
        if (std::string(c.name) != "key") {
            EXPECT_EQ(AlphaAt(s, mid, mid), 255) << c.name;
        }
    }
    // Different countries get different bands.
    EXPECT_NE(SpriteFactory::Make("Flag/DE").rgba, SpriteFactory::Make("Flag/FR").rgba);
}

uint8_t GreyAt(const SpritePixels& s, int x, int y) {
    return s.rgba[static_cast<size_t>((y * s.width + x) * 4)];
}

// Panel shapes: opaque white middles, clear corners whose size follows the radius, and soft
// (partly covered) pixels along the curve rather than a staircase.
TEST(SpriteFactory, PanelShapesHaveRoundCornersOfTheirRadius) {
    struct Case {
        const char* name;
        int radius;
    };
    const int last = SpriteFactory::kSize - 1, mid = SpriteFactory::kSize / 2;
    for (const Case& c :
         {Case{"ui/rounded", 24}, Case{"ui/button", 24}, Case{"ui/pill", 32}, Case{"ui/circle", 32}}) {
        const SpritePixels s = SpriteFactory::Make(c.name);
        ASSERT_EQ(s.width, SpriteFactory::kSize) << c.name;
        EXPECT_EQ(AlphaAt(s, mid, mid), 255) << c.name;
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}, std::pair{last, last}})
            EXPECT_EQ(AlphaAt(s, x, y), 0) << c.name;
        // The middle of each side is covered; the corner is clear to about radius * (1 - 1/sqrt 2).
        EXPECT_GE(AlphaAt(s, 0, mid), 250) << c.name;
        const int clear = static_cast<int>(c.radius * 0.29f) - 1;
        EXPECT_EQ(AlphaAt(s, clear, clear), 0) << c.name;
        EXPECT_EQ(AlphaAt(s, clear + 3, clear + 3), 255) << c.name;
        int soft = 0;
        for (size_t i = 3; i < s.rgba.size(); i += 4) soft += s.rgba[i] > 0 && s.rgba[i] < 255;
        EXPECT_GT(soft, 20) << c.name;
    }
    // The button is lit from above and has a darker lip along its bottom.
    const SpritePixels button = SpriteFactory::Make("ui/button");
    EXPECT_GT(GreyAt(button, mid, 4), GreyAt(button, mid, 40));
    EXPECT_GT(GreyAt(button, mid, 40), GreyAt(button, mid, last - 1) + 20);
    EXPECT_EQ(GreyAt(SpriteFactory::Make("ui/rounded"), mid, last - 1), 255);
}

TEST(SpriteFactory, ThePlaceholderIsAGreyFramedPicture) {
    const SpritePixels s = SpriteFactory::Make("ui/placeholder");
    ASSERT_EQ(s.width, SpriteFactory::kSize);
    const int mid = SpriteFactory::kSize / 2;
    std::set<int> greys;
    for (size_t i = 0; i < s.rgba.size(); i += 4) {
        EXPECT_TRUE(s.rgba[i] == s.rgba[i + 1] && s.rgba[i] == s.rgba[i + 2]) << "not grey at " << i / 4;
        if (s.rgba[i + 3] == 255) greys.insert(s.rgba[i]);
    }
    EXPECT_GE(greys.size(), 4u);  // frame, ground, sun, mountain
    EXPECT_EQ(AlphaAt(s, mid, mid), 255);
    EXPECT_EQ(AlphaAt(s, mid, 2), 255);  // the frame itself is opaque
    EXPECT_LT(GreyAt(s, mid, 2), GreyAt(s, mid, mid - 10));
}

// Every icon is a real shape: some coverage but not a full square, a dark rim, and no two alike.
TEST(SpriteFactory, IconsAreDistinctShapesWithADarkRim) {
    std::set<std::vector<uint8_t>> seen;
    for (const char* name :
         {"icon/settings", "icon/shop", "icon/sign", "icon/quests", "icon/activity", "icon/video",
          "icon/play", "icon/photo", "icon/close", "icon/back", "icon/stamina", "ui/wheel"}) {
        const SpritePixels s = SpriteFactory::Make(name);
        ASSERT_EQ(s.width, SpriteFactory::kSize) << name;
        int covered = 0, dark = 0;
        for (size_t i = 0; i < s.rgba.size(); i += 4) {
            covered += s.rgba[i + 3] > 128;
            dark += s.rgba[i + 3] > 200 && s.rgba[i] < 60;
        }
        const int all = s.width * s.height;
        EXPECT_GT(covered, all / 10) << name;
        EXPECT_LT(covered, all * 9 / 10) << name;
        EXPECT_GT(dark, 40) << name << ": the rim";
        EXPECT_EQ(AlphaAt(s, 0, 0), 0) << name;
        EXPECT_TRUE(seen.insert(s.rgba).second) << name << " looks like another icon";
    }
}

// The atlas holds every fixed sprite once, pixel for pixel, inside its own cell with a gutter.
TEST(SpriteFactory, TheAtlasHoldsEachSpriteInItsOwnCell) {
    const SpriteAtlas atlas = SpriteFactory::BuildAtlas();
    const SpritePixels& a = atlas.pixels;
    ASSERT_GT(a.width, 0);
    ASSERT_EQ(a.rgba.size(), static_cast<size_t>(a.width * a.height * 4));
    EXPECT_EQ(atlas.cells.size(), SpriteFactory::AtlasNames().size());
    EXPECT_EQ(atlas.Find("Flag/DE"), nullptr) << "flags are drawn on their own";
    for (const std::string& name : SpriteFactory::AtlasNames()) {
        const UiRect* cell = atlas.Find(name);
        ASSERT_NE(cell, nullptr) << name;
        const int x0 = static_cast<int>(std::lround(cell->x * static_cast<float>(a.width)));
        const int y0 = static_cast<int>(std::lround(cell->y * static_cast<float>(a.height)));
        EXPECT_EQ(static_cast<int>(std::lround(cell->w * static_cast<float>(a.width))), SpriteFactory::kSize);
        ASSERT_GE(x0, SpriteFactory::kGutter) << name;
        const SpritePixels sprite = SpriteFactory::Make(name);
        for (int y = -SpriteFactory::kGutter; y < sprite.height + SpriteFactory::kGutter; y += 7) {
            for (int x = -SpriteFactory::kGutter; x < sprite.width + SpriteFactory::kGutter; x += 5) {
                const int sx = std::clamp(x, 0, sprite.width - 1), sy = std::clamp(y, 0, sprite.height - 1);
                ASSERT_EQ(a.rgba[static_cast<size_t>(((y0 + y) * a.width + x0 + x) * 4 + 3)],
                          AlphaAt(sprite, sx, sy))
                    << name << " at " << x << "," << y;
            }
        }
    }
}

// The panel: an opaque body with a lighter rim, and a soft shadow below it that fades out.
TEST(SpriteFactory, ThePanelHasARimAndASoftShadow) {
    const SpritePixels s = SpriteFactory::Make("ui/panel");
    const int mid = SpriteFactory::kSize / 2, last = SpriteFactory::kSize - 1;
    EXPECT_EQ(AlphaAt(s, mid, mid), 255);
    EXPECT_GT(GreyAt(s, mid, 8), GreyAt(s, mid, mid)) << "the rim is lighter than the body";
    EXPECT_GT(AlphaAt(s, mid, last - 1), 0) << "shadow under the bottom edge";
    EXPECT_LT(AlphaAt(s, mid, last - 1), 200);
    EXPECT_LT(GreyAt(s, mid, last - 1), 40) << "the shadow is dark";
}

// Pictures the tables name (stage badges, shop icons) are drawn, not left as white squares, and old
// names reach the sprite they meant.
TEST(SpriteFactory, StageAndItemPicturesAreDrawnAndOldNamesAliased) {
    const int last = SpriteFactory::kSize - 1;
    for (const char* name : {"MapCircleIcon/desert", "MapRectangleIcon/desert", "SkinIcon/1001"}) {
        EXPECT_TRUE(SpriteFactory::HasOwnTexture(name)) << name;
        const SpritePixels s = SpriteFactory::Make(name);
        ASSERT_EQ(s.width, SpriteFactory::kSize) << name;
        std::set<std::vector<uint8_t>> colours;
        for (size_t i = 0; i < s.rgba.size(); i += 4)
            if (s.rgba[i + 3] == 255) colours.insert({s.rgba[i], s.rgba[i + 1], s.rgba[i + 2]});
        EXPECT_GE(colours.size(), 3u) << name;
        EXPECT_EQ(AlphaAt(s, 0, last), 0) << name << ": rounded, not a square";
    }
    EXPECT_FALSE(SpriteFactory::HasOwnTexture("icon/shop"));
    EXPECT_EQ(SpriteFactory::Alias("icon_coin"), "coin");
    EXPECT_EQ(SpriteFactory::Alias("icon_diamond"), "diamond");
    EXPECT_EQ(SpriteFactory::Alias("icon/shop"), "icon/shop");
}

// The shop's pictures: each a shape in three tones (a light face the item's colour tints, a mid
// shade of it, dark details) inside a dark rim, no two alike, drawn on their own texture when the
// shop first shows them rather than in the atlas every start builds.
TEST(SpriteFactory, ItemPicturesAreDistinctThreeTonedShapesDrawnOnDemand) {
    const auto& names = SpriteIcons::ItemPictures();
    EXPECT_GE(names.size(), 30u);
    const SpriteAtlas atlas = SpriteFactory::BuildAtlas();
    std::set<std::vector<uint8_t>> seen;
    for (std::string_view name : names) {
        const std::string n(name);
        EXPECT_TRUE(SpriteFactory::HasOwnTexture(name)) << n;
        EXPECT_EQ(atlas.Find(name), nullptr) << n;
        const SpritePixels s = SpriteFactory::Make(name);
        ASSERT_EQ(s.width, SpriteFactory::kSize) << n;
        int covered = 0, light = 0, mid = 0, dark = 0;
        for (size_t i = 0; i < s.rgba.size(); i += 4) {
            if (s.rgba[i + 3] < 250) continue;
            ++covered;
            light += s.rgba[i] > 200;
            mid += s.rgba[i] > 110 && s.rgba[i] < 185;
            dark += s.rgba[i] < 60;
        }
        const int all = s.width * s.height;
        EXPECT_GT(covered, all / 8) << n;
        EXPECT_LT(covered, all * 3 / 4) << n;
        EXPECT_GT(light, 60) << n << ": the tinted face";
        EXPECT_GT(mid, 20) << n << ": the second tone";
        EXPECT_GT(dark, 60) << n << ": the rim and details";
        EXPECT_EQ(AlphaAt(s, 0, 0), 0) << n;
        EXPECT_TRUE(seen.insert(s.rgba).second) << n << " looks like another picture";
    }
    EXPECT_FALSE(SpriteIcons::Has("item/bike/none"));
    // In an atlas of their own, each as drawn alone.
    const SpriteAtlas items = SpriteFactory::BuildItemAtlas();
    ASSERT_EQ(items.cells.size(), names.size());
    const UiRect* cell = items.Find(names.back());
    ASSERT_NE(cell, nullptr);
    const int x0 = static_cast<int>(std::lround(cell->x * static_cast<float>(items.pixels.width)));
    const int y0 = static_cast<int>(std::lround(cell->y * static_cast<float>(items.pixels.height)));
    const SpritePixels last = SpriteFactory::Make(names.back());
    const int mid = SpriteFactory::kSize / 2;
    EXPECT_EQ(items.pixels.rgba[static_cast<size_t>(((y0 + mid) * items.pixels.width + x0 + mid) * 4 + 3)],
              AlphaAt(last, mid, mid));
}

// Drawn a few cells a frame, the atlas comes out as drawn at once; unfinished, it lists only the
// cells already drawn.
TEST(SpriteFactory, AnAtlasDrawnInStepsEqualsOneDrawnAtOnce) {
    const SpriteAtlas whole = SpriteFactory::BuildItemAtlas();
    SpriteAtlasDraft draft = SpriteFactory::StartItemAtlas();
    ASSERT_GT(draft.names.size(), 3u);
    EXPECT_TRUE(draft.atlas.cells.empty());
    SpriteFactory::PaintCells(draft, 2);
    EXPECT_EQ(draft.atlas.cells.size(), 2u);
    EXPECT_EQ(draft.atlas.Find(draft.names[2]), nullptr);
    while (!draft.done()) SpriteFactory::PaintCells(draft, 3);
    SpriteFactory::PaintCells(draft, 1);  // nothing left: a no-op
    EXPECT_EQ(draft.painted, draft.names.size());
    EXPECT_EQ(draft.atlas.pixels.width, whole.pixels.width);
    EXPECT_EQ(draft.atlas.pixels.height, whole.pixels.height);
    EXPECT_TRUE(draft.atlas.pixels.rgba == whole.pixels.rgba);
    ASSERT_EQ(draft.atlas.cells.size(), whole.cells.size());
    for (const auto& [name, cell] : whole.cells) {
        const UiRect* drawn = draft.atlas.Find(name);
        ASSERT_NE(drawn, nullptr) << name;
        EXPECT_EQ(drawn->x, cell.x) << name;
        EXPECT_EQ(drawn->y, cell.y) << name;
        EXPECT_EQ(drawn->w, cell.w) << name;
    }
}

// Every picture the shop's shipped file names is one the game draws.
TEST(SpriteFactory, TheShopFileNamesOnlyDrawnPictures) {
    std::string error;
    const auto text = JsonText::ReadFile(SourceAssets() / ItemIcons::kFileName, error);
    ASSERT_TRUE(text) << error;
    const auto doc = JsonText::Parse(*text, error);
    ASSERT_TRUE(doc) << error;
    for (const auto& [model, entry] : doc->items())
        EXPECT_TRUE(SpriteIcons::Has(entry.value("picture", ""))) << model;
    for (const char* kind : {"bike", "rider", "mark", "turbo", "action"})
        EXPECT_TRUE(SpriteIcons::Has(ItemIcons::KindPicture(kind))) << kind;
}

}  // namespace
}  // namespace fr::test
