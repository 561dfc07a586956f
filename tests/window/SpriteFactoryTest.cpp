// The drawn sprites: icons are shapes on a clear background, flags fill their box, other names a
// plain white square.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace fr::test
