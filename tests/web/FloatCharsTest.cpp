// The browser build's float <charconv> stand-in must write and read exactly what the standard
// library of the desktop build does: profiles and race output are compared across the two.
#include "web/compat/FloatChars.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fr {
namespace {

// The reference text. Without a format, to_chars writes the shortest text that reads back to the
// same value. It adds no terminating zero, so the length comes from the returned pointer.
template <class T>
std::string Standard(T value) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

template <class T>
std::string Compat(T value) {
    char buffer[64];
    const auto r = compat::FloatToChars(buffer, buffer + sizeof buffer, value);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and works only in void
    // functions.
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

template <class T>
std::vector<T> Samples() {
    // The literals are floats, so for double they give the widened float: 0.1f becomes
    // 0.10000000149011612, which needs far more digits than 0.1.
    std::vector<T> values = {0.0f,
                             1.0f,
                             0.5f,
                             0.1f,
                             1.0f / 3,
                             100.0f,
                             123456.0f,
                             1e7f,
                             1.5e-7f,
                             2.5f,
                             1e21f,
                             123456789.0f,
                             0.001f,
                             60.0f,
                             0.016666668f,
                             3.4e38f,
                             1.2e-38f,
                             std::numeric_limits<T>::denorm_min(),
                             std::numeric_limits<T>::max(),
                             std::numeric_limits<T>::infinity()};
    // The fixed seed repeats the same values on every run.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 3000; ++i)
        values.push_back(static_cast<T>(mantissa(random) * std::pow(10.0, exponent(random))));
    // Short decimals of either sign up to 1000, such as 12345 / 100 = 123.45.
    std::uniform_int_distribution<int> whole(-100000, 100000);
    for (int i = 0; i < 500; ++i) values.push_back(static_cast<T>(whole(random)) / 100);
    return values;
}

template <class T>
void ExpectWritesAsStandard() {
    for (T v : Samples<T>()) {
        ASSERT_EQ(Compat(v), Standard(v)) << "value " << static_cast<double>(v);
        // The negated pass also covers minus zero, which must keep its sign in the text.
        ASSERT_EQ(Compat(-v), Standard(-v)) << "value " << -static_cast<double>(v);
    }
}

TEST(FloatChars, WritesTheShortestTextInTheStandardsForm) {
    ExpectWritesAsStandard<float>();
    ExpectWritesAsStandard<double>();
}

TEST(FloatChars, ReadsWhatItWroteBackExactly) {
    for (float v : Samples<float>()) {
        const std::string text = Compat(v);
        // A start value that the parser has to overwrite.
        float back = -1;
        const auto r = compat::FloatFromChars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
        // Plain equality is enough: infinity equals itself, and the samples hold no NaN.
        ASSERT_EQ(back, v) << text;
    }
}

TEST(FloatChars, ReadsLikeTheStandardOnAwkwardText) {
    struct Case {
        const char* text;
    };
    // Each text is read by both; the value, the stopping point and the error must agree.
    const Case cases[] = {{"1.5"},  {"-2.25x"}, {" 1"},    {"+1"},    {"."},    {".5"},    {"5."},
                          {"1e5"},  {"1e"},     {"1e+"},   {"1e-3z"}, {"inf"},  {"-INF"},  {"infinity!"},
                          {"nan"},  {"abc"},    {""},      {"-"},     {"0x10"}, {"1e400"}, {"007"},
                          {"12,5"}, {"3.4e39"}, {"1.0.0"}, {"-0"}};
    for (const Case& c : cases) {
        // Both parsers take a range and need no terminator; the empty text gives an empty range.
        const char* end = c.text + std::char_traits<char>::length(c.text);
        double expected = 42, got = 42;
        const auto want = std::from_chars(c.text, end, expected);
        const auto have = compat::FloatFromChars(c.text, end, got);
        EXPECT_EQ(have.ec, want.ec) << '"' << c.text << '"';
        EXPECT_EQ(have.ptr - c.text, want.ptr - c.text) << '"' << c.text << '"';
        // NaN is unequal even to itself, so for "nan" only the error and the stopping point are
        // compared.
        if (!std::isnan(expected)) {
            EXPECT_EQ(got, expected) << '"' << c.text << '"';
        }
        // Read again as float because the range differs: "3.4e39" fits a double but is beyond the
        // largest float, about 3.4e38.
        float expectedF = 42, gotF = 42;
        const auto wantF = std::from_chars(c.text, end, expectedF);
        const auto haveF = compat::FloatFromChars(c.text, end, gotF);
        EXPECT_EQ(haveF.ec, wantF.ec) << '"' << c.text << '"' << " as float";
        if (!std::isnan(expectedF)) {
            EXPECT_EQ(gotF, expectedF) << '"' << c.text << '"' << " as float";
        }
    }
}

TEST(FloatChars, RefusesABufferTooSmall) {
    char buffer[3];
    // The shortest text, "0.125", needs five characters and the buffer has three.
    const auto r = compat::FloatToChars(buffer, buffer + sizeof buffer, 0.125f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
}

}  // namespace
}  // namespace fr
