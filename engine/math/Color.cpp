/*
 * Turns a hex colour text into a Color, two digits to a channel, refusing malformed text before
 * any conversion.
 */
#include "engine/math/Color.hpp"

#include <cctype>
#include <charconv>

namespace fr {

std::optional<Color> Color::FromHtml(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Checked first because from_chars takes a minus sign: "-f" would otherwise pass as -15.
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour.
    int channels[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const char* first = text.data() + i * 2;
        const auto [ptr, ec] = std::from_chars(first, first + 2, channels[i], 16);
        if (ec != std::errc() || ptr != first + 2) return std::nullopt;
    }
    return FromBytes(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace fr
