#pragma once
// A label: UTF-8 text (or a localisation term) drawn in one font with a size, colour, alignment
// and optional inline tags (<size=N>, <color=#rrggbb>), wrapped in its rect or not, optionally
// shrunk to fit it (best fit).
#include <cstdint>
#include <string>

#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"
#include "ui/text/TextLayout.hpp"

namespace fr {

class Localization;

class Text {
  public:
    std::string text;
    // When set (and the canvas has a Localization) the label shows the term's text in the
    // current language instead of `text`; it follows language changes by itself.
    std::string term;
    float fontSize = 36;
    Color color = Color::white;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool richText = true;
    bool raycastTarget = false;
    TextWrap wrap = TextWrap::None;
    // Best fit: the largest whole size from minSize to maxSize at which the text fits the rect.
    bool bestFit = false;
    float minSize = 10;
    float maxSize = 60;
    // Drawn under the letters so they read over any background: an outline `outlineWidth` canvas
    // units thick (copies of the glyphs around them, 0 = none) and a shadow copy moved by
    // `shadowOffset` (canvas units, y up). Numbers over the race and titles use both.
    Color outlineColor = Color::black;
    float outlineWidth = 0;
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{0, -4};

    // The string shown: the term's text or `text`.
    const std::string& Displayed(const Localization* localization) const;
    TextStyle style() const {
        return {fontSize, color, align, valign, richText, wrap, bestFit, minSize, maxSize};
    }

    // The laid-out glyphs for a box, rebuilt only when something that shapes them changed.
    const TextLayout& Layout(Font* font, const Localization* localization, Vec2 boxSize,
                             float pixelsPerUnit) const;

    // Width and height of the text at its style, lines wrapped at `width` when it wraps (content
    // size fitters); cached until the text, its style or the width changes.
    Vec2 PreferredSize(const Font* font, const Localization* localization, float width) const;

  private:
    mutable std::string resolved_;  // term text cache
    mutable std::string resolvedTerm_;
    mutable std::string resolvedLanguage_;
    mutable bool hasResolved_ = false;

    struct Key {
        std::string text;
        TextStyle style;
        Vec2 box;
        float pixelsPerUnit = 0;
        uint64_t generation = 0;
        const Font* font = nullptr;
    };
    mutable Key key_;
    mutable Key measureKey_;
    mutable bool hasMeasure_ = false;
    mutable Vec2 measured_;
    mutable bool hasLayout_ = false;
    mutable TextLayout layout_;
};

}  // namespace fr
