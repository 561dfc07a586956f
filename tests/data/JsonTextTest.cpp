/*
 * Checks that damaged JSON ends in an error text or a recorded problem while the usable rest is
 * kept. The first test hands strings straight to JsonText::Parse. The next two send tables through
 * TableLoader::ReadRows and compare the surviving rows with the problem list. The last one gives
 * JsonText::ReadFile paths of several kinds and a byte limit.
 */
#include "engine/resources/JsonText.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "game/data/Records.hpp"
#include "game/data/TableLoader.hpp"
#include "support/GameFixture.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

TEST(JsonTextTest, HostileTextIsAnErrorNeverACrash) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // empty: parses
    };
    // The nested texts are well formed, so depth alone can make them fail. 1e999 and the 400 nines
    // lie beyond the largest double, about 1.8e308, while 1e-999 underflows to zero and still
    // parses.
    const Case cases[] = {
        {"deep arrays", std::string(50000, '[') + std::string(50000, ']'), "levels deep"},
        {"deep objects",
         [] {
             std::string t;
             for (int i = 0; i < 5000; ++i) t += "{\"a\":";
             return t + "1" + std::string(5000, '}');
         }(),
         "levels deep"},
        {"brackets inside a text do not count", "[\"" + std::string(5000, '[') + "\"]", ""},
        {"a number too large", "{\"x\": 1e999}", "number overflow"},
        {"a huge integer", "[" + std::string(400, '9') + "]", "number overflow"},
        {"a tiny number is zero", "[1e-999]", ""},
        {"truncated", "{\"a\": [1, 2", "parse error"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto parsed = JsonText::Parse(c.text, error);
        EXPECT_EQ(parsed.has_value(), std::string(c.error).empty()) << c.name;
        // An empty fragment is found at position 0, so this check passes by itself for the texts
        // that must parse. The has_value check above is the one that tests them.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

// JsonText::Parse refuses 1e999 outright, but a table must survive it: ParseJson still returns a
// document and the number becomes a problem of row 0. Row 1 has the same characters inside a name,
// which must come through unchanged.
TEST(JsonTextTest, AnOverflowingNumberInATableLosesOnlyItsRow) {
    std::vector<TableProblem> problems;
    const auto json = TableLoader::ParseJson(
        R"({"Entities":[{"mapId":1,"mapLength":1e999},{"mapId":2,"mapLength":4000,"mapName":"x1e999"}]})",
        {"stage.json", "stage"}, problems);
    ASSERT_TRUE(json);
    const auto rows = TableLoader::ReadRows<StageEntity>(*json, {"stage.json", "stage"}, problems);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().mapId, 2);
    EXPECT_EQ(rows->front().mapName, "x1e999");
    // Both calls append to the same list, so a size of 1 also shows that ParseJson and ReadRows do
    // not report the number twice.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(),
              "stage.json: stage row 0 (id 1) field mapLength: number 1e999 is out of range; row skipped");
}

// A field written as null, or a text far beyond any name, is damage: the row is reported and left
// out, the other rows stay.
TEST(JsonTextTest, ANullOrHugeFieldLosesOnlyItsRow) {
    // In nlohmann's brace syntax a list of pairs that start with a string becomes an object, and
    // other lists become arrays. Entities is therefore an array of four row objects.
    nlohmann::json table = {{"Entities",
                             {{{"mapId", 1}, {"mapName", nullptr}, {"mapLength", 4000}},
                              {{"mapId", 2}, {"mapName", std::string(10 * 1024 * 1024, 'x')}},
                              {{"mapId", 3}, {"mapName", "Highway 66"}, {"mapLength", 4000}},
                              {{"mapId", 4}, {"mapLength", 4000}}}}};
    std::vector<TableProblem> problems;
    const auto rows = TableLoader::ReadRows<StageEntity>(table, {"stage.json", "stage"}, problems);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->at(0).mapId, 3);
    EXPECT_EQ(rows->at(1).mapId, 4);  // a field left out keeps its default, as before
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].ToString(), "stage.json: stage row 0 (id 1) field mapName: is null; row skipped");
    EXPECT_EQ(problems[1].ToString(),
              "stage.json: stage row 1 (id 2) field mapName: a text of 10485760 bytes, more than 4096; row "
              "skipped");
}

// An unlimited read of /dev/zero never ends, and a plain open of a FIFO for reading waits for a
// writer. Such paths have to be refused by their type.
TEST(JsonTextTest, OnlyRegularFilesOfABoundedSizeAreRead) {
    test::TempFolder dir;
    const fs::path big = dir.path() / "big.json";
    // The temporary stream is destroyed at the end of the statement, so all 2000 bytes are on disk
    // before the file is read.
    std::ofstream(big) << std::string(2000, ' ');
    const fs::path zero = dir.path() / "zero.json";
    fs::create_symlink("/dev/zero", zero);
    const fs::path fifo = dir.path() / "fifo.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path path;
        const char* error;
    };
    for (const Case& c :
         {Case{big, "more than the 1000"}, Case{zero, "not a regular file"}, Case{fifo, "not a regular file"},
          Case{dir.path() / "none.json", "does not exist"}, Case{dir.path(), "not a regular file"}}) {
        std::string error;
        EXPECT_FALSE(JsonText::ReadFile(c.path, error, 1000)) << c.path;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    }
    std::string error;
    // The limit is inclusive: a file of 2000 bytes passes a limit of 2000.
    EXPECT_EQ(JsonText::ReadFile(big, error, 2000)->size(), 2000u);
}

}  // namespace
}  // namespace fr
