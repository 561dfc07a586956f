#pragma once
// Places the glyphs of one label: rich-text runs, '\n' line breaks, lines wrapped at the box's
// width (by words, by characters, or both: words for Latin text, any character of wide scripts),
// horizontal and vertical alignment inside a box, and best fit (the largest size that fits the
// box). Positions are in the label's units (canvas units), measured from the box's top-left corner
// with y down. Without a font the same rules run on estimated advances, so layout (line breaks,
// sizes) stays deterministic in headless runs.
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"
#include "ui/render/DrawList.hpp"

namespace fr {

class Font;

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };
// None: only '\n' breaks lines. Word: at spaces (a word longer than the line breaks anywhere).
// Char: at any character. Auto: at spaces and around wide-script characters (Chinese lines have no
// spaces and break between any two characters).
enum class TextWrap { None, Word, Char, Auto };

struct LaidGlyph {
    UiRect rect;  // box-relative, y down
    UiRect uv;    // atlas pixels (the canvas divides by the atlas size when it draws)
    Color color;
    float pad = 0;  // atlas pixels of distance channel around `uv` that belong to this glyph
};

struct TextStyle {
    float size = 36;
    Color color = Color::white;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool rich = true;
    TextWrap wrap = TextWrap::None;
    // Best fit: the size (a whole number from minSize to maxSize) is the largest at which the text
    // fits the box, or minSize when none does. `size` stays the reference: <size=N> tags scale
    // with the fitted size.
    bool bestFit = false;
    float minSize = 10;
    float maxSize = 60;
};

struct LaidLine {
    float width = 0;   // without the spaces a wrap left at its end
    float height = 0;  // line height of its largest character
    int chars = 0;     // characters placed on it (spaces included, tags not)
};

class TextLayout {
  public:
    static constexpr float unbounded = 1e9f;

    // Width and height of the text block at a style (no font: about half an em per character),
    // wrapped at `wrapWidth` when the style wraps. Best fit is not applied (the style's size is).
    static Vec2 Measure(const Font* font, std::string_view text, const TextStyle& style,
                        float wrapWidth = unbounded);
    // The size best fit picks for a box.
    static float FitSize(const Font* font, std::string_view text, const TextStyle& style, Vec2 boxSize);
    // Lays the text out in a box of `boxSize`; `pixelsPerUnit` (screen pixels per canvas unit)
    // picks the glyph bucket so that text stays sharp at any window size.
    void Build(Font* font, std::string_view text, const TextStyle& style, Vec2 boxSize, float pixelsPerUnit);

    const std::vector<LaidGlyph>& glyphs() const { return glyphs_; }
    Vec2 size() const { return size_; }
    const std::vector<LaidLine>& lines() const { return lines_; }
    // The size the text was laid out at (the style's, or the one best fit chose).
    float fontSize() const { return fontSize_; }
    // Pen x (box-relative) before the character at byte offset `byteOffset` of a plain
    // single-line text (input field carets).
    static float CaretX(const Font* font, std::string_view text, std::size_t byteOffset,
                        const TextStyle& style, float boxWidth);

  private:
    std::vector<LaidGlyph> glyphs_;
    std::vector<LaidLine> lines_;
    Vec2 size_;
    float fontSize_ = 0;
};

}  // namespace fr
