/*
 * Checks how values turn into stored text and back, together with a set of small file, text and
 * scene helpers. A record lists its properties through Visit; the recoder joins a prefix to each
 * property name, writes the results to an in-memory store and later reads them into a second
 * record. A missing or malformed entry has to leave the property as it was. The other tests call
 * the parsers and helpers directly, and those that touch the disk work in a temporary folder that
 * is emptied before and removed after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/scene/Node.hpp"
#include "game/data/DataRecoder.hpp"
#include "game/data/StoredForms.hpp"
#include "game/data/Utility.hpp"

namespace fr {
namespace {

// One property of each kind the recoder is tested with. IsOpen starts as true so that a loaded
// false can only have come from the store.
struct SampleRecord {
    int Count = 0;
    bool IsOpen = true;
    std::string Name;
    float Ratio = 0;
    double Precise = 0;
    DateTime StartTime;

    // Passes each field by reference, so one listing serves both saving and loading. The name is
    // the end of the stored key: prefix "TLA_spring" and "IsOpen" give "TLA_springIsOpen", so
    // renaming a string here loses the values saved under the old one.
    template <class V>
    void Visit(V& v) {
        v("Count", Count);
        v("IsOpen", IsOpen);
        v("Name", Name);
        v("Ratio", Ratio);
        v("Precise", Precise);
        v("StartTime", StartTime);
    }
};

class DataRecoderTest : public ::testing::Test {
  protected:
    void SetUp() override { log.SetCapture(true); }
    // Declared first because members are constructed in this order, and both the store and the
    // recoder are handed the log.
    Log log;
    MemoryPrefsStore prefs{&log};
    DataRecoder recoder{prefs, log};
};

TEST_F(DataRecoderTest, RoundTripKeepsEveryPropertyExactly) {
    SampleRecord saved;
    saved.Count = -7;
    saved.IsOpen = false;
    saved.Name = "春节";
    saved.Ratio = 0.25f;
    // In double arithmetic this sum is slightly above 0.3, so text with too few digits would come
    // back as a different number and fail the exact comparison below.
    saved.Precise = 0.1 + 0.2;
    // Eighteen digits are more than a double can hold exactly (about 9.0e15), so a detour through
    // floating point would change the last digits.
    saved.StartTime = DateTime(638'400'000'123'456'789);
    recoder.SaveData(saved, "TLA_spring");

    EXPECT_EQ(prefs.GetString("TLA_springIsOpen"), "False");
    EXPECT_EQ(prefs.GetString("TLA_springStartTime"), "638400000123456789");
    EXPECT_EQ(prefs.GetInt("TLA_springCount"), -7);
    EXPECT_TRUE(log.Contains("save info: StartTime"));

    SampleRecord loaded;
    recoder.LoadData(loaded, "TLA_spring");
    EXPECT_EQ(loaded.Count, -7);
    EXPECT_FALSE(loaded.IsOpen);
    EXPECT_EQ(loaded.Name, "春节");
    EXPECT_EQ(loaded.Ratio, 0.25f);
    EXPECT_EQ(loaded.Precise, 0.1 + 0.2);
    EXPECT_EQ(loaded.StartTime.Ticks(), 638'400'000'123'456'789);
    EXPECT_TRUE(log.Contains("load info: Count"));
}

TEST_F(DataRecoderTest, MissingKeysLeaveTheCurrentValues) {
    // The only stored key, so Count moves from 0 to 5 while each other property shows what a
    // missing key does.
    prefs.SetInt("TLA_Count", 5);
    SampleRecord loaded;
    loaded.Name = "kept";
    loaded.StartTime = DateTime(42);
    recoder.LoadData(loaded, "TLA_");
    EXPECT_EQ(loaded.Count, 5);
    EXPECT_TRUE(loaded.IsOpen);
    EXPECT_EQ(loaded.Name, "kept");
    EXPECT_EQ(loaded.StartTime.Ticks(), 42);
}

TEST_F(DataRecoderTest, StoredValuesOfTheWrongFormAreLoggedAndKeepTheProperty) {
    // Text under a key that is read as an integer. Count has to stay at its default 0; the log
    // checks below cover the other three keys.
    prefs.SetString("P_Count", "twelve");
    prefs.SetString("P_IsOpen", "yes");
    prefs.SetString("P_Precise", "1.5x");
    prefs.SetString("P_StartTime", "-3");
    SampleRecord loaded;
    loaded.Precise = 2.0;
    loaded.StartTime = DateTime(9);
    recoder.LoadData(loaded, "P_");
    EXPECT_EQ(loaded.Count, 0);
    EXPECT_TRUE(loaded.IsOpen);
    EXPECT_EQ(loaded.Precise, 2.0);
    EXPECT_EQ(loaded.StartTime.Ticks(), 9);
    EXPECT_TRUE(log.Contains("P_IsOpen"));
    EXPECT_TRUE(log.Contains("P_Precise"));
    EXPECT_TRUE(log.Contains("P_StartTime"));
}

TEST(StoredFormsTest, IdListsReadAsWritten) {
    struct Case {
        const char* text;
        std::vector<int> ids;
        // How many entries were skipped as unreadable. The gap in "3,,5," counts as one, but the
        // nothing after a final comma does not.
        int bad;
    };
    const Case cases[] = {
        {"2,11,200,300,400,", {2, 11, 200, 300, 400}, 0},
        {"", {}, 0},
        {"7,", {7}, 0},
        {"7", {7}, 0},  // a list without its final comma keeps the last id
        {"3,x,5,", {3, 5}, 1},
        {"3,,5,", {3, 5}, 1},
    };
    for (const Case& c : cases) {
        int bad = 0;
        EXPECT_EQ(ParseIdList(c.text, &bad), c.ids) << c.text;
        EXPECT_EQ(bad, c.bad) << c.text;
    }
    // Each id is followed by a comma, the last one too, and an empty list gives empty text.
    EXPECT_EQ(IdListText({2, 11, 200}), "2,11,200,");
    EXPECT_EQ(IdListText({}), "");
}

TEST(StoredFormsTest, BooleansAndTicks) {
    EXPECT_EQ(BoolText(true), "True");
    EXPECT_EQ(BoolText(false), "False");
    EXPECT_EQ(ParseBoolText("False"), false);
    // Blanks around the word and its letter case do not matter, but a number is not accepted as a
    // boolean.
    EXPECT_EQ(ParseBoolText(" true "), true);
    EXPECT_EQ(ParseBoolText("1"), std::nullopt);
    EXPECT_EQ(ParseTicksText("0"), 0);
    EXPECT_EQ(ParseTicksText("12 "), 12);
    EXPECT_EQ(ParseTicksText("-1"), std::nullopt);
    // Twenty digits exceed the largest signed 64-bit value, 9223372036854775807; the result is
    // empty, not a clamped number.
    EXPECT_EQ(ParseTicksText("99999999999999999999"), std::nullopt);
    EXPECT_EQ(ParseTicksText("12a"), std::nullopt);
}

TEST(UtilityTest, DigitRunScanner) {
    struct Case {
        const char* text;
        size_t from;
        int value;
        // The position is read and written: it ends one past the last digit of the run, or at the
        // end of the text when there is none. In "Adreno (TM) 640" the digits sit at 12 to 14, so
        // it becomes 15. A run too large for int gives 2147483647 but is still consumed whole.
        size_t after;
    };
    const Case cases[] = {
        {"Adreno (TM) 640", 0, 640, 15},
        {"Adreno (TM) 640", 15, 0, 15},
        {"Mali-G76", 0, 76, 8},
        {"Mali-G76", 7, 6, 8},
        {"PowerVR Rogue GE8320", 0, 8320, 20},
        {"12ab34", 2, 34, 6},
        {"no digits", 0, 0, 9},
        {"", 0, 0, 0},
        {"99999999999999", 0, 2147483647, 14},
    };
    for (const Case& c : cases) {
        size_t position = c.from;
        EXPECT_EQ(Utility::transferString2IntFrom(c.text, position), c.value) << c.text << " from " << c.from;
        EXPECT_EQ(position, c.after) << c.text << " from " << c.from;
    }
}

TEST(UtilityTest, DeviceModelTest) {
    EXPECT_TRUE(Utility::IsIponhe6("iPhone7,2"));
    EXPECT_FALSE(Utility::IsIponhe6("iPhone7,1"));
    EXPECT_FALSE(Utility::IsIponhe6(""));
}

class UtilityFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not share a folder; the
        // removal below clears what an earlier run may have left.
        root = std::filesystem::temp_directory_path() /
               ("fr_utility_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
    Log log;
};

TEST_F(UtilityFolderTest, FoldersFollowTheDataFolder) {
    Utility utility(root, log);
    EXPECT_EQ(utility.GetDeviceInternalFilesDir(), root.generic_string() + "/");
    EXPECT_EQ(utility.GetAlbumDir(), root.generic_string() + "/QuarnelAlbum");
    // An empty data folder must stay empty text; adding the slash regardless would name the file
    // system root.
    Utility none({}, log);
    EXPECT_EQ(none.GetDeviceInternalFilesDir(), "");
}

TEST_F(UtilityFolderTest, ClearPhotosCreatesAMissingAlbumAndEmptiesAnExistingOne) {
    Utility utility(root, log);
    const std::filesystem::path album = utility.GetAlbumDir();
    // Asking for the album path does not create the folder; the first ClearPhotos does.
    ASSERT_FALSE(std::filesystem::exists(album));
    EXPECT_TRUE(utility.ClearPhotos());
    EXPECT_TRUE(std::filesystem::is_directory(album));

    std::ofstream(album / "photo_1.png") << "png";
    std::ofstream(album / "photo_2.png") << "png";
    // A neighbour of the album, to show that clearing stops at the album folder.
    std::ofstream(root / "keep.txt") << "outside the album";
    EXPECT_TRUE(utility.ClearPhotos());
    EXPECT_TRUE(std::filesystem::is_empty(album));
    EXPECT_TRUE(std::filesystem::exists(root / "keep.txt"));
}

TEST(UtilityTreeTest, FindsHiddenNodesDepthFirst) {
    Node root("AI");
    Node* model = root.AddChild(std::make_unique<Node>("RiderModel"));
    Node* crown = model->AddChild(std::make_unique<Node>("Crown_mesh_001"));
    // Being inactive must not hide a node from the search. This one is also deeper than its
    // namesake below, so a breadth-first search would return the wrong node.
    crown->SetActive(false);
    root.AddChild(std::make_unique<Node>("Crown_mesh_001"));  // a later match is not returned

    EXPECT_EQ(Utility::FindHideChildGameObject(&root, "Crown_mesh_001"), crown);
    EXPECT_EQ(Utility::FindHideChildGameObject(&root, "AI"), &root);
    EXPECT_EQ(Utility::FindHideChildGameObject(&root, "Missing"), nullptr);
    EXPECT_EQ(Utility::FindHideChildGameObject(nullptr, "AI"), nullptr);
}

}  // namespace
}  // namespace fr
