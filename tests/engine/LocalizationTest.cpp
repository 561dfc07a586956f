/*
 * Exercises the text table from loading to lookup. Most tests share a fixture that loads a small
 * table with deliberate faults in it and captures the log, so a test can check both the text
 * returned and the complaint written. Lookups depend on the current language, which a fresh object
 * starts with as English, so tests switch it before reading another column. The last tests cover
 * placeholder filling and language listeners on objects of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/i18n/Localization.hpp"

namespace fr {
namespace {

struct LocalizationFixture : testing::Test {
    LocalizationFixture() {
        log.SetCapture(true);
        // Row indices count from zero and matter to the log checks: row 4 has no term and is
        // dropped, while row 5 loses just its numeric CN cell.
        EXPECT_TRUE(loc.LoadJson(nlohmann::json::parse(R"({"Entities":[
            {"term":"Perfect","CN":"完美","EN":"Perfect!"},
            {"term":"Watch3","CN":"观看{0}次","EN":"Watch {0}/{1}"},
            {"term":"OnlyEnglish","EN":"Hello"},
            {"term":"day1","CN":"第1天"},
            {"CN":"no term"},
            {"term":"Num","CN":5,"EN":"Five"}
        ]})")));
    }
    Log log;
    // Declared after the log because it is constructed from it, and members are built in
    // declaration order.
    Localization loc{log};
};

}  // namespace

TEST_F(LocalizationFixture, LooksUpTheCurrentLanguage) {
    EXPECT_EQ(loc.Get("Perfect"), "Perfect!");
    EXPECT_TRUE(loc.SetLanguage("CN"));
    EXPECT_EQ(loc.language(), "CN");
    EXPECT_EQ(loc.Get("Perfect"), "完美");
    EXPECT_EQ(loc.Format("Watch3", 2), "观看2次");
    EXPECT_EQ(loc.languages(), (std::vector<std::string>{"CN", "EN"}));
}

TEST_F(LocalizationFixture, MissingTextFallsBackAndIsLoggedOncePerTerm) {
    loc.SetLanguage("CN");
    EXPECT_EQ(loc.Get("OnlyEnglish"), "Hello");  // English when the language column is missing
    loc.SetLanguage("EN");
    // The row exists but has only a CN text. Another language's column is not borrowed, so the key
    // itself is shown.
    EXPECT_EQ(loc.Get("day1"), "day1");  // the term itself when no usable text exists
    EXPECT_EQ(loc.Get("Nowhere"), "Nowhere");
    EXPECT_EQ(loc.Get("Nowhere"), "Nowhere");
    int lines = 0;
    // The comparison yields 0 or 1, so the sum counts the captured lines that name the term.
    for (const std::string& line : log.Captured()) lines += line.find("'Nowhere'") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains("'day1'"));
}

TEST_F(LocalizationFixture, BadRowsAreSkippedWithWhere) {
    // Six rows less the one without a term. The row with a bad cell still counts, and its English
    // text stays usable.
    EXPECT_EQ(loc.termCount(), 5);
    EXPECT_TRUE(log.Contains("terms Entities[4] has no \"term\" text"));
    EXPECT_TRUE(log.Contains("terms Entities[5] column 'CN' is not text"));
    EXPECT_EQ(loc.Get("Num"), "Five");
}

TEST_F(LocalizationFixture, BrokenTablesKeepThePreviousOne) {
    EXPECT_FALSE(loc.LoadJson(nlohmann::json::parse(R"({"Rows":[]})"), "other.json"));
    EXPECT_TRUE(log.Contains("other.json needs an object with an \"Entities\" array"));
    const auto dir = std::filesystem::temp_directory_path() / "flipride_loc_test";
    std::filesystem::create_directories(dir);
    // The comma before the closing brace is what makes this invalid JSON. The temporary stream
    // closes at the end of the statement, so the file is complete before it is loaded.
    std::ofstream(dir / "terms.json") << R"({"Entities":[{"term":"x",}]})";
    EXPECT_FALSE(loc.LoadFile(dir / "terms.json"));
    EXPECT_TRUE(log.Contains("terms.json is broken JSON"));
    EXPECT_FALSE(loc.LoadFile(dir / "absent.json"));
    EXPECT_TRUE(log.Contains("cannot open absent.json"));
    std::filesystem::remove_all(dir);
    // Three failed loads later the fixture's table still answers, so a load must not clear the old
    // terms before the new ones are accepted.
    EXPECT_EQ(loc.Get("Perfect"), "Perfect!");
}

TEST_F(LocalizationFixture, ShippedTermsLoad) {
    Localization shipped(log);
    ASSERT_TRUE(shipped.LoadFile(std::filesystem::path(FLIPRIDE_SOURCE_ASSETS) / "localization/terms.json"));
    shipped.SetLanguage("CN");
    EXPECT_EQ(shipped.Get("Perfect"), "完美");
}

TEST(LocalizationFormat, ReplacesNumberedPlaceholders) {
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const std::vector<std::string> args{"a", "b"};
    // With two arguments, index 2 is out of range and stays as written, as do a non-numeric name
    // and a lone brace. Doubled braces stand for literal ones, so {{0}} gives {0} and is not
    // filled in.
    const Case cases[] = {{"{0}/{1}", "a/b"},
                          {"{1}{1}{0}", "bba"},
                          {"{2} {x} {", "{2} {x} {"},
                          {"{{0}} {0}", "{0} a"},
                          {"no args", "no args"}};
    for (const Case& c : cases) EXPECT_EQ(Localization::FormatText(c.pattern, args), c.expected) << c.pattern;

    Log log;
    Localization loc(log);
    loc.LoadJson({{"Entities", {{{"term", "StageX"}, {"EN", "Stage {0}: {1}"}}}}});
    EXPECT_EQ(loc.Format("StageX", 7, 1.5f), "Stage 7: 1.5");
    EXPECT_EQ(loc.Format("StageX", std::string("A"), "B"), "Stage A: B");
}

TEST(LocalizationListeners, HearLanguageChanges) {
    Log log;
    Localization loc(log);
    int calls = 0;
    const int id = loc.AddLanguageListener([&] { ++calls; });
    loc.SetLanguage("CN");
    loc.SetLanguage("CN");  // no change, no call
    loc.RemoveLanguageListener(id);
    loc.SetLanguage("EN");
    // Only the first switch to CN counts: the second changes nothing, and the listener is gone
    // before the switch to EN.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(loc.SetLanguage(""));
    EXPECT_EQ(loc.language(), "EN");
}

}  // namespace fr
