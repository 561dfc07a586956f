/*
 * Breaks a label's text into lines of pen positions and turns those into glyph quads aligned in a
 * box. BreakLines does the shared work: Measure and FitSize need only the block size from it,
 * while Build goes on to fetch glyphs from the font. With best fit, Build runs FitSize first and
 * passes the ratio of fitted to styled size on as a scale. Each Build replaces the stored glyphs,
 * lines, size and font size; the static methods touch no stored state.
 */
#include "ui/text/TextLayout.hpp"

#include <algorithm>
#include <cmath>

#include "ui/text/Font.hpp"
#include "ui/text/RichText.hpp"
#include "ui/text/Utf8.hpp"

namespace fr {

namespace {

struct PlacedChar {
    char32_t cp;
    float x;  // pen position from the line start
    float advance;
    float size;
    Color color;
};

// While a line fills, width is the next pen position and counts spaces; Wrap takes trailing spaces
// out again. A maxSize of 0 means that nothing has set the line's height yet. Index 0 can stand
// for "no break" because breaking there would leave an empty line.
struct Line {
    std::vector<PlacedChar> chars;
    float width = 0;
    float maxSize = 0;
    int lastBreak = 0;  // index of the last character a new line may start at (0: none yet)
};

// Without a font, a line of size 20 is 24 units high and, by Ascent below, has its baseline 18
// units under its top.
float LineHeight(const Font* font, float size) {
    return font ? font->LineHeight(size) : 1.2f * size;
}

float Ascent(const Font* font, float size) {
    return font ? font->Ascent(size) : 0.9f * size;
}

// Without a font at size 20, 'a' advances 10 units and U+4E2D advances 20.
float Advance(const Font* font, char32_t cp, float size) {
    if (font) return font->Advance(cp, size);
    return (cp >= 0x2E80 ? 1.0f : 0.5f) * size;
}

// The no-break space U+00A0 is not included, so by itself it offers no place to break.
bool IsSpace(char32_t cp) {
    return cp == ' ' || cp == 0x3000;
}

// A plain threshold, so Hangul syllables and emoji count as wide too.
bool IsWide(char32_t cp) {
    return cp >= 0x2E80;
}

// Punctuation that must not start a line (it stays with the character before it).
bool ClosesLine(char32_t cp) {
    switch (cp) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x201D:
        case 0x2019:
        case ',':
        case '.':
        case '!':
        case '?':
        case ':':
        case ';':
        case ')':
            return true;
        default:
            return false;
    }
}

// Whether a line may start at `cur` when `prev` comes before it.
bool MayBreakBefore(char32_t prev, char32_t cur, TextWrap wrap) {
    // The order of these tests matters. A space never starts a line, even in Char wrap, and Char
    // returns before the punctuation test, so there a comma may start one. In Auto, a line may
    // break between 'a' and U+4E2D but not between U+4E2D and U+3002.
    if (IsSpace(cur)) return false;
    if (wrap == TextWrap::Char) return true;
    if (IsSpace(prev)) return true;
    return wrap == TextWrap::Auto && (IsWide(prev) || IsWide(cur)) && !ClosesLine(cur);
}

// Needed after characters move between lines, since the break index and the largest size described
// the old set. The fallback keeps a line left without characters at a real height.
void RecomputeLine(Line& line, float fallbackSize, TextWrap wrap) {
    line.maxSize = 0;
    line.lastBreak = 0;
    for (std::size_t i = 0; i < line.chars.size(); ++i) {
        line.maxSize = std::max(line.maxSize, line.chars[i].size);
        if (i > 0 && MayBreakBefore(line.chars[i - 1].cp, line.chars[i].cp, wrap))
            line.lastBreak = static_cast<int>(i);
    }
    if (line.maxSize == 0) line.maxSize = fallbackSize;
}

// Ends `lines.back()` at its last break opportunity (or right here when a word fills the line)
// and carries the rest onto a new line.
void Wrap(std::vector<Line>& lines, TextWrap wrap) {
    Line& full = lines.back();
    const std::size_t cut = full.lastBreak > 0 ? static_cast<std::size_t>(full.lastBreak) : full.chars.size();
    Line next;
    std::size_t from = cut;
    while (from < full.chars.size() && IsSpace(full.chars[from].cp)) ++from;  // no leading spaces
    // Carried characters are shifted so that the first sits at 0: cut at x = 80, a character at 90
    // moves to 10.
    const float origin = from < full.chars.size() ? full.chars[from].x : 0.0f;
    for (std::size_t i = from; i < full.chars.size(); ++i) {
        PlacedChar c = full.chars[i];
        c.x -= origin;
        next.chars.push_back(c);
        next.width = c.x + c.advance;
    }
    const float fallback = full.maxSize;
    full.chars.resize(cut);
    full.width = 0;
    for (const auto& c : full.chars) {
        if (!IsSpace(c.cp)) full.width = c.x + c.advance;  // trailing spaces hang past the edge
    }
    RecomputeLine(full, fallback, wrap);
    RecomputeLine(next, fallback, wrap);
    // Must come last: push_back may move the vector's storage, which would leave `full` dangling.
    lines.push_back(std::move(next));
}

// Splits the styled text into lines of pen positions; no atlas work. Sizes are multiplied by
// `scale` (best fit); lines wrap at `maxWidth` when the style wraps.
std::vector<Line> BreakLines(const Font* font, std::string_view text, const TextStyle& style, float maxWidth,
                             float scale = 1.0f) {
    std::vector<TextRun> runs;
    if (style.rich) {
        runs = RichText::Parse(text, style.size, style.color);
    } else {
        runs.push_back({std::string(text), style.size, style.color});
    }
    const bool wraps = style.wrap != TextWrap::None && maxWidth < TextLayout::unbounded;
    // Starting with one line keeps lines.back() valid and gives an empty text the height of one
    // line.
    std::vector<Line> lines(1);
    for (const auto& run : runs) {
        const float size = run.size * scale;
        for (std::size_t pos = 0; pos < run.text.size();) {
            const char32_t cp = Utf8::DecodeNext(run.text, pos);
            if (cp == '\n') {
                // A blank line takes its height from the run that holds its newline.
                if (lines.back().maxSize == 0) lines.back().maxSize = size;
                lines.emplace_back();
                continue;
            }
            if (cp < 0x20 || cp == 0x7F) continue;  // other control characters draw nothing
            const float advance = Advance(font, cp, size);
            // Spaces never trigger a wrap; they run past the limit and the next visible character
            // wraps. An empty line takes even a character wider than the box. In Word wrap without
            // a font, "ab cde" at size 20 and width 50 overflows at 'e': Wrap cuts at index 3,
            // leaves "ab" with width 20, carries "cd" over, and 'e' lands at x = 20.
            if (wraps && !IsSpace(cp) && !lines.back().chars.empty() &&
                lines.back().width + advance > maxWidth) {
                Line& line = lines.back();
                // The new character is not in the line yet, so a break right before it is recorded
                // as the index one past the end. Wrap then carries nothing over.
                if (MayBreakBefore(line.chars.back().cp, cp, style.wrap))
                    line.lastBreak = static_cast<int>(line.chars.size());
                Wrap(lines, style.wrap);
            }
            // Fetched again because Wrap may just have added a line.
            Line& line = lines.back();
            if (!line.chars.empty() && MayBreakBefore(line.chars.back().cp, cp, style.wrap))
                line.lastBreak = static_cast<int>(line.chars.size());
            line.maxSize = std::max(line.maxSize, size);
            line.chars.push_back({cp, line.width, advance, size, run.color});
            line.width += advance;
        }
    }
    // Catches lines that nothing has sized, such as the one after a final newline.
    for (auto& line : lines) {
        if (line.maxSize == 0) line.maxSize = style.size * scale;
    }
    return lines;
}

float BlockHeight(const Font* font, const std::vector<Line>& lines) {
    float height = 0;
    for (const auto& line : lines) height += LineHeight(font, line.maxSize);
    return height;
}

// A line wider than the box gets a negative offset unless it is left-aligned: 120 centred in 100
// starts at -10. AlignY treats a block that is too tall the same way.
float AlignX(TextAlign align, float boxWidth, float lineWidth) {
    switch (align) {
        case TextAlign::Left:
            return 0;
        case TextAlign::Center:
            return (boxWidth - lineWidth) * 0.5f;
        case TextAlign::Right:
            return boxWidth - lineWidth;
    }
    return 0;
}

float AlignY(TextVAlign valign, float boxHeight, float blockHeight) {
    switch (valign) {
        case TextVAlign::Top:
            return 0;
        case TextVAlign::Middle:
            return (boxHeight - blockHeight) * 0.5f;
        case TextVAlign::Bottom:
            return boxHeight - blockHeight;
    }
    return 0;
}

}  // namespace

