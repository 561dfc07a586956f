#pragma once
// Places the glyphs of one label: rich-text runs, '\n' line breaks (no wrapping), horizontal and
// vertical alignment inside a box. Positions are in the label's units (canvas units), measured
// from the box's top-left corner with y down.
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

struct LaidGlyph {
    UiRect rect;  // box-relative, y down
    UiRect uv;    // atlas pixels (the canvas divides by the atlas size when it draws)
    Color color;
};

struct TextStyle {
    float size = 36;
    Color color = Color::white;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool rich = true;
};

class TextLayout {
  public:
    // Width and height of the text block at a style (no font: about half an em per character).
    static Vec2 Measure(const Font* font, std::string_view text, const TextStyle& style);
    // Lays the text out in a box of `boxSize`; `pixelsPerUnit` (screen pixels per canvas unit)
    // picks the glyph bucket so that text stays sharp at any window size.
    void Build(Font* font, std::string_view text, const TextStyle& style, Vec2 boxSize, float pixelsPerUnit);

    const std::vector<LaidGlyph>& glyphs() const { return glyphs_; }
    Vec2 size() const { return size_; }
    // Pen x (box-relative) before the character at byte offset `byteOffset` of a plain
    // single-line text (input field carets).
    static float CaretX(const Font* font, std::string_view text, std::size_t byteOffset,
                        const TextStyle& style, float boxWidth);

  private:
    std::vector<LaidGlyph> glyphs_;
    Vec2 size_;
};

}  // namespace fr
