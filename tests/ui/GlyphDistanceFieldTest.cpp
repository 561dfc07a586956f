/*
 * Checks the two bytes Build writes for each pixel of the padded bitmap: the coverage, then a
 * distance value that fades from 255 at the edge to 0 at the range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/text/GlyphDistanceField.hpp"

namespace fr {
namespace {

constexpr float kRange = 16.0f;

// The distance byte for a pixel `d` atlas pixels outside the edge.
int Expected(float d) {
    // Pixels inside clamp to 255. At 2.5 pixels out, 1 - 2.5/16 = 0.84375, which gives 215.
    return static_cast<int>(std::lround(std::clamp(1.0f - d / kRange, 0.0f, 1.0f) * 255.0f));
}

TEST(GlyphDistanceField, DistancesGrowOutwardsFromTheCoveredPixels) {
    // A 4x4 block: full coverage, the right column half covered (the edge through its centres).
    const int w = 4, h = 4, pad = 6;
    std::vector<uint8_t> coverage(w * h, 255);
    for (int y = 0; y < h; ++y) coverage[y * w + 3] = 128;
    const std::vector<uint8_t> texels = GlyphDistanceField::Build(coverage.data(), w, h, pad, kRange);
    const int pw = w + 2 * pad;
    ASSERT_EQ(texels.size(), static_cast<size_t>(pw * (h + 2 * pad) * 2));
    auto at = [&](int x, int y, int channel) { return static_cast<int>(texels[(y * pw + x) * 2 + channel]); };
    // Distances run from a pixel's centre, so the first pixel outside a full edge is 0.5 away. The
    // diagonal case lies 3 and 4 pixels from the corner pixel's centre: 5, less that pixel's own
    // half.
    struct Case {
        const char* what;
        int x, y;  // in the padded bitmap
        int coverage;
        float distance;
    } cases[] = {
        {"inside", pad + 1, pad + 1, 255, -0.5f},
        {"left of the full edge", pad - 1, pad + 1, 0, 0.5f},
        {"three pixels left", pad - 3, pad + 1, 0, 2.5f},
        {"above", pad + 1, pad - 2, 0, 1.5f},
        {"right of the half-covered edge", pad + 4, pad + 1, 0, 1.0f - 0.002f},
        {"diagonal from the corner", pad - 3, pad - 4, 0, 5.0f - 0.5f},
        {"the padding's corner", 0, 0, 0, std::sqrt(72.0f) - 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(at(c.x, c.y, 0), c.coverage) << c.what;
        // Two steps allow an error of about an eighth of a pixel, as one step is 16/255.
        EXPECT_NEAR(at(c.x, c.y, 1), Expected(c.distance), 2) << c.what;
    }
}

TEST(GlyphDistanceField, BlankOrEmptyBitmapsAreFarFromEverything) {
    std::vector<uint8_t> blank(9, 0);
    for (const std::vector<uint8_t>& texels : {GlyphDistanceField::Build(blank.data(), 3, 3, 2, kRange),
                                               GlyphDistanceField::Build(nullptr, 3, 3, 2, kRange)}) {
        ASSERT_EQ(texels.size(), 7u * 7u * 2u);
        for (uint8_t t : texels) EXPECT_EQ(t, 0);
    }
    // With no glyph at all the padding remains: 2 + 2 pixels each way.
    EXPECT_EQ(GlyphDistanceField::Build(blank.data(), 0, 0, 2, kRange).size(), 4u * 4u * 2u);
}

}  // namespace
}  // namespace fr