namespace {

Vec2 BlockSize(const Font* font, const std::vector<Line>& lines) {
    float width = 0;
    for (const auto& line : lines) width = std::max(width, line.width);
    return {width, BlockHeight(font, lines)};
}

}  // namespace

Vec2 TextLayout::Measure(const Font* font, std::string_view text, const TextStyle& style, float wrapWidth) {
    return BlockSize(font, BreakLines(font, text, style, wrapWidth));
}

float TextLayout::FitSize(const Font* font, std::string_view text, const TextStyle& style, Vec2 boxSize) {
    // Rounds inwards to whole sizes, at least 1. If that empties the range, only lo remains: 10.2
    // to 10.8 becomes 11 to 11.
    const float lo = std::max(1.0f, std::ceil(style.minSize));
    const float hi = std::max(lo, std::floor(style.maxSize));
    // Returns before `fits` can divide by a size of zero.
    if (!(style.size > 0)) return lo;
    // Slack for rounding: a text measured to exactly the box still fits.
    constexpr float slack = 1e-3f;
    // Each trial breaks the lines again, because a different size can wrap at different places.
    const auto fits = [&](float size) {
        const Vec2 s = BlockSize(font, BreakLines(font, text, style, boxSize.x, size / style.size));
        return s.x <= boxSize.x + slack && s.y <= boxSize.y + slack;
    };
    // Taller text never fits better, so search the whole sizes for the largest that fits.
    int low = static_cast<int>(lo), high = static_cast<int>(hi), best = low;
    // With sizes 10 to 60 and 40 the largest that fits, this tries 35, 48, 41, 38, 39 and 40.
    // `best` starts at the lowest size, which is what comes back when nothing fits.
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        if (fits(static_cast<float>(mid))) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return static_cast<float>(best);
}

