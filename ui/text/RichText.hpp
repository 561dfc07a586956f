#pragma once
// Inline styling of labels: <size=N> ... </size> and <color=#rrggbb> (or #rrggbbaa) ... </color>,
// nested as in "<size=50><color=#00ff00>x2</color></size>". A closer pops the innermost open tag of
// its kind; a malformed or unknown tag is shown as plain text, so a typo is visible, not lost.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"

namespace fr {

struct TextRun {
    std::string text;  // UTF-8, tags removed
    float size = 0;
    Color color;
};

class RichText {
  public:
    // Splits text into runs of one size and colour; runs of equal style are merged.
    static std::vector<TextRun> Parse(std::string_view text, float baseSize, const Color& baseColor);
    // The text with the tags taken out (measuring, tests).
    static std::string Strip(std::string_view text);
};

}  // namespace fr
