/*
 * Checks how TextLayout breaks text into lines and picks a best-fit size, first as bare numbers
 * and then on screen. The first two tests build layouts with a null font, so sizes follow from the
 * character counts alone. The last one draws a label through a Canvas and reads the glyph quads
 * back from the DrawList.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"
#include "ui/text/Font.hpp"
#include "ui/text/TextLayout.hpp"

namespace fr {
namespace {

// Without a font: Latin advances half the size, wide scripts a whole size, lines 1.2 sizes tall.
std::vector<float> LineWidths(std::string_view text, TextWrap wrap, float width, float size = 20) {
    TextStyle style;
    style.size = size;
    style.wrap = wrap;
    TextLayout layout;
    layout.Build(nullptr, text, style, {width, 1000}, 1.0f);
    std::vector<float> widths;
    for (const LaidLine& line : layout.lines()) widths.push_back(line.width);
    return widths;
}

TEST(UiTextWrap, BreaksLinesByWordsCharactersOrScript) {
    struct Case {
        const char* what;
        std::string text;
        TextWrap wrap;
        float width;
        std::vector<float> lines;  // widths, trailing spaces left out
    } cases[] = {
        {"words", "hello world foo", TextWrap::Word, 60, {50, 50, 30}},
        {"no wrap", "hello world", TextWrap::None, 30, {110}},
        {"a word longer than the line breaks inside", "abcdefgh", TextWrap::Word, 50, {50, 30}},
        {"words keep together", "ab cdefg", TextWrap::Word, 60, {20, 50}},
        {"characters fill the line", "ab cdefg", TextWrap::Char, 60, {60, 20}},
        {"Chinese breaks between characters", "中文字体测试", TextWrap::Auto, 50, {40, 40, 40}},
        {"auto: Latin words stay whole, Chinese fills", "ab 中文字", TextWrap::Auto, 70, {70, 20}},
        {"word mode keeps the Chinese run together", "ab 中文字", TextWrap::Word, 70, {20, 60}},
        {"a comma never starts a line", "中文，好", TextWrap::Auto, 50, {20, 40, 20}},
        {"line breaks stay", "ab\ncd", TextWrap::Word, 100, {20, 20}},
        {"tags take no room", "<color=#ff0000>hello</color> world", TextWrap::Word, 60, {50, 50}},
    };
    // At size 20 a Latin character is 10 wide and a Chinese one 20. In the comma case 中文 would fit
    // in 50, but the comma would then start the next line, so 文 moves down with it: 20, 40, 20.
    for (const auto& c : cases) EXPECT_EQ(LineWidths(c.text, c.wrap, c.width), c.lines) << c.what;
}

TEST(UiTextWrap, BestFitPicksTheLargestWholeSizeThatFits) {
    struct Case {
        const char* what;
        std::string text;
        TextWrap wrap;
        Vec2 box;
        float size;  // expected
    } cases[] = {
        {"one line limited by width", "hello world", TextWrap::None, {100, 30}, 18},
        {"one line limited by height", "hi", TextWrap::None, {100, 30}, 25},
        {"wrapped onto two lines", "hello world", TextWrap::Word, {100, 60}, 25},
        {"never above the maximum", "a", TextWrap::None, {1000, 1000}, 40},
        {"never below the minimum", "hello world", TextWrap::None, {10, 10}, 10},
        {"size tags scale with the fit", "a<size=80>b</size>", TextWrap::None, {30, 1000}, 20},
    };
    for (const auto& c : cases) {
        TextStyle style;
        // Tagged sizes are relative to this 40 during a fit: at 20 the tagged 80 becomes 40, so
        // "a" takes 10 and "b" 20, filling the width of 30.
        style.size = 40;
        style.wrap = c.wrap;
        style.bestFit = true;
        style.minSize = 10;
        style.maxSize = 40;
        TextLayout layout;
        layout.Build(nullptr, c.text, style, c.box, 1.0f);
        // "hello world" on one line is 5.5 sizes wide, so 100 allows 18.18, cut to 18. On two
        // lines it is 2.4 sizes tall, so 60 gives 25.
        EXPECT_EQ(layout.fontSize(), c.size) << c.what;
        // At the minimum the text may overflow: "hello world" is still 55 wide in a box of 10, so
        // that result is not held to the box.
        if (c.size > 10) {
            EXPECT_LE(layout.size().x, c.box.x + 1e-3f) << c.what;
            EXPECT_LE(layout.size().y, c.box.y + 1e-3f) << c.what;
        }
    }
}

// Through a label on a canvas with the installed font: wrapped lines keep their alignment.
TEST(UiTextWrap, WrappedLinesKeepTheirAlignmentOnScreen) {
    Log log;
    Font font(log);
    const auto assets = test::UiAssets();
    if (!font.LoadFromList(assets / "ui/fonts.json", assets)) GTEST_SKIP() << "no font on this machine";
    Canvas canvas(log, &font);
    Widget& label = test::Box(test::Page(canvas, "Page"), "Label", {0, 0}, {100, 300}, false);
    Text& text = label.AddText();
    text.text = "中文字体测试";
    text.fontSize = 40;
    text.wrap = TextWrap::Auto;
    DrawList list;
    canvas.BuildDrawList(list);
    // One quad per character and nothing else. The loop indexes pairs up to 5, so another count
    // must end the test here.
    ASSERT_EQ(list.quads.size(), 6u);
    std::vector<float> rows;
    for (std::size_t i = 0; i < 6; i += 2) {
        const UiQuad& left = list.quads[i];
        const UiQuad& right = list.quads[i + 1];
        rows.push_back(left.rect.y);
        // Centred: the pair's middle is the box's middle (x = 540), give or take glyph bearings.
        EXPECT_NEAR((left.rect.x + right.rect.x + right.rect.w) / 2, 540, 6) << i;
        EXPECT_GE(left.rect.x, 490 - 1);
        EXPECT_LE(right.rect.x + right.rect.w, 590 + 1);
    }
    EXPECT_LT(rows[0], rows[1]);
    EXPECT_LT(rows[1], rows[2]);
    // Rows hold quad tops, with y growing downwards. The mean of the first and last is the middle
    // row's top, half a character (20) above the centre at 960.
    EXPECT_NEAR((rows[0] + rows[2]) / 2, 960 - 20, 20) << "the block is centred vertically";
}

}  // namespace
}  // namespace fr