void TextLayout::Build(Font* font, std::string_view text, const TextStyle& style, Vec2 boxSize,
                       float pixelsPerUnit) {
    glyphs_.clear();
    lines_.clear();
    fontSize_ = style.bestFit ? FitSize(font, text, style, boxSize) : style.size;
    // Keeps <size=N> runs in proportion: with a style size of 36 fitted to 18, a <size=50> run is
    // laid out at 25.
    const float scale = style.size > 0 ? fontSize_ / style.size : 1.0f;
    const auto lines = BreakLines(font, text, style, boxSize.x, scale);
    const float blockHeight = BlockHeight(font, lines);
    float width = 0;
    float top = AlignY(style.valign, boxSize.y, blockHeight);
    for (const auto& line : lines) {
        width = std::max(width, line.width);
        const float baseline = top + Ascent(font, line.maxSize);
        const float left = AlignX(style.align, boxSize.x, line.width);
        // Recorded before glyphs are looked up, so line sizes and counts are filled even without a
        // font, and characters that draw nothing still count.
        lines_.push_back({line.width, LineHeight(font, line.maxSize), static_cast<int>(line.chars.size())});
        for (const auto& c : line.chars) {
            if (!font || c.size <= 0) continue;
            // pixelsPerUnit affects only which bucket is fetched; pen positions stay in label
            // units.
            const Glyph& glyph = font->GetGlyph(c.cp, Font::BucketFor(c.size * pixelsPerUnit));
            // Only the quad is skipped; the character's advance stays as a gap.
            if (!glyph.valid) continue;
            // Glyphs are rasterised at a bucket size; scale the quad to the size asked for.
            const float k = c.size / static_cast<float>(glyph.bucket);
            LaidGlyph laid;
            // Size 20 from bucket 40 gives k = 0.5, so a slot 30 pixels wide becomes a quad 15
            // units wide.
            laid.rect = {left + c.x + glyph.x0 * k, baseline + glyph.y0 * k, glyph.slot.w * k,
                         glyph.slot.h * k};
            laid.uv = {static_cast<float>(glyph.slot.x), static_cast<float>(glyph.slot.y),
                       static_cast<float>(glyph.slot.w), static_cast<float>(glyph.slot.h)};
            laid.color = c.color;
            laid.pad = static_cast<float>(glyph.pad);
            glyphs_.push_back(laid);
        }
        top += LineHeight(font, line.maxSize);
    }
    size_ = {width, blockHeight};
}

float TextLayout::CaretX(const Font* font, std::string_view text, std::size_t byteOffset,
                         const TextStyle& style, float boxWidth) {
    // Tags must count as ordinary characters here, because byteOffset indexes the raw text.
    TextStyle plain = style;
    plain.rich = false;
    plain.wrap = TextWrap::None;
    const float total = Measure(font, text, plain).x;
    // An offset past the end is clamped to the end. It should fall on a character boundary, since
    // the bytes of a split character are measured as replacement characters.
    const float prefix = Measure(font, text.substr(0, std::min(byteOffset, text.size())), plain).x;
    // The whole text sets the left edge and the prefix is added to it. With "abcd" centred in 100
    // at size 20 without a font, offset 2 gives 30 + 20 = 50.
    return AlignX(style.align, boxWidth, total) + prefix;
}

}  // namespace fr
