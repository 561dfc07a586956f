// The drawn sprites: icons are shapes on a clear background, flags fill their box, other names a
// plain white square.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/gfx/SpriteFactory.hpp"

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

}  // namespace
}  // namespace fr::test
