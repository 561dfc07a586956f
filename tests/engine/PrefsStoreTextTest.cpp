#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.hpp"

namespace fr {
namespace {

// A hand edit with the sqlite3 tool stores numbers as text; those that are wholly a number of the
// asked kind read as that number, anything else still reads as missing.
TEST(PrefsStoreTextTest, TextThatIsANumberOfTheAskedKindReadsAsThatNumber) {
    struct Case {
        const char* text;
        std::optional<int> asInt;
        std::optional<float> asFloat;
    };
    const Case cases[] = {
        {"500", 500, 500.0f},
        {"-7", -7, -7.0f},
        {" 42 ", 42, 42.0f},
        {"+3", 3, 3.0f},
        {"0.5", std::nullopt, 0.5f},
        {"12abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"2147483648", std::nullopt, 2147483648.0f},
        {"nan", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        MemoryPrefsStore store;
        store.SetString("k", c.text);
        EXPECT_EQ(store.TryGetInt("k"), c.asInt) << c.text;
        EXPECT_EQ(store.TryGetFloat("k"), c.asFloat) << c.text;
        EXPECT_EQ(store.TryGetString("k"), c.text);
    }
}

}  // namespace
}  // namespace fr
