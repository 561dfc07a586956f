// The backdrop along the track: the same seed gives the same scenery, nothing is laid on the road,
// the count stays bounded, and every art set gets its own silhouettes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/world/SceneryGenerator.hpp"
#include "game/world/StagePalettes.hpp"

namespace fr::test {
namespace {

// Each looping test below walks this list, so a style that is new to the enum stays untested until
// it is added here.
constexpr SceneryStyle kStyles[] = {SceneryStyle::desert, SceneryStyle::canyon, SceneryStyle::city,
                                    SceneryStyle::candy,  SceneryStyle::coast,  SceneryStyle::sky};

// Sets the style alone and leaves every other field at its default, so palettes made here differ
// in nothing but the style.
StagePalette PaletteOf(SceneryStyle style) {
    StagePalette p;
    p.style = style;
    return p;
}

// Compares chunk by chunk and piece by piece in order, so the same pieces in another order count
// as different. The matrices are compared as bytes: a change in the last bit, or -0.0 against 0.0,
// already makes them unequal. A chunk's centre and radius and a piece's emissive flag are not
// looked at.
bool SamePieces(const Backdrop& a, const Backdrop& b) {
    if (a.chunks.size() != b.chunks.size()) return false;
    for (size_t i = 0; i < a.chunks.size(); ++i) {
        const auto& x = a.chunks[i].pieces;
        const auto& y = b.chunks[i].pieces;
        if (x.size() != y.size()) return false;
        for (size_t k = 0; k < x.size(); ++k)
            if (x[k].shape != y[k].shape ||
                std::memcmp(x[k].model.data(), y[k].model.data(), 16 * sizeof(float)) ||
                !(x[k].color == y[k].color))
                return false;
    }
    return true;
}

TEST(SceneryGeneratorTest, SameSeedSameSceneryOtherSeedOtherScenery) {
    for (const SceneryStyle style : kStyles) {
        SCOPED_TRACE(static_cast<int>(style));
        const StagePalette p = PaletteOf(style);
        const Backdrop a = SceneryGenerator::Build(p, 3000.0f, 42);
        EXPECT_TRUE(SamePieces(a, SceneryGenerator::Build(p, 3000.0f, 42)));
        EXPECT_FALSE(SamePieces(a, SceneryGenerator::Build(p, 3000.0f, 43)));
        // A longer track keeps the shorter one's chunks and only adds more.
        const Backdrop longer = SceneryGenerator::Build(p, 4000.0f, 42);
        // Has to stop the test on failure: with fewer chunks in the longer backdrop, the resize
        // below would pad the copy with empty chunks and not cut it.
        ASSERT_GT(longer.chunks.size(), a.chunks.size());
        Backdrop head = longer;
        head.chunks.resize(a.chunks.size());
        EXPECT_TRUE(SamePieces(a, head));
    }
}

TEST(SceneryGeneratorTest, NothingReachesIntoTheRoad) {
    for (const SceneryStyle style : kStyles) {
        SCOPED_TRACE(static_cast<int>(style));
        for (const uint64_t seed : {1ull, 7ull, 12345ull}) {
            const Backdrop b = SceneryGenerator::Build(PaletteOf(style), 3500.0f, seed);
            for (const BackdropChunk& chunk : b.chunks)
                for (const BackdropPiece& p : chunk.pieces) {
                    // The corners of the piece's unit box, seen from above.
                    float nearest = 1e9f;
                    // A turned piece can reach nearer to the road than its centre does, so the
                    // smallest distance from x = 0 among the four corners counts.
                    for (const float cx : {-0.5f, 0.5f})
                        for (const float cz : {-0.5f, 0.5f})
                            nearest = std::min(nearest, std::abs(p.model.MultiplyPoint({cx, 0.0f, cz}).x));
                    const float centre = p.model.GetPosition().x;
                    // The small allowance covers float rounding in the corner products.
                    EXPECT_GE(nearest, SceneryGenerator::kRoadClear - 1e-3f) << "piece at x " << centre;
                    // The corners alone would miss a box that straddles the road: with corners at
                    // x -30 and 30 the nearest is 30, yet the centre at 0 fails here.
                    EXPECT_GE(std::abs(centre), SceneryGenerator::kRoadClear);
                }
        }
    }
}

TEST(SceneryGeneratorTest, CountIsBoundedAndCoversTheTrack) {
    for (const SceneryStyle style : kStyles) {
        SCOPED_TRACE(static_cast<int>(style));
        const float length = 3400.0f;
        const Backdrop b = SceneryGenerator::Build(PaletteOf(style), length, 9);
        // All chunks have the same length, so their number gives the stretch covered, which has to
        // take in the lead-in and the run-out as well as the track.
        const float covered = SceneryGenerator::kChunkLength * static_cast<float>(b.chunks.size());
        EXPECT_GE(covered, length + SceneryGenerator::kLeadIn + SceneryGenerator::kRunOut - 1.0f);
        EXPECT_LE(b.PieceCount(), b.chunks.size() * SceneryGenerator::kMaxPiecesPerChunk);
        EXPECT_GT(b.PieceCount(), b.chunks.size());  // more than the bare ground
        // Tests where each piece stands, not how far its box reaches beyond that point.
        for (const BackdropChunk& chunk : b.chunks)
            for (const BackdropPiece& p : chunk.pieces)
                EXPECT_LE(Vec3::Distance(p.model.GetPosition(), chunk.center), chunk.radius);
    }
    // A negative length must still give a backdrop with chunks in it.
    EXPECT_TRUE(SceneryGenerator::Build(PaletteOf(SceneryStyle::city), -5.0f, 1).chunks.size() > 0);
}

TEST(SceneryGeneratorTest, TheCityHasLitWindowsAndTheOthersUseThePaletteColours) {
    const StagePalettes palettes;
    const StagePalette& city = palettes.Find("Midnight City");
    const Backdrop b = SceneryGenerator::Build(city, 1000.0f, 5);
    size_t lit = 0, ground = 0;
    for (const BackdropChunk& chunk : b.chunks)
        for (const BackdropPiece& p : chunk.pieces) {
            // A bool adds as 0 or 1, so both sums count matching pieces. A lit window has to be
            // emissive and have the glow colour; either one alone does not count.
            lit += p.emissive && p.color == city.scenery.glow;
            ground += p.color == city.scenery.ground;
        }
    EXPECT_GT(lit, b.chunks.size());
    // The exact count holds only while no other piece has precisely the ground colour.
    EXPECT_EQ(ground, 2 * b.chunks.size());  // one slab of land each side of every chunk
}

}  // namespace
}  // namespace fr::test
