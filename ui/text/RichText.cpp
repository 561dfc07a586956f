/*
 * Cuts a tagged string into runs of one size and colour, using one stack for sizes and one for
 * colours. Parse offers each '<' to ReadTag; a recognised tag first flushes the text before it
 * under the current style, then pushes or pops its stack. Anything else stays in the pending text.
 * Strip reuses Parse and joins the run texts.
 */
#include "ui/text/RichText.hpp"

#include <charconv>
#include <optional>

namespace fr {

namespace {

struct Style {
    float size;
    Color color;
};

// One recognised tag: which kind, opener or closer, and the value an opener sets.
struct Tag {
    enum Kind { Size, Colour } kind;
    bool closer = false;
    float size = 0;
    Color color;
};

// The whole text must be one number: "50px" stops early and is refused, as is a leading space or
// plus sign, which from_chars does not skip. Written as !(value > 0), the test also refuses NaN.
std::optional<float> ParseNumber(std::string_view text) {
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !(value > 0) || value > 1000)
        return std::nullopt;
    return value;
}

// Reads "<...>" at the start of `text` (which begins with '<'); nullopt when it is not a tag we know.
std::optional<Tag> ReadTag(std::string_view text, std::size_t& length) {
    const auto close = text.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view body = text.substr(1, close - 1);
    // Set before the body is checked, so it means something only when a tag is returned.
    length = close + 1;
    if (body == "/size") return Tag{Tag::Size, true, 0, Color::white};
    if (body == "/color") return Tag{Tag::Colour, true, 0, Color::white};
    if (body.starts_with("size=")) {
        if (auto size = ParseNumber(body.substr(5))) return Tag{Tag::Size, false, *size, Color::white};
        return std::nullopt;
    }
    if (body.starts_with("color=")) {
        std::string_view value = body.substr(6);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (!value.starts_with('#')) return std::nullopt;
        if (auto color = Color::FromHtml(value)) return Tag{Tag::Colour, false, 0, *color};
    }
    return std::nullopt;
}

void AppendText(std::vector<TextRun>& runs, std::string_view text, const Style& style) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().size == style.size && runs.back().color == style.color) {
        runs.back().text.append(text);
        return;
    }
    runs.push_back({std::string(text), style.size, style.color});
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, float baseSize, const Color& baseColor) {
    std::vector<TextRun> runs;
    // The base values at the bottom are never popped, so style() can call back() at any time and a
    // surplus closer has no effect. With separate stacks, size and colour tags may overlap without
    // nesting.
    std::vector<float> sizes{baseSize};
    std::vector<Color> colors{baseColor};
    std::size_t plainStart = 0;
    std::size_t pos = 0;
    auto style = [&] { return Style{sizes.back(), colors.back()}; };
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        std::size_t length = 0;
        const auto tag = ReadTag(text.substr(pos), length);
        if (!tag) {
            // Moving one character, not past the '>', finds a real tag behind a stray '<': in "a <
            // <size=9>b" the first '<' fails and the second succeeds.
            ++pos;
            continue;
        }
        AppendText(runs, text.substr(plainStart, pos - plainStart), style());
        if (tag->kind == Tag::Size) {
            if (!tag->closer) {
                sizes.push_back(tag->size);
            } else if (sizes.size() > 1) {
                sizes.pop_back();
            }
        } else if (!tag->closer) {
            colors.push_back(tag->color);
        } else if (colors.size() > 1) {
            colors.pop_back();
        }
        pos += length;
        plainStart = pos;
    }
    AppendText(runs, text.substr(plainStart), style());
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    // Styles only decide where runs split, so the base values do not affect the joined text.
    for (const auto& run : Parse(text, 1, Color::white)) out += run.text;
    return out;
}

}  // namespace fr
