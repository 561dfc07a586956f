#include "ui/text/TextLayout.hpp"

#include <algorithm>

#include "ui/text/Font.hpp"
#include "ui/text/RichText.hpp"
#include "ui/text/Utf8.hpp"

namespace fr {

namespace {

struct PlacedChar {
    char32_t cp;
    float x;  // pen position from the line start
    float size;
    Color color;
};

struct Line {
    std::vector<PlacedChar> chars;
    float width = 0;
    float maxSize = 0;
};

float LineHeight(const Font* font, float size) {
    return font ? font->LineHeight(size) : 1.2f * size;
}

float Ascent(const Font* font, float size) {
    return font ? font->Ascent(size) : 0.9f * size;
}

float Advance(const Font* font, char32_t cp, float size) {
    if (font) return font->Advance(cp, size);
    return (cp >= 0x2E80 ? 1.0f : 0.5f) * size;
}

// Splits the styled text into lines of pen positions; no atlas work.
std::vector<Line> BreakLines(const Font* font, std::string_view text, const TextStyle& style) {
    std::vector<TextRun> runs;
    if (style.rich) {
        runs = RichText::Parse(text, style.size, style.color);
    } else {
        runs.push_back({std::string(text), style.size, style.color});
    }
    std::vector<Line> lines(1);
    for (const auto& run : runs) {
        for (std::size_t pos = 0; pos < run.text.size();) {
            const char32_t cp = Utf8::DecodeNext(run.text, pos);
            Line& line = lines.back();
            if (cp == '\n') {
                if (line.maxSize == 0) line.maxSize = run.size;
                lines.emplace_back();
                continue;
            }
            if (cp < 0x20 || cp == 0x7F) continue;  // other control characters draw nothing
            line.maxSize = std::max(line.maxSize, run.size);
            line.chars.push_back({cp, line.width, run.size, run.color});
            line.width += Advance(font, cp, run.size);
        }
    }
    for (auto& line : lines) {
        if (line.maxSize == 0) line.maxSize = style.size;
    }
    return lines;
}

float BlockHeight(const Font* font, const std::vector<Line>& lines) {
    float height = 0;
    for (const auto& line : lines) height += LineHeight(font, line.maxSize);
    return height;
}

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

Vec2 TextLayout::Measure(const Font* font, std::string_view text, const TextStyle& style) {
    const auto lines = BreakLines(font, text, style);
    float width = 0;
    for (const auto& line : lines) width = std::max(width, line.width);
    return {width, BlockHeight(font, lines)};
}

void TextLayout::Build(Font* font, std::string_view text, const TextStyle& style, Vec2 boxSize,
                       float pixelsPerUnit) {
    glyphs_.clear();
    const auto lines = BreakLines(font, text, style);
    const float blockHeight = BlockHeight(font, lines);
    float width = 0;
    float top = AlignY(style.valign, boxSize.y, blockHeight);
    for (const auto& line : lines) {
        width = std::max(width, line.width);
        const float baseline = top + Ascent(font, line.maxSize);
        const float left = AlignX(style.align, boxSize.x, line.width);
        for (const auto& c : line.chars) {
            if (!font || c.size <= 0) continue;
            const Glyph& glyph = font->GetGlyph(c.cp, Font::BucketFor(c.size * pixelsPerUnit));
            if (!glyph.valid) continue;
            // Glyphs are rasterised at a bucket size; scale the quad to the size asked for.
            const float k = c.size / static_cast<float>(glyph.bucket);
            LaidGlyph laid;
            laid.rect = {left + c.x + glyph.x0 * k, baseline + glyph.y0 * k, glyph.slot.w * k,
                         glyph.slot.h * k};
            laid.uv = {static_cast<float>(glyph.slot.x), static_cast<float>(glyph.slot.y),
                       static_cast<float>(glyph.slot.w), static_cast<float>(glyph.slot.h)};
            laid.color = c.color;
            glyphs_.push_back(laid);
        }
        top += LineHeight(font, line.maxSize);
    }
    size_ = {width, blockHeight};
}

float TextLayout::CaretX(const Font* font, std::string_view text, std::size_t byteOffset,
                         const TextStyle& style, float boxWidth) {
    TextStyle plain = style;
    plain.rich = false;
    const float total = Measure(font, text, plain).x;
    const float prefix = Measure(font, text.substr(0, std::min(byteOffset, text.size())), plain).x;
    return AlignX(style.align, boxWidth, total) + prefix;
}

}  // namespace fr
