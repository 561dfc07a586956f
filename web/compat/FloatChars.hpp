#pragma once
// Float and double to and from text with std::from_chars / std::to_chars semantics, for standard
// libraries that lack the floating-point overloads: reading takes no leading space or '+', no hex
// prefix and the C locale's point; writing gives the shortest text that reads back as the same
// value, in fixed or exponent form, whichever is shorter (fixed on a tie).
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace fr::compat {

struct FromCharsResult {
    const char* ptr;
    std::errc ec;
};
struct ToCharsResult {
    char* ptr;
    std::errc ec;
};

namespace detail {

inline bool StartsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++p, ++word)
        if (p == last || std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
    return true;
}

inline const char* SkipDigits(const char* p, const char* last) {
    while (p != last && *p >= '0' && *p <= '9') ++p;
    return p;
}

// The end of the longest number, "inf[inity]" or "nan[(chars)]" at `p` (after the sign); `p`
// itself when there is none.
inline const char* ScanNumber(const char* p, const char* last) {
    if (StartsWithNoCase(p, last, "infinity")) return p + 8;
    if (StartsWithNoCase(p, last, "inf")) return p + 3;
    if (StartsWithNoCase(p, last, "nan")) {
        const char* q = p + 3;
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
            if (r != last && *r == ')') return r + 1;
        }
        return q;
    }
    const char* q = SkipDigits(p, last);
    bool digits = q != p;
    if (q != last && *q == '.') {
        const char* fraction = q + 1;
        q = SkipDigits(fraction, last);
        digits = digits || q != fraction;
    }
    if (!digits) return p;
    if (q != last && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        const char* end = SkipDigits(e, last);
        if (end != e) q = end;
    }
    return q;
}

inline double Parse(const std::string& text, double*) {
    return std::strtod(text.c_str(), nullptr);
}
inline float Parse(const std::string& text, float*) {
    return std::strtof(text.c_str(), nullptr);
}

inline void Print(char* out, size_t size, int digits, double value) {
    std::snprintf(out, size, "%.*e", digits - 1, value);
}

template <class T>
constexpr int MaxDigits() {
    return sizeof(T) == sizeof(float) ? 9 : 17;
}

// The shortest decimal digits (no trailing zeros) and exponent of a finite positive value.
template <class T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
    char text[64];
    for (int n = 1; n <= MaxDigits<T>(); ++n) {
        Print(text, sizeof text, n, static_cast<double>(value));
        if (Parse(text, static_cast<T*>(nullptr)) == value || n == MaxDigits<T>()) break;
    }
    const char* e = std::strchr(text, 'e');
    exponent = std::atoi(e + 1);
    digits.clear();
    for (const char* p = text; p != e; ++p)
        if (*p != '.') digits += *p;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

inline std::string ExponentForm(const std::string& digits, int exponent) {
    std::string s(1, digits[0]);
    if (digits.size() > 1) s += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    s += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) s += '0';
    return s + std::to_string(magnitude);
}

// A whole number in fixed form is written with all its digits, exactly as the value holds it.
inline std::string FixedForm(const std::string& digits, int exponent, double value) {
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    if (exponent + 1 >= count) {
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", value);
        return whole;
    }
    return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<size_t>(exponent + 1));
}

}  // namespace detail

template <class T>
FromCharsResult FloatFromChars(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* end = detail::ScanNumber(p, last);
    if (end == p) return {first, std::errc::invalid_argument};
    // A leading "0x" is read as the number 0 followed by text, as the standard's general form does.
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) end = p + 1;
    const std::string text(first, end);
    errno = 0;
    const T parsed = detail::Parse(text, static_cast<T*>(nullptr));
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc()};
}

template <class T>
ToCharsResult FloatToChars(char* first, char* last, T value) {
    std::string text;
    if (std::signbit(value)) text = "-";
    if (std::isnan(value)) {
        text += "nan";
    } else if (std::isinf(value)) {
        text += "inf";
    } else if (value == 0) {
        text += "0";
    } else {
        std::string digits;
        int exponent = 0;
        detail::ShortestDigits(std::fabs(value), digits, exponent);
        std::string fixed = detail::FixedForm(digits, exponent, std::fabs(static_cast<double>(value)));
        std::string scientific = detail::ExponentForm(digits, exponent);
        text += fixed.size() <= scientific.size() ? fixed : scientific;
    }
    if (text.size() > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

}  // namespace fr::compat
