// The page keeps the whole profile as one text in local storage; what goes in must come back with
// each value's form, and a damaged text must lose nothing that can still be read.
#include "web/platform/PrefsDocument.hpp"

#include <gtest/gtest.h>

namespace fr {
namespace {

TEST(PrefsDocument, EveryValueComesBackWithItsForm) {
    const PrefsStore::Values values = {{"Coin", 1200},
                                       {"Volume", 0.5f},
                                       {"Whole", 3.0f},
                                       {"Tiny", 1e-7f},
                                       {"Name", "骑手 Ann"},
                                       {"Empty", ""},
                                       {"Negative", -2147483647 - 1},
                                       {"Quote", "a\"b\\c\n"}};
    const prefs_document::Decoded back = prefs_document::Decode(prefs_document::Encode(values));
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.values, values);  // a whole float stays a float, an int an int
}

TEST(PrefsDocument, DamagedTextReadsAsWhatCanStillBeRead) {
    struct Case {
        const char* text;
        size_t kept;
        const char* errorPart;
    };
    const Case cases[] = {
        {"", 0, "not a JSON object"},
        {"{\"Coin\": [\"i\", 5]", 0, "not a JSON object"},  // cut off mid-write
        {"[1, 2]", 0, "not a JSON object"},
        {"{\"Coin\": [\"i\", 5], \"Bad\": 7, \"Name\": [\"s\", \"x\"]}", 2, "\"Bad\""},
        {"{\"Big\": [\"i\", 99999999999], \"Coin\": [\"i\", 5]}", 1, "\"Big\""},
        {"{\"Odd\": [\"q\", 1], \"Form\": [\"i\", \"5\"]}", 0, "\"Form\", \"Odd\""},
    };
    for (const Case& c : cases) {
        const prefs_document::Decoded d = prefs_document::Decode(c.text);
        EXPECT_EQ(d.values.size(), c.kept) << c.text;
        EXPECT_NE(d.error.find(c.errorPart), std::string::npos) << c.text << " -> " << d.error;
    }
}

TEST(PrefsDocument, AnInvalidNameStillSaves) {
    const PrefsStore::Values values = {{"Name", std::string("bad \xff byte")}, {"Coin", 7}};
    const prefs_document::Decoded back = prefs_document::Decode(prefs_document::Encode(values));
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(std::get<int>(back.values.at("Coin")), 7);
}

}  // namespace
}  // namespace fr
