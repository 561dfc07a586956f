#include "ui/components/Text.hpp"

#include "engine/i18n/Localization.hpp"
#include "ui/text/Font.hpp"

namespace fr {

namespace {

bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.size == b.size && a.color == b.color && a.align == b.align && a.valign == b.valign &&
           a.rich == b.rich && a.wrap == b.wrap && a.bestFit == b.bestFit && a.minSize == b.minSize &&
           a.maxSize == b.maxSize;
}

}  // namespace

const std::string& Text::Displayed(const Localization* localization) const {
    if (term.empty() || !localization) return text;
    // Look the term up again only when it or the language changed: labels are drawn every frame.
    if (!hasResolved_ || resolvedTerm_ != term || resolvedLanguage_ != localization->language()) {
        resolved_ = localization->Get(term);
        resolvedTerm_ = term;
        resolvedLanguage_ = localization->language();
        hasResolved_ = true;
    }
    return resolved_;
}

const TextLayout& Text::Layout(Font* font, const Localization* localization, Vec2 boxSize,
                               float pixelsPerUnit) const {
    const std::string& shown = Displayed(localization);
    const TextStyle now = style();
    const uint64_t generation = font ? font->atlas().generation() : 0;
    const bool fresh = hasLayout_ && key_.font == font && key_.generation == generation &&
                       key_.pixelsPerUnit == pixelsPerUnit && key_.box == boxSize &&
                       SameStyle(key_.style, now) && key_.text == shown;
    if (!fresh) {
        layout_.Build(font, shown, now, boxSize, pixelsPerUnit);
        // Building may have started the atlas over (it ran full); keep the generation the glyphs
        // were placed in so the next frame rebuilds after a reset.
        key_ = {shown, now, boxSize, pixelsPerUnit, generation, font};
        hasLayout_ = true;
    }
    return layout_;
}

Vec2 Text::PreferredSize(const Font* font, const Localization* localization, float width) const {
    const std::string& shown = Displayed(localization);
    const TextStyle now = style();
    const Vec2 box{width, 0};
    if (!(hasMeasure_ && measureKey_.font == font && measureKey_.box == box &&
          SameStyle(measureKey_.style, now) && measureKey_.text == shown)) {
        measured_ = TextLayout::Measure(font, shown, now, width);
        measureKey_ = {shown, now, box, 0, 0, font};
        hasMeasure_ = true;
    }
    return measured_;
}

}  // namespace fr
