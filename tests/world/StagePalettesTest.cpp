// The art palettes file: the shipped file, broken files and keys (each reported with the file and
// the key), and art sets nobody knows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/world/StagePalettes.hpp"

namespace fr::test {
// Stands outside the unnamed namespace: in there the declaration would get internal linkage and no
// longer refer to the shared function.
std::filesystem::path SourceAssets();
namespace {

using nlohmann::json;

// Looks for the part anywhere in a line and in any line, so the tests depend neither on the full
// wording nor on the order of the errors.
bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

TEST(StagePalettesTest, ShippedFileLoadsCleanlyWithOnePalettePerArtSet) {
    StagePalettes palettes;
    std::vector<std::string> errors;
    EXPECT_TRUE(palettes.LoadFile(SourceAssets() / "art" / "palettes.json", errors));
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    const struct {
        const char* art;
        SceneryStyle style;
    } sets[] = {{"Highway 66", SceneryStyle::desert},
                {"Red Rock Canyon", SceneryStyle::canyon},
                {"Midnight City", SceneryStyle::city},
                {"Candy Valley", SceneryStyle::candy},
                {"Sunset Coast", SceneryStyle::coast}};
    for (const auto& s : sets) {
        SCOPED_TRACE(s.art);
        // Has to end the test on failure: Find answers an unknown name with the default art's
        // palette, and the checks below would then judge the wrong set.
        ASSERT_TRUE(palettes.Has(s.art));
        const StagePalette& p = palettes.Find(s.art);
        EXPECT_EQ(p.style, s.style);
        EXPECT_LT(p.fogStart, p.fogEnd);
        EXPECT_GT(p.lightDirection.SqrLength(), 0.0f);
    }
    // Night in the city, day in the desert.
    EXPECT_LT(palettes.Find("Midnight City").skyTop.r + palettes.Find("Midnight City").skyTop.g,
              palettes.Find("Highway 66").skyTop.r + palettes.Find("Highway 66").skyTop.g);
}

TEST(StagePalettesTest, FileOverridesSomeFieldsAndTheRestKeepTheirBuiltInValues) {
    StagePalettes palettes;
    // A copy and not a reference, because Load changes the palette in place and the old values are
    // needed for the comparison.
    const StagePalette before = palettes.Find("Red Rock Canyon");
    std::vector<std::string> errors;
    // In these nested braces a list made up only of pairs that start with a string becomes a JSON
    // object, and any other list an array. So the sky entry is an object, while 0.1, 0.2, 0.3 is
    // an array of three numbers.
    const json doc = {{"palettes",
                       {{"Red Rock Canyon", {{"sky", {{"top", "#102030"}}}, {"rim", {{"strength", 0.9}}}}},
                        {"Moon Base", {{"style", "sky"}, {"ambient", {0.1, 0.2, 0.3}}}}}},
                      {"shop", "Moon Base"}};
    EXPECT_TRUE(palettes.Load(doc, "palettes.json", errors));
    const StagePalette& canyon = palettes.Find("Red Rock Canyon");
    EXPECT_EQ(canyon.skyTop, Color::FromBytes(0x10, 0x20, 0x30));
    EXPECT_FLOAT_EQ(canyon.rimStrength, 0.9f);
    EXPECT_EQ(canyon.skyHorizon, before.skyHorizon);
    EXPECT_FLOAT_EQ(canyon.fogEnd, before.fogEnd);
    // A sky without a fog colour: the fog melts into the horizon.
    EXPECT_EQ(canyon.fogColor, canyon.skyHorizon);
    // A new art set starts from the default art's look.
    ASSERT_TRUE(palettes.Has("Moon Base"));
    EXPECT_EQ(palettes.Find("Moon Base").style, SceneryStyle::sky);
    EXPECT_EQ(palettes.Find("Moon Base").ambient, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(palettes.Find("Moon Base").skyTop, palettes.Find(StagePalettes::kDefaultArt).skyTop);
    // Compares addresses: the shop must use the very palette that Find returns, not one that
    // merely looks the same.
    EXPECT_EQ(&palettes.Shop(), &palettes.Find("Moon Base"));
}

// Each case puts a single fault into a fresh set of palettes, so one error line is expected and
// Load has to return false although the rest of the document is fine.
TEST(StagePalettesTest, BrokenKeysAreReportedWithFileAndKeyAndSkipped) {
    struct Case {
        json palette;
        std::string expected;  // part of the one error line
    };
    // Most cases give a key a value of the wrong kind or size. The fog pair differs: 300 and 100
    // are each valid numbers, and only their order is rejected, so the error names fog itself and
    // not one of its keys.
    const Case cases[] = {
        {{{"sky", {{"top", "blue"}}}}, "palettes.json: palettes.\"Highway 66\".sky.top: expected a colour"},
        {{{"sky", {{"horizon", {1, 2}}}}}, "\"Highway 66\".sky.horizon: expected a colour"},
        {{{"fog", {{"start", "near"}}}}, "\"Highway 66\".fog.start: expected a number"},
        {{{"fog", {{"start", 300}, {"end", 100}}}}, "\"Highway 66\".fog: end must lie beyond start"},
        {{{"light", {{"direction", {0, 0, 0}}}}}, "\"Highway 66\".light.direction: expected a non-zero"},
        {{{"light", 5}}, "\"Highway 66\".light: expected an object"},
        {{{"style", "moon"}}, "\"Highway 66\".style: expected one of"},
        {{{"scenery", {{"glow", true}}}}, "\"Highway 66\".scenery.glow: expected a colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        StagePalettes palettes;
        const StagePalette before = palettes.Find("Highway 66");
        std::vector<std::string> errors;
        EXPECT_FALSE(palettes.Load(json{{"palettes", {{"Highway 66", c.palette}}}}, "palettes.json", errors));
        // Ends the test when there is no error, since the next line reads errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        // The broken field keeps its value; the palette stays usable.
        const StagePalette& after = palettes.Find("Highway 66");
        EXPECT_EQ(after.skyTop, before.skyTop);
        EXPECT_EQ(after.style, before.style);
        // For the pair 300 and 100 this shows that the two were not both taken over.
        EXPECT_LT(after.fogStart, after.fogEnd);
    }
}

TEST(StagePalettesTest, BrokenOrMissingFilesKeepTheBuiltInPalettes) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "flipride_palettes_test";
    std::filesystem::create_directories(dir);
    {
        // Each stream is a temporary that closes at the end of its statement, so the contents are
        // on disk before LoadFile opens the file.
        std::ofstream(dir / "broken.json") << "{ \"palettes\": { \"Highway 66\": ";
        std::ofstream(dir / "list.json") << "[1, 2]";
        std::ofstream(dir / "wrong.json") << R"({"palettes": {"Midnight City": 3}, "shop": "Nowhere"})";
        // Opens 100000 arrays and closes none. The load has to come back with an ordinary error
        // and must not exhaust the stack on the nesting.
        std::ofstream(dir / "deep.json") << std::string(100000, '[');
        // A directory with a file's name: the path exists, yet the report expected is the same as
        // for a missing file.
        std::filesystem::create_directories(dir / "folder.json");
    }
    const struct {
        const char* file;
        // One entry for each error line. The file wrong.json has two faults and both must be
        // listed, so the first must not end the load.
        std::vector<std::string> expected;
    } cases[] = {
        {"missing.json", {"missing.json: cannot be opened"}},
        {"broken.json", {"broken.json: is not valid JSON"}},
        {"list.json", {"list.json: expected an object"}},
        {"deep.json", {"deep.json: is not valid JSON"}},
        {"folder.json", {"folder.json: cannot be opened"}},
        {"wrong.json",
         {"palettes.\"Midnight City\": expected an object", "wrong.json: shop: expected the name"}},
    };
    const StagePalettes builtIn;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        StagePalettes palettes;
        std::vector<std::string> errors;
        EXPECT_FALSE(palettes.LoadFile(dir / c.file, errors));
        // Together with the search below this rules out extra errors while leaving their order
        // open.
        EXPECT_EQ(errors.size(), c.expected.size());
        for (const std::string& e : c.expected) EXPECT_TRUE(AnyContains(errors, e)) << e;
        EXPECT_EQ(palettes.size(), builtIn.size());
        EXPECT_EQ(palettes.Find("Midnight City").skyTop, builtIn.Find("Midnight City").skyTop);
        // The shop keeps its built-in choice even where the file names an art set that does not
        // exist.
        EXPECT_EQ(&palettes.Shop(), &palettes.Find("Candy Valley"));
    }
    // Takes the folder and everything in it away again, so the next run starts without old files.
    std::filesystem::remove_all(dir);
}

TEST(StagePalettesTest, UnknownArtSetFallsBackToTheFirstStagesLook) {
    const StagePalettes palettes;
    // The last name differs from a built-in one only in its first letter, so the lookup has to
    // tell upper from lower case.
    for (const char* art : {"", "No Such Place", "highway 66"}) {
        SCOPED_TRACE(art);
        EXPECT_FALSE(palettes.Has(art));
        // The same address on both sides: the fallback hands out the default palette itself, not a
        // copy.
        EXPECT_EQ(&palettes.Find(art), &palettes.Find(StagePalettes::kDefaultArt));
    }
}

}  // namespace
}  // namespace fr::test
