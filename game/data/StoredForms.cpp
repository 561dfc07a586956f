/*
 * Converts booleans, integers, doubles and id lists to and from short text. The number parsers go
 * through ParseWhole, which trims the text and then insists that the number uses up everything
 * left, so they give either a complete value or nothing. Id lists build on that: ParseIdList takes
 * the pieces that ParseIdPieces cut and parsed, and keeps the valid ones. No state is kept between
 * calls.
 */
#include "game/data/StoredForms.hpp"

#include <charconv>

namespace fr {

namespace {

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Folds ASCII letters by hand, so the result does not depend on the process locale; bytes outside
// A to Z are compared as they are.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Whole-text number parse: trailing garbage or an empty text is the wrong form.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    text = Trim(text);
    // std::from_chars accepts a leading '-' but not a '+', so the '+' is dropped here; a lone "+"
    // then counts as empty.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number out of range for T sets ec, so "3000000000" gives nothing as a 32-bit int; for
    // "12x" the end pointer stops at the x.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string BoolText(bool value) {
    return value ? "True" : "False";
}

std::optional<bool> ParseBoolText(std::string_view text) {
    text = Trim(text);
    if (EqualsIgnoreCase(text, "true")) return true;
    if (EqualsIgnoreCase(text, "false")) return false;
    return std::nullopt;
}

std::string Int64Text(int64_t value) {
    return std::to_string(value);
}

std::optional<int64_t> ParseInt64Text(std::string_view text) {
    return ParseWhole<int64_t>(text);
}

std::optional<int> ParseIntText(std::string_view text) {
    return ParseWhole<int>(text);
}

std::optional<int64_t> ParseTicksText(std::string_view text) {
    constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    auto ticks = ParseWhole<int64_t>(text);
    if (!ticks || *ticks < 0 || *ticks > kMaxTicks) return std::nullopt;
    return ticks;
}

std::string DoubleText(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

std::optional<double> ParseDoubleText(std::string_view text) {
    return ParseWhole<double>(text);
}

std::string IdListText(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) {
        text += std::to_string(id);
        text += ',';
    }
    return text;
}

std::vector<std::optional<int>> ParseIdPieces(std::string_view text) {
    std::vector<std::optional<int>> pieces;
    size_t start = 0;
    // For "2,11," start reaches 5, the size of the text, after the second comma, so no empty third
    // piece is added; "2,,11" keeps an empty optional in the middle.
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        // The piece after the last "," is the empty remainder of the stored form; a list written
        // without a final "," still keeps its last id.
        size_t length = comma == std::string_view::npos ? std::string_view::npos : comma - start;
        pieces.push_back(ParseIntText(text.substr(start, length)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return pieces;
}

std::vector<int> ParseIdList(std::string_view text, int* badPieces) {
    std::vector<int> ids;
    for (const auto& piece : ParseIdPieces(text)) {
        if (piece) {
            ids.push_back(*piece);
        } else if (badPieces) {
            // Adds to the caller's count without resetting it, so one counter can run across
            // several lists.
            ++*badPieces;
        }
    }
    return ids;
}

}  // namespace fr
