/*
 * Tests text from bytes to quads: UTF-8 decoding, rich text runs, measuring, drawing of plain and
 * outlined labels, and the atlas that packs the glyph bitmaps. Tests that need real glyphs share
 * one font per suite and are skipped when none could be loaded. They put a label on a canvas,
 * build a draw list and inspect its quads. The others run without an installed font, among them
 * the atlas tests, which call Allocate, Write, TakeChanges and Reset directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "UiTestHelpers.hpp"
#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"
#include "ui/render/DrawList.hpp"
#include "ui/text/Font.hpp"
#include "ui/text/RichText.hpp"
#include "ui/text/TextLayout.hpp"
#include "ui/text/Utf8.hpp"

namespace fr {
namespace {

// The loop has no step of its own: DecodeNext moves pos forward through its reference. It has to
// advance by at least one byte even on bad input, or this would not end.
std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < text.size();) out.push_back(Utf8::DecodeNext(text, pos));
    return out;
}

// A bad sequence gives one replacement per byte, not one for the whole: the three bytes of the
// encoded surrogate become three. Some literals are split in two because a hex escape takes in
// every hex digit that follows, so "\xFFb" would be read as a single escape.
TEST(UiText, Utf8DecodesValidTextAndReplacesEveryInvalidByte) {
    constexpr char32_t X = Utf8::Replacement;
    struct Case {
        const char* what;
        std::string text;
        std::vector<char32_t> expected;
    } cases[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"CJK", "\xE4\xB8\xAD\xE6\x96\x87", {0x4E2D, 0x6587}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"truncated at the end", "a\xE4\xB8", {'a', X, X}},
        {"stray continuation", "\x80z", {X, 'z'}},
        {"invalid lead",
         "a\xFF"
         "b",
         {'a', X, 'b'}},
        {"overlong slash", "\xC0\xAF", {X, X}},
        {"surrogate", "\xED\xA0\x80", {X, X, X}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {X, X, X, X}},
        {"lead cut by ascii",
         "\xE4"
         "ab",
         {X, 'a', 'b'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decode(c.text), c.expected) << c.what;
        // Sanitising gives valid text that decodes to the same characters.
        EXPECT_EQ(Decode(Utf8::Sanitize(c.text)), c.expected) << c.what;
    }
    // The character ending at byte 4 is three bytes long, so the step back goes to 1 and does not
    // stop at a continuation byte.
    EXPECT_EQ(Utf8::PreviousBoundary("a\xE4\xB8\xAD", 4), 1u);
    EXPECT_EQ(Utf8::PreviousBoundary("a\xE4\xB8\xAD", 1), 0u);
}

// Sizes and colours nest. In the third case closing size 20 returns to 40, and closing that
// returns to the base of 30. Tags that cannot be parsed stay in the text, and an unclosed tag
// lasts to the end.
TEST(UiText, RichTextSplitsIntoStyledRuns) {
    const Color base = Color::white;
    const Color green{0, 1, 0, 1};
    const Color red{1, 0, 0, 1};
    struct Run {
        std::string text;
        float size;
        Color color;
    };
    struct Case {
        std::string text;
        std::vector<Run> runs;
    } cases[] = {
        {"<size=50><color=#00ff00>x2</color></size>", {{"x2", 50, green}}},
        {"a<color=#ff0000>b</color>c", {{"a", 30, base}, {"b", 30, red}, {"c", 30, base}}},
        {"<size=40>a<size=20>b</size>c</size>d",
         {{"a", 40, base}, {"b", 20, base}, {"c", 40, base}, {"d", 30, base}}},
        {"<color=#00ff0080>t", {{"t", 30, Color{0, 1, 0, 128 / 255.0f}}}},
        {"<b>x</b>", {{"<b>x</b>", 30, base}}},          // unknown tags stay visible
        {"<size=abc>x", {{"<size=abc>x", 30, base}}},    // malformed value
        {"<color=red>x", {{"<color=red>x", 30, base}}},  // names are not colours here
        {"</color>x</size>", {{"x", 30, base}}},         // a closer with nothing open is dropped
        {"a < b", {{"a < b", 30, base}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto runs = RichText::Parse(c.text, 30, base);
        // Fatal, because the loop below indexes both lists by the same count.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text;
            EXPECT_FLOAT_EQ(runs[i].size, c.runs[i].size) << c.text;
            EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-4f) << c.text;
            EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-3f) << c.text;
        }
    }
    EXPECT_EQ(RichText::Strip("<size=50><color=#00ff00>x2</color></size>"), "x2");
}

// The installed font, loaded through the shipped font list.
class UiFont : public ::testing::Test {
  protected:
    // Runs once per suite, not per test, so the font is loaded a single time for all of them.
    // UiOutlinedText inherits it and its suite builds a pair of its own. The result of the load is
    // not checked here, because SetUp decides on it before each test.
    static void SetUpTestSuite() {
        log_ = new Log();
        font_ = new Font(*log_);
        const auto assets = test::UiAssets();
        font_->LoadFromList(assets / "ui/fonts.json", assets);
    }
    static void TearDownTestSuite() {
        // The font was given the log, so it goes first.
        delete font_;
        delete log_;
    }
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so tests may use the font without
        // checking it.
        if (!font_->loaded()) GTEST_SKIP() << "no font from assets/ui/fonts.json on this machine";
    }
    // At the default size of 100 a width reads as hundredths of an em.
    static Vec2 Measure(std::string_view text, float size = 100, bool rich = true) {
        TextStyle style;
        style.size = size;
        style.rich = rich;
        return TextLayout::Measure(font_, text, style);
    }

    static Log* log_;
    static Font* font_;
};
// Static members need a definition outside the class; they hold null until the suite is set up.
Log* UiFont::log_ = nullptr;
Font* UiFont::font_ = nullptr;

TEST_F(UiFont, MeasuresLatinCjkLinesAndBrokenBytes) {
    EXPECT_TRUE(font_->HasGlyph(U'中'));
    const float cjk = Measure("中文").x;
    // Two characters of about one em at size 100 come to about 200.
    EXPECT_NEAR(cjk, 200, 25) << "CJK characters are about an em wide";
    EXPECT_LT(Measure("ab").x, cjk);
    EXPECT_NEAR(Measure("ab", 50).x * 2, Measure("ab", 100).x, 0.01f) << "width scales with size";
    EXPECT_NEAR(Measure("a\nb").y, 2 * font_->LineHeight(100), 0.01f);
    // The second line is the longer one, so a measure that took the first line or the sum of both
    // would fail.
    EXPECT_NEAR(Measure("ab\nabab").x, Measure("abab").x, 0.01f) << "the widest line counts";
    EXPECT_GT(Measure("a\xFF"
                      "b")
                  .x,
              Measure("ab").x)
        << "a broken byte still takes room (as U+FFFD)";
    EXPECT_NEAR(Measure("<size=50>ab</size>").x, Measure("ab", 50).x, 0.01f) << "tags take no room";
    EXPECT_GT(Measure("<size=50>ab</size>", 100, false).x, Measure("ab").x) << "plain text shows the tags";
}

// One label is drawn three times with different alignment. It is 1000 wide around x = 540, so
// left-aligned text starts at 40, right-aligned at 40 + 1000 - width, and centred text halfway
// between.
TEST_F(UiFont, LabelsDrawAlignedGlyphQuadsFromTheAtlas) {
    struct Case {
        TextAlign align;
        float expectedLeft;  // of the first glyph's pen position, box-relative
    };
    Canvas canvas(*log_, font_);
    Widget& label = test::Box(test::Page(canvas, "Page"), "Label", {0, 0}, {1000, 200}, false);
    Text& text = label.AddText();
    text.text = "中文 ok";
    text.fontSize = 80;
    const float width = Measure("中文 ok", 80).x;
    for (const auto& c : {Case{TextAlign::Left, 0}, Case{TextAlign::Center, (1000 - width) / 2},
                          Case{TextAlign::Right, 1000 - width}}) {
        text.align = c.align;
        // A new list on each pass, so the count below is that of a single build.
        DrawList list;
        canvas.BuildDrawList(list);
        ASSERT_EQ(list.quads.size(), 4u) << "the space draws nothing";
        for (const UiQuad& q : list.quads) {
            EXPECT_EQ(q.texture, UiTexture::glyphAtlas);
            EXPECT_GE(q.uv.x, 0);
            EXPECT_LE(q.uv.x + q.uv.w, 1.0f);
            EXPECT_LE(q.uv.y + q.uv.h, 1.0f);
        }
        // Box left edge on screen is 540 - 500 = 40; glyph bitmaps start close to the pen.
        EXPECT_NEAR(list.quads[0].rect.x, 40 + c.expectedLeft, 10) << static_cast<int>(c.align);
        EXPECT_NE(list.atlas.pixels, nullptr);
        EXPECT_GT(list.atlas.width, 0);
    }
    // The glyphs sit inside the box vertically (middle alignment).
    DrawList list;
    // Uses the alignment left by the last pass, which does not matter for the vertical check. The
    // box is 200 high around 960.
    canvas.BuildDrawList(list);
    for (const UiQuad& q : list.quads) {
        EXPECT_GT(q.rect.y, 960 - 100);
        EXPECT_LT(q.rect.y + q.rect.h, 960 + 100);
    }
}

// Outlined labels: each glyph is one quad that also draws its outline and shadow from the atlas's
// distance channel, grown over the padding they need; outlines too wide for the padding fall back
// to copies of the glyphs; glyphs close enough for one's outline to cover the next letter draw all
// outlines first.
class UiOutlinedText : public UiFont {
  protected:
    // Builds a new page for each call, so two results differ by the arguments alone. An offset of
    // zero turns the shadow off. The previous canvas is destroyed on assignment, and its widgets
    // with it.
    DrawList Draw(const char* shown, float outline, Vec2 shadow) {
        canvas_ = std::make_unique<Canvas>(*log_, font_);
        Widget& label = test::Box(test::Page(*canvas_, "Page"), "Label", {0, 0}, {1000, 200}, false);
        Text& text = label.AddText();
        text.text = shown;
        text.fontSize = 60;  // 60 pixels at the default 1080x1920: the 64-pixel bucket
        text.outlineWidth = outline;
        text.outlineColor = Color::black;
        text.shadow = shadow != Vec2::zero;
        text.shadowOffset = shadow;
        DrawList list;
        canvas_->BuildDrawList(list);
        return list;
    }
    // The small tolerance keeps rounding from failing rectangles that share an edge.
    static bool Contains(const UiRect& outer, const UiRect& inner) {
        return outer.x <= inner.x + 1e-4f && outer.y <= inner.y + 1e-4f &&
               outer.x + outer.w >= inner.x + inner.w - 1e-4f &&
               outer.y + outer.h >= inner.y + inner.h - 1e-4f;
    }
    // Kept until the next Draw or the end of the test, which is still before the suite deletes the
    // font it uses.
    std::unique_ptr<Canvas> canvas_;
};

TEST_F(UiOutlinedText, OneQuadPerGlyphDrawsLetterOutlineAndShadow) {
    // The three spaces draw nothing but hold the two glyphs apart, so no outline reaches the other
    // letter and the one-quad form applies.
    const DrawList plain = Draw("1   1", 0, Vec2::zero);
    const DrawList fx = Draw("1   1", 3, {0, -5});
    ASSERT_EQ(plain.quads.size(), 2u);
    ASSERT_EQ(fx.quads.size(), 2u) << "no copies of the glyphs";
    // Effects are stored in atlas pixels. A font size of 60 uses glyphs from the 64-pixel bucket,
    // so an outline of 3 becomes 3 * 64 / 60 = 3.2 and a shadow offset of 5 about 5.33.
    const float atlasPerUnit = 64.0f / 60.0f;
    for (size_t i = 0; i < 2; ++i) {
        const UiQuad& q = fx.quads[i];
        EXPECT_EQ(q.texture, UiTexture::glyphAtlas);
        EXPECT_EQ(q.color, Color::white);
        EXPECT_EQ(q.outlineColor, Color::black);
        EXPECT_NEAR(q.outlineWidth, 3 * atlasPerUnit, 1e-3f);
        EXPECT_NEAR(q.shadowColor.a, 0.5f, 1e-4f);
        EXPECT_NEAR(q.shadowOffset.x, 0, 1e-4f);
        // The label's offset of -5 points down with y up, while atlas rows count downwards, so the
        // sign turns.
        EXPECT_NEAR(q.shadowOffset.y, 5 * atlasPerUnit, 1e-3f) << "down the atlas rows";
        EXPECT_TRUE(Contains(q.rect, plain.quads[i].rect)) << "grown over the outline and shadow";
        EXPECT_TRUE(Contains(q.uv, plain.quads[i].uv));
        EXPECT_GE(q.uv.x, 0);
        EXPECT_LE(q.uv.y + q.uv.h, 1);
        // How far the quad grew past the plain glyph on each side. Below, the shadow sets it at 5;
        // above there is just the outline of 3 and its soft edge, so that side must lie between 3
        // and 5.
        const float below = q.rect.y + q.rect.h - (plain.quads[i].rect.y + plain.quads[i].rect.h);
        const float above = plain.quads[i].rect.y - q.rect.y;
        EXPECT_NEAR(below, 5, 0.01f) << "the shadow reaches furthest, below";
        EXPECT_GT(above, 3) << "the outline and its soft edge";
        EXPECT_LT(above, below);
    }
}

// Six quads for each of the two glyphs make 12. The effects are separate quads here, so each one
// must carry an outline alpha of 0 or the outline would be drawn twice. The order matters as well:
// the shadow comes first and the letter last, on top.
TEST_F(UiOutlinedText, OutlinesWiderThanThePaddingDrawAsCopies) {
    const DrawList list = Draw("1   1", 40, {0, -5});
    ASSERT_EQ(list.quads.size(), 2u * 6u) << "a shadow, four outline copies and the letter each";
    for (const UiQuad& q : list.quads) EXPECT_EQ(q.outlineColor.a, 0);
    EXPECT_EQ(list.quads.back().color, Color::white);
    EXPECT_EQ(list.quads.front().color, (Color{0, 0, 0, 0.5f}));
}

// An offset of 9 no longer fits, where 5 did in the one-quad test, but the outline of 3 still
// does. Both shadows come before both letters, so a shadow cannot fall on a neighbouring letter,
// and the letters' own quads carry none.
TEST_F(UiOutlinedText, AShadowTooFarForThePaddingIsDrawnFirstOnItsOwn) {
    const DrawList list = Draw("1   1", 3, {0, -9});
    ASSERT_EQ(list.quads.size(), 4u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(list.quads[i].color, (Color{0, 0, 0, 0.5f})) << "shadow copy " << i;
        EXPECT_EQ(list.quads[i].outlineColor.a, 0);
        EXPECT_EQ(list.quads[i + 2].shadowColor.a, 0);
        EXPECT_EQ(list.quads[i + 2].outlineColor, Color::black);
    }
}

TEST_F(UiOutlinedText, OutlinesReachingTheNextLetterAllGoUnderTheLetters) {
    // Letters that fill their advance sit closest; the outline is a little wider than their gap.
    for (const char* pair : {"WW", "TT", "MM", "HH"}) {
        const DrawList plain = Draw(pair, 0, Vec2::zero);
        ASSERT_EQ(plain.quads.size(), 2u);
        // Space between the two bitmaps, from the right edge of the first to the left edge of the
        // second. It depends on the installed font and can be negative when they overlap.
        const float gap = plain.quads[1].rect.x - (plain.quads[0].rect.x + plain.quads[0].rect.w);
        if (gap > 8) continue;
        // One more than the gap makes the outline reach the next letter: a gap of 2.5 gives 3.5. A
        // negative gap counts as 0, so the outline is at least 1.
        const DrawList list = Draw(pair, std::max(gap, 0.0f) + 1, Vec2::zero);
        ASSERT_EQ(list.quads.size(), 4u) << pair << ": outlines, then letters";
        for (size_t i = 0; i < 2; ++i) {
            // The first two quads have a transparent fill and show the outline alone. The letters
            // follow in the same order, so letter i is quad i + 2 and no outline covers it.
            EXPECT_EQ(list.quads[i].color.a, 0) << "outline only";
            EXPECT_EQ(list.quads[i].outlineColor, Color::black);
            EXPECT_EQ(list.quads[i + 2].outlineColor.a, 0) << "plain letter";
            EXPECT_EQ(list.quads[i + 2].color, Color::white);
        }
        // One suitable pair is enough, and returning here avoids the skip below.
        return;
    }
    GTEST_SKIP() << "this font sets every candidate pair far apart";
}

TEST_F(UiFont, RichColourRunsTintTheirGlyphs) {
    Canvas canvas(*log_, font_);
    Widget& label = test::Box(test::Page(canvas, "Page"), "Label", {0, 0}, {1000, 200}, false);
    label.AddText().text = "a<size=50><color=#00ff00>x2</color></size>";
    DrawList list;
    canvas.BuildDrawList(list);
    // The tags draw nothing, which leaves a, x and 2, so index 2 is the digit inside both tags.
    ASSERT_EQ(list.quads.size(), 3u);
    EXPECT_EQ(list.quads[0].color, Color::white);
    EXPECT_EQ(list.quads[2].color, (Color{0, 1, 0, 1}));
    EXPECT_GT(list.quads[2].rect.h, list.quads[0].rect.h * 0.9f) << "'2' at 50 is taller than 'a' at 36";
}

// A font that fails to load must leave the rest usable: drawing gives no quads, while measuring
// still gives a width so that layouts do not collapse.
TEST(UiText, MissingFontLogsOnceAndDrawsNoGlyphs) {
    test::UiTempFolder folder;
    const auto list = folder.path() / "fonts.json";
    std::ofstream(list) << R"({"fonts": ["no/such/font.ttc", "also/missing.ttf"]})";
    Log log;
    log.SetCapture(true);
    Font font(log);
    EXPECT_FALSE(font.LoadFromList(list, folder.path()));
    EXPECT_FALSE(font.loaded());
    // Two names are missing but one entry is expected, so the fault is logged for the whole list
    // and not for each file.
    EXPECT_EQ(log.Captured().size(), 1u);
    EXPECT_TRUE(log.Contains("no/such/font.ttc"));

    Canvas canvas(log, &font);
    Widget& label = test::Box(test::Page(canvas, "Page"), "Label", {0, 0}, {400, 100}, false);
    label.AddText().text = "Hello 中文";
    DrawList drawn;
    canvas.BuildDrawList(drawn);
    EXPECT_TRUE(drawn.quads.empty());
    EXPECT_GT(TextLayout::Measure(&font, "Hello", {}).x, 0) << "layout still gets an estimate";

    // Opening the file again empties it, so the list of names is gone and the parser meets plain
    // text.
    std::ofstream(list) << "not json";
    EXPECT_FALSE(font.LoadFromList(list, folder.path()));
    EXPECT_TRUE(log.Contains("fonts.json"));
}

// Starts 32 high and may grow to 128 at a width of 64. A 20x20 glyph takes 21 with its gap, so 3 *
// 21 = 63 fits across and 6 * 21 = 126 down, which makes 18. Being full is reported by an empty
// result.
TEST(UiText, AtlasPacksGrowsAndReportsFull) {
    GlyphAtlas atlas(64, 128, 32);
    std::vector<AtlasSlot> slots;
    while (auto slot = atlas.Allocate(20, 20)) slots.push_back(*slot);
    EXPECT_EQ(slots.size(), 18u) << "3 per 64-pixel row, 6 rows of 21 in 128";
    EXPECT_EQ(atlas.height(), 128);
    for (std::size_t i = 1; i < slots.size(); ++i) {
        const auto& a = slots[i - 1];
        const auto& b = slots[i];
        // Slots come row by row, so comparing each with the one before it is enough here: either
        // it starts another row or it begins past the other's right edge.
        EXPECT_TRUE(a.y != b.y || b.x >= a.x + a.w) << "no overlap";
    }
    const auto generation = atlas.generation();
    atlas.Reset();
    // Slots from before a Reset no longer hold; a changed generation lets their holder notice.
    EXPECT_GT(atlas.generation(), generation);
    EXPECT_TRUE(atlas.Allocate(20, 20).has_value());
    // The atlas has just been emptied, so it is the width of 100 against 64 that fails, and
    // growing in height could not help.
    EXPECT_FALSE(atlas.Allocate(100, 10).has_value()) << "wider than the atlas";
}

// Glyphs of mixed heights (small print beside titles, descenders, commas) go wherever they fit
// highest, so the atlas grows, by its starting height at a time, only once its rows are full.
TEST(UiText, AtlasPacksMixedHeightsDenselyAndGrowsInSteps) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{38, 50}, {22, 28}, {30, 44}, {12, 14}, {26, 36}, {40, 22}, {18, 52}, {9, 9}};
    GlyphAtlas atlas(256, 2048, 64);
    std::vector<AtlasSlot> slots;
    long area = 0;
    // 160 glyphs are 20 rounds of the eight sizes, mixed so that tall and low ones keep meeting.
    for (int i = 0; i < 160; ++i) {
        const Size& size = sizes[i % std::size(sizes)];
        const auto slot = atlas.Allocate(size.w, size.h);
        ASSERT_TRUE(slot.has_value()) << i;
        EXPECT_LE(slot->x + slot->w, atlas.width()) << i;
        EXPECT_LE(slot->y + slot->h, atlas.height()) << i;
        // Counts the one-pixel gap on the right and below as used, as the packing needs it too.
        area += static_cast<long>(size.w + 1) * (size.h + 1);
        slots.push_back(*slot);
    }
    EXPECT_EQ(atlas.height() % 64, 0) << "grown by its starting height";
    EXPECT_EQ(atlas.pixels().size(),
              static_cast<size_t>(atlas.width()) * atlas.height() * GlyphAtlas::kChannels);
    // Rounded up to whole rows. One round of sizes covers 7295 pixels, so 20 rounds cover 145900,
    // or 570 rows of 256. The limit is then 570 * 5 / 4 + 64 = 776, and as the height is a
    // multiple of 64, at most 768.
    const long usedRows = (area + atlas.width() - 1) / atlas.width();
    EXPECT_LE(atlas.height(), usedRows * 5 / 4 + 64) << "within a quarter of the rows the glyphs cover";
    // Compares every pair, because slots are placed wherever they fit and neighbours in the list
    // need not be neighbours in the atlas.
    for (size_t a = 0; a < slots.size(); ++a)
        for (size_t b = a + 1; b < slots.size(); ++b) {
            const AtlasSlot& p = slots[a];
            const AtlasSlot& q = slots[b];
            // Slots that share an edge count as apart.
            const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
            ASSERT_TRUE(apart) << a << " and " << b << " overlap";
        }
}

// Each TakeChanges reports the rows touched since the call before it and starts a new record, so
// the order of the calls is part of the test. A changedSince of 0 asks the receiver to take the
// whole atlas.
TEST(UiText, AtlasReportsTheRowsChangedSinceItWasLastTaken) {
    GlyphAtlas atlas(64, 128, 32);
    const UiGlyphAtlasView first = atlas.TakeChanges();
    EXPECT_EQ(first.changedSince, 0u) << "nothing taken yet: all of it";
    EXPECT_EQ(first.changedBottom - first.changedTop, 32);
    EXPECT_EQ(first.channels, 2);

    // Two bytes for each pixel of the 20x12 slot, all 200, to be found again in the atlas.
    std::vector<uint8_t> texels(20 * 12 * 2, 200);
    const auto slot = atlas.Allocate(20, 6);
    ASSERT_TRUE(slot.has_value());
    const auto below = atlas.Allocate(20, 12);  // a second shelf
    ASSERT_TRUE(below.has_value());
    atlas.Write(*below, texels.data(), 20);
    const UiGlyphAtlasView written = atlas.TakeChanges();
    EXPECT_EQ(written.changedSince, first.version);
    // The first slot was allocated but not written, so the range must match the second slot alone.
    EXPECT_EQ(written.changedTop, below->y);
    EXPECT_EQ(written.changedBottom, below->y + below->h);
    // Rows are 64 pixels wide with two bytes each, so this is the first byte of the slot's top
    // left pixel.
    EXPECT_EQ(written.pixels[(static_cast<size_t>(below->y) * 64 + below->x) * 2], 200);

    const UiGlyphAtlasView unchanged = atlas.TakeChanges();
    // Equal versions and an empty row range both say that there is nothing to upload.
    EXPECT_EQ(unchanged.changedSince, unchanged.version);
    EXPECT_EQ(unchanged.changedTop, unchanged.changedBottom);

    while (atlas.height() == 32) ASSERT_TRUE(atlas.Allocate(60, 10).has_value());
    EXPECT_EQ(atlas.TakeChanges().changedSince, 0u) << "grown: the whole atlas again";
    atlas.Reset();
    const UiGlyphAtlasView reset = atlas.TakeChanges();
    // A Reset changes every row, so the range covers the full height the atlas has grown to.
    EXPECT_EQ(reset.changedBottom - reset.changedTop, atlas.height());
}

}  // namespace
}  // namespace fr
