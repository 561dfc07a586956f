// The interface renderer's parts that need no GL context: which program a quad is drawn with, and
// the mipmap levels made for large pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/gfx/UiRenderer.hpp"

namespace fr {
namespace {

UiQuad Quad(float w, float h, UiTexture texture) {
    UiQuad q;
    q.rect = {10, 20, w, h};
    q.texture = texture;
    return q;
}

TEST(UiRendererProgram, LargeFlatFillsAndPicturesGetTheirOwnProgramTheRestShareOne) {
    struct Case {
        float w, h;
        UiTexture texture;
        bool outlined;
        UiProgram program;
    };
    const Case cases[] = {
        {540, 960, UiTexture::none, false, UiProgram::flat},         // a dimming layer
        {540, 960, UiTexture::image, false, UiProgram::picture},     // a photo
        {128, 128, UiTexture::none, false, UiProgram::flat},         // just large enough
        {127, 128, UiTexture::image, false, UiProgram::mixed},       // just too small
        {190, 35, UiTexture::image, false, UiProgram::mixed},        // a button
        {300, 300, UiTexture::glyphAtlas, false, UiProgram::mixed},  // a huge letter
        {300, 300, UiTexture::glyphAtlas, true, UiProgram::outlined},
        {20, 30, UiTexture::glyphAtlas, true, UiProgram::outlined},
        {-540, 960, UiTexture::none, false, UiProgram::flat},  // a mirrored rectangle covers as much
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiRenderer::ProgramFor(Quad(c.w, c.h, c.texture), c.outlined), c.program)
            << c.w << "x" << c.h << " texture " << static_cast<int>(c.texture);
}

TEST(UiRendererProgram, ABatchOfOneModeTakesThatModesProgram) {
    constexpr unsigned kFlat = 1u << static_cast<unsigned>(UiTexture::none);
    constexpr unsigned kGlyph = 1u << static_cast<unsigned>(UiTexture::glyphAtlas);
    constexpr unsigned kImage = 1u << static_cast<unsigned>(UiTexture::image);
    struct Case {
        UiProgram gathered;
        unsigned modes;
        UiProgram drawn;
    };
    const Case cases[] = {
        {UiProgram::mixed, kFlat, UiProgram::flat},
        {UiProgram::mixed, kGlyph, UiProgram::glyph},
        {UiProgram::mixed, kImage, UiProgram::picture},
        {UiProgram::mixed, kFlat | kGlyph, UiProgram::mixed},
        {UiProgram::mixed, kGlyph | kImage, UiProgram::mixed},
        {UiProgram::mixed, kFlat | kGlyph | kImage, UiProgram::mixed},
        // Programs chosen for the quads themselves stay.
        {UiProgram::outlined, kGlyph, UiProgram::outlined},
        {UiProgram::flat, kFlat, UiProgram::flat},
        {UiProgram::picture, kImage, UiProgram::picture},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiRenderer::BatchProgram(c.gathered, c.modes), c.drawn)
            << static_cast<int>(c.gathered) << " modes " << c.modes;
}

std::vector<uint8_t> Grey(std::initializer_list<uint8_t> values) {
    std::vector<uint8_t> rgba;
    for (uint8_t v : values) rgba.insert(rgba.end(), {v, v, v, 255});
    return rgba;
}

TEST(UiRendererMipmaps, EachLevelAveragesTheBlocksItCovers) {
    struct Case {
        int width, height;
        std::vector<uint8_t> pixels;
        int halfWidth, halfHeight;
        std::vector<uint8_t> half;
    };
    const Case cases[] = {
        // 2x2 blocks, rounded to the nearest value.
        {4, 2, Grey({0, 4, 10, 10, 2, 6, 10, 11}), 2, 1, Grey({3, 10})},
        // An odd last column is left out; a side of 1 is averaged with itself.
        {3, 2, Grey({0, 0, 100, 0, 0, 200}), 1, 1, Grey({0})},
        {1, 3, Grey({10, 20, 30}), 1, 1, Grey({15})},
        // A single pixel stays one.
        {1, 1, Grey({77}), 1, 1, Grey({77})},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        const std::vector<uint8_t> half = UiRenderer::HalfSize(c.pixels.data(), c.width, c.height, w, h);
        EXPECT_EQ(w, c.halfWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.halfHeight) << c.width << "x" << c.height;
        EXPECT_EQ(half, c.half) << c.width << "x" << c.height;
    }
}

TEST(UiRendererMipmaps, ColourAndAlphaAreAveragedChannelByChannel) {
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255, 255, 0};
    int w = 0, h = 0;
    EXPECT_EQ(UiRenderer::HalfSize(rgba.data(), 2, 2, w, h), (std::vector<uint8_t>{128, 128, 128, 128}));
}

}  // namespace
}  // namespace fr
