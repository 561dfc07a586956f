/*
 * Converts between UTF-8 bytes and code points, with one decoder behind all the readers.
 * DecodeNext checks a whole sequence before it moves pos, and each call moves pos by at least one
 * byte, so the loops built on it end. Sanitize passes its results to Append, while CountCodePoints
 * and PreviousBoundary use only the position, so both treat invalid bytes just as decoding does.
 */
#include "ui/text/Utf8.hpp"

namespace fr::Utf8 {

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

char32_t DecodeNext(std::string_view text, std::size_t& pos) {
    // Callers must keep pos below text.size(); this read does not check it.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead byte's high bits tell how many bytes follow. `minimum` is the smallest value that
    // needs that length, so C0 80, which decodes to 0, is refused below as overlong.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // Reached by a stray continuation byte or a lead of 0xF8 and above.
        ++pos;
        return Replacement;
    }
    if (pos + extra >= text.size()) {  // truncated at the end
        ++pos;
        return Replacement;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(c)) {
            ++pos;
            return Replacement;
        }
        // Each continuation byte adds six bits: E4 B8 AD goes from 4 to 0x138 to 0x4E2D.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return Replacement;
    }
    pos += extra + 1;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = Replacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Sanitize(std::string_view text) {
    std::string out;
    // Only a first estimate: each invalid byte grows to the three bytes EF BF BD.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) Append(out, DecodeNext(text, pos));
    return out;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) DecodeNext(text, pos);
    return count;
}

std::size_t PreviousBoundary(std::string_view text, std::size_t pos) {
    if (pos > text.size()) pos = text.size();
    if (pos == 0) return 0;
    // Walk forward from a safe start so that invalid bytes count as the one-byte characters they
    // decode to.
    std::size_t start = pos > 4 ? pos - 4 : 0;
    while (start > 0 && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
    // Ends as the start of the character that reaches or passes pos. For 'a' followed by E4 B8 AD
    // and pos 4, p goes 0, 1, 4 and the result is 1.
    std::size_t prev = start;
    for (std::size_t p = start; p < pos;) {
        prev = p;
        DecodeNext(text, p);
    }
    return prev;
}

}  // namespace fr::Utf8
