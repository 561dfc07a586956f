// Catalogue loading, lookups, item ordering and the table bundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.hpp"
#include "game/data/Catalogue.hpp"
#include "game/data/TableBundle.hpp"
#include "game/data/TableLoader.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempDir {
  public:
    // Two draws from the random device go into the name, so test runs side by side are very
    // unlikely to share a folder.
    TempDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("fr_catalogue_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the whole test run.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    // Binary mode keeps the bytes exactly as given, without newline translation. The stream is a
    // temporary, so the file is flushed and closed when the statement ends and can be read
    // straight after the call.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

  private:
    fs::path path_;
};

ItemEntity Item(int id, int order, std::string type = "bike", std::string name = "") {
    ItemEntity e;
    e.itemID = id;
    e.order = order;
    e.itemType = std::move(type);
    e.itemName = std::move(name);
    return e;
}

mapEntity MapRow(int id, int fragment) {
    mapEntity m;
    m.ID = id;
    m.Fragment = fragment;
    return m;
}

// Reduces rows to their ids, so that one comparison checks both the order and the number of rows.
std::vector<int> Ids(const std::vector<ItemEntity>& items) {
    std::vector<int> ids;
    for (const auto& i : items) ids.push_back(i.itemID);
    return ids;
}

// Matches on table, row and field together and leaves the message and source out. The tests pass
// row -1 for a problem with a whole table, and an empty field when no single field is to blame.
bool HasProblem(const std::vector<TableProblem>& problems, const std::string& table, int row,
                const std::string& field) {
    for (const auto& p : problems)
        if (p.table == table && p.row == row && p.field == field) return true;
    return false;
}

TEST(CatalogueTest, SortItemsOrdersByOrderThenIdKeepingTableOrderForFullTies) {
    Catalogue c;
    // The rows sort by order first: 40 has 1, then 10, 20, 30 and 30 share 2, then 5 has 9. The
    // two rows with id 30 tie on both keys, so only a stable sort is sure to keep first30 ahead of
    // second30.
    c.SetItems({Item(30, 2, "bike", "first30"), Item(10, 2), Item(30, 2, "bike", "second30"), Item(5, 9),
                Item(40, 1), Item(20, 2)});
    c.SortItems();
    EXPECT_EQ(Ids(c.Items()), (std::vector<int>{40, 10, 20, 30, 30, 5}));
    EXPECT_EQ(c.Items()[3].itemName, "first30");
    EXPECT_EQ(c.Items()[4].itemName, "second30");
    // The index follows the new order: the first 30 is still the one found.
    EXPECT_EQ(c.GetItemById(30)->itemName, "first30");
    // Comparing addresses shows that the lookup hands out the catalogue's own row and not a copy.
    EXPECT_EQ(c.GetItemById(40), &c.Items()[0]);
}

TEST(CatalogueTest, KeyLookupsAreExactAndTakeTheFirstRow) {
    Catalogue c;
    c.SetBasics({{1, "冲刺速度", 1.5f}, {2, "Speed", 2.0f}, {3, "Speed", 3.0f}});
    c.SetAIConfig({{1, "AIKey", 4.0f}});
    ASSERT_NE(c.GetBasicsByKey("Speed"), nullptr);
    EXPECT_FLOAT_EQ(c.GetBasicsByKey("Speed")->value, 2.0f);
    EXPECT_FLOAT_EQ(c.GetBasicsByKey("冲刺速度")->value, 1.5f);
    // Each text differs from a stored key only by letter case or by a space at one end, so a
    // lookup that trimmed or folded case would find a row here.
    for (const char* near : {"speed", "SPEED", " Speed", "Speed ", "冲刺速度 "})
        EXPECT_EQ(c.GetBasicsByKey(near), nullptr) << near;
    EXPECT_FLOAT_EQ(c.GetAIConfigByKey("AIKey")->value, 4.0f);
    EXPECT_EQ(c.GetAIConfigByKey("Speed"), nullptr);  // the two tuning tables are separate
}

TEST(CatalogueTest, IdLookupsFindFirstMatchOrNothing) {
    Catalogue c;
    c.SetStages({{1, "A", "", 3, 500, 0}, {2, "B", "", 3, 600, 0}, {2, "B2", "", 1, 1, 0}});
    c.SetMap({MapRow(7, 1), MapRow(8, 1), MapRow(9, 2)});
    SuitDataEntity s1;
    s1.id = 1;
    s1.bikeID = 3;
    s1.riderID = 12;
    SuitDataEntity s2 = s1;
    // The copy keeps bike 3 and gets another rider, so the two suits compete for the bike but not
    // for the rider.
    s2.id = 2;
    s2.riderID = 13;
    c.SetSuits({s1, s2});

    EXPECT_EQ(c.GetStageById(2)->mapName, "B");
    EXPECT_EQ(c.GetStageById(3), nullptr);  // beyond the table
    EXPECT_EQ(c.GetStageById(0), nullptr);
    EXPECT_EQ(c.GetMapFragment(9)->Fragment, 2);
    // 1 is the Fragment of rows 7 and 8 but the ID of none, so a lookup on the wrong column would
    // return a row here.
    EXPECT_EQ(c.GetMapFragment(1), nullptr);
    EXPECT_EQ(c.FindSuitByPart(ItemType::bike, 3)->id, 1);  // the second suit with bike 3 never counts
    EXPECT_EQ(c.FindSuitByPart(ItemType::rider, 13)->id, 2);
    EXPECT_EQ(c.FindSuitByPart(ItemType::turbo, 0), nullptr);  // 0 means "no part"
    // Both suits hold the number 3 as their bike, so this fails if the lookup ignores which slot
    // was asked for.
    EXPECT_EQ(c.FindSuitByPart(ItemType::action, 3), nullptr);
}

TEST(CatalogueTest, LoadKeepsGoodRowsAndReportsBadOnesWithTableRowAndField) {
    TempDir dir;
    // Rows are counted from zero over the raw array, bad entries included: itemID 2 is row 0, the
    // bare string is row 2 and itemID 7 is row 6. The problem checks below use these numbers.
    dir.Write("item.json", R"({"Entities": [
        {"itemID": 2, "itemType": "bike", "itemBuyPrice": 100},
        {"itemID": 3, "itemType": "bike", "order": 1.5},
        "not a record",
        {"itemID": 4, "itemType": 7},
        {"itemID": 5, "itemQuality": 9},
        {"itemID": 6, "itemRewardType": 1, "itemBuyPrice": 2.5, "trial": 1, "colour": "red"},
        {"itemID": 7}
    ]})");
    dir.Write("stage.json", R"({"Entities": [ {"mapId": 1, "mapLength": 500} )");  // cut short
    // Entities holds an object instead of an array. The JSON itself is valid, so the problem names
    // the field, unlike the cut-off stage file, where the field is empty.
    dir.Write("basics.json", R"({"Entities": {"id": 1}})");
    dir.Write("AIName.json", R"({"Entities": [{"id": 1, "name": "Ann", "nameCN": "安", "countryId": "3"}]})");
    Log log;
    log.SetEchoLevel(LogLevel::Error);
    log.SetCapture(true);
    std::vector<TableProblem> problems;
    const Catalogue c = Catalogue::LoadBuiltIn(dir.path(), log, &problems);

    // Rows 1 to 4 are dropped and rows 0, 5 and 6 stay, in file order.
    EXPECT_EQ(Ids(c.Items()), (std::vector<int>{2, 6, 7}));
    EXPECT_FLOAT_EQ(c.GetItemById(2)->itemBuyPrice, 100.0f);  // an integer is fine in a float field
    EXPECT_EQ(c.GetItemById(6)->itemRewardType, itemRewardType::diamond);
    EXPECT_EQ(c.GetItemById(7)->itemType, "");              // missing fields keep their defaults
    EXPECT_TRUE(HasProblem(problems, "item", 1, "order"));  // a fraction in an integer field
    EXPECT_TRUE(HasProblem(problems, "item", 2, ""));
    EXPECT_TRUE(HasProblem(problems, "item", 3, "itemType"));
    EXPECT_TRUE(HasProblem(problems, "item", 4, "itemQuality"));
    EXPECT_TRUE(HasProblem(problems, "item", 5, "colour"));  // unknown field: reported, row kept
    EXPECT_TRUE(HasProblem(problems, "stage", -1, ""));
    EXPECT_TRUE(HasProblem(problems, "basics", -1, "Entities"));
    EXPECT_TRUE(HasProblem(problems, "map", -1, ""));  // no file at all
    EXPECT_TRUE(c.Stages().empty());
    EXPECT_EQ(c.AINames().size(), 1u);
    EXPECT_EQ(c.AINames()[0].nameCN, "安");

    // The full text is compared, so any change to the wording of ToString has to be made here as
    // well. The message carries both the row number, counted from zero, and the id read from the
    // row.
    bool named = false;
    for (const auto& p : problems)
        if (p.ToString() ==
            "item.json: item row 1 (id 3) field order: expected an integer, got 1.5; row skipped")
            named = true;
    EXPECT_TRUE(named);
    // The same problems also have to reach the log, not only the vector the caller passed in.
    EXPECT_TRUE(log.Contains("item row 3 (id 4) field itemType"));
}

TEST(CatalogueTest, RowsSurviveTheJsonRoundTrip) {
    TimeLimitedActivityDataEntity t;
    t.id = 4;
    t.nameEng = "Racing week";
    // Only the sixth slot is filled. Its values sit in separately named numbered fields, so the
    // slot lookup below shows whether number 6 is wired to the right three.
    t.rewardType6 = EnumRewardType::item;
    t.item6Id = 250;
    t.item6LookAdTimes = 3;
    std::vector<TableProblem> problems;
    auto back = TableLoader::ReadRows<TimeLimitedActivityDataEntity>(
        TableLoader::ToJson(std::vector{t}), {"memory", "TimeLimitedActivity"}, problems);
    // Stops the test when nothing came back, because the lines below read the first row without
    // another check.
    ASSERT_TRUE(back && back->size() == 1);
    EXPECT_TRUE(problems.empty());
    const auto slot = GetTimeLimitedSlot((*back)[0], 6);
    EXPECT_EQ(slot->rewardType, EnumRewardType::item);
    EXPECT_EQ(slot->itemId, 250);
    EXPECT_EQ(slot->lookAdTimes, 3);
    EXPECT_EQ((*back)[0].nameEng, "Racing week");
    // Slot 7 is one past the last one filled here and has to give an empty result, not the values
    // of a neighbour.
    EXPECT_FALSE(GetTimeLimitedSlot(t, 7).has_value());
}

// Left without a definition, so passing anything but a pointer to an int member fails to compile.
template <class M>
struct MemberOf;
// Matches a pointer to an int member of R and yields R, which lets a row type be deduced from its
// id member alone.
template <class R>
struct MemberOf<int R::*> {
    using type = R;
};

// One row per table, tagged so the test can tell the bundle's copy from the built-in one.
TableBundle TaggedBundle(int tag) {
    // Builds a table of one row from a member pointer: &mapEntity::ID gives the row type
    // mapEntity, the row is value-initialised, and only that member receives the tag.
    auto table = [tag](auto member) {
        typename MemberOf<decltype(member)>::type row{};
        row.*member = tag;
        return TableLoader::ToJson(std::vector{row});
    };
    TableBundle b;
    b.SetTable("map", table(&mapEntity::ID));
    b.SetTable("stage", table(&StageEntity::mapId));
    b.SetTable("item", TableLoader::ToJson(std::vector{Item(tag, 0)}));
    b.SetTable("Activity", table(&ActivityEntity::activityId));
    b.SetTable("FestivaIActivity", table(&FestivaIActivityEntity::activityId));
    // This row is written out because its key and value matter too: the bundle test expects
    // MinimumVersion() to return this 0.15.
    b.SetTable("basics", TableLoader::ToJson(std::vector<BasicsEntity>{{tag, "最小版本号", 0.15f}}));
    b.SetTable("AIConfig", TableLoader::ToJson(std::vector<AIEntity>{{tag, "k", 1.0f}}));
    b.SetTable("SignData", table(&SignDataEntity::id));
    b.SetTable("QuestData", table(&QuestDataEntity::id));
    b.SetTable("QuestRewardBox", table(&QuestRewardBoxEntity::id));
    b.SetTable("Suit", table(&SuitDataEntity::id));
    b.SetTable("TimeLimitedActivity", table(&TimeLimitedActivityDataEntity::id));
    b.SetTable("AIName", table(&AINameEntity::id));
    return b;
}

// Reads the first row of each table, so every table must have at least one. The order matters: the
// eleven tables a bundle may replace come first and the two built-in-only ones last, which is how
// the expected list is put together.
std::vector<int> FirstIds(const Catalogue& c) {
    return {c.Map()[0].ID,
            c.Stages()[0].mapId,
            c.Items()[0].itemID,
            c.Activities()[0].activityId,
            c.FestivalActivities()[0].activityId,
            c.Basics()[0].id,
            c.AIConfig()[0].ID,
            c.SignData()[0].id,
            c.QuestData()[0].id,
            c.QuestRewardBoxes()[0].id,
            c.Suits()[0].id,
            c.TimeLimitedActivities()[0].id,
            c.AINames()[0].id};
}

TEST(CatalogueTest, BundleReplacesTheElevenAndNeverTheBuiltInOnlyTables) {
    TempDir dir;
    ASSERT_TRUE(TaggedBundle(1).Write(dir.path() / "built.bundle"));
    // One vector collects the problems of every step, so each check that it is empty covers the
    // earlier steps as well.
    std::vector<TableProblem> problems;
    // Split the built-in copy into table files, as it ships.
    auto built = TableBundle::ReadFile(dir.path() / "built.bundle", problems);
    ASSERT_TRUE(built);
    for (const auto& name : built->Names()) dir.Write(name + ".json", built->Table(name)->dump());

    Log log;
    log.SetEchoLevel(LogLevel::Error);
    Catalogue c = Catalogue::LoadBuiltIn(dir.path(), log, &problems);
    // The message is only evaluated when the check fails, and then the vector has a first element
    // to print.
    ASSERT_TRUE(problems.empty()) << problems[0].ToString();
    EXPECT_EQ(FirstIds(c), std::vector<int>(13, 1));

    // The downloaded bundle travels as text.
    auto downloaded = TableBundle::Parse(TaggedBundle(2).ToText(), "tablebundle", problems);
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(downloaded->MinimumVersion(), 0.15f);
    const auto replaced = c.ApplyBundle(*downloaded, log, &problems);
    EXPECT_TRUE(problems.empty());
    // The names come back in the order of kReplaceableTables, so a change to that order shows up
    // here.
    EXPECT_EQ(replaced, std::vector<std::string>(kReplaceableTables.begin(), kReplaceableTables.end()));
    // Eleven tables now carry tag 2. The last two keep tag 1 although the downloaded bundle has
    // rows tagged 2 for them as well.
    std::vector<int> expected(11, 2);
    expected.insert(expected.end(), {1, 1});
    EXPECT_EQ(FirstIds(c), expected);
    EXPECT_EQ(c.GetItemById(2), &c.Items()[0]);  // indexes follow the new tables
    EXPECT_EQ(c.GetItemById(1), nullptr);
}

TEST(CatalogueTest, BrokenBundleTablesKeepTheCurrentCopy) {
    Catalogue c;
    c.SetStages({{1, "old", "", 3, 500, 0}});
    c.SetItems({Item(2, 0)});
    std::vector<TableProblem> problems;
    // Three kinds of table in one bundle: stage has the wrong shape, item is good and weather is
    // no known table. Parsing still succeeds, and only the good table can be applied.
    auto bundle = TableBundle::Parse(R"({"stage": {"Entities": 5}, "item": {"Entities": [{"itemID": 9}]},
                                          "weather": {"Entities": []}})",
                                     "tablebundle", problems);
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->Has("stage"));
    EXPECT_TRUE(HasProblem(problems, "stage", -1, "Entities"));
    EXPECT_TRUE(HasProblem(problems, "weather", -1, ""));
    EXPECT_FALSE(bundle->MinimumVersion().has_value());
    Log log;
    log.SetEchoLevel(LogLevel::Error);
    // The problem vector may be left out. Only item is reported as replaced, and the stage rows
    // set at the top stay in place.
    EXPECT_EQ(c.ApplyBundle(*bundle, log), std::vector<std::string>{"item"});
    EXPECT_EQ(c.GetStageById(1)->mapName, "old");
    EXPECT_NE(c.GetItemById(9), nullptr);

    // Valid JSON that is not an object, JSON cut short, and no text at all: each gives no bundle
    // and exactly one problem.
    for (const char* text : {"[1, 2]", "{\"map\": ", ""}) {
        // The count below is exact, so problems of the previous text must not remain.
        problems.clear();
        EXPECT_FALSE(TableBundle::Parse(text, "tablebundle", problems)) << text;
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_EQ(problems[0].source, "tablebundle");
    }
}

TEST(CatalogueTest, BuildCollectsTheTableFilesOfAFolder) {
    TempDir dir;
    dir.Write("stage.json", R"({"Entities": [{"mapId": 1}]})");
    dir.Write("item.json", "{oops");
    // A readable file whose name is no known table is passed over without a problem, which is why
    // the count below is one and not two.
    dir.Write("notes.json", R"({"Entities": []})");
    std::vector<TableProblem> problems;
    const TableBundle b = TableBundle::Build(dir.path(), &problems);
    EXPECT_EQ(b.Names(), std::vector<std::string>{"stage"});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].source, "item.json");
    // Writing replaces a longer earlier file completely.
    const fs::path out = dir.path() / "out.bundle";
    dir.Write("out.bundle", std::string(10000, 'x'));
    ASSERT_TRUE(b.Write(out));
    problems.clear();
    // If any of the 10000 filler characters were left behind the JSON, reading the file back would
    // fail.
    auto back = TableBundle::ReadFile(out, problems);
    ASSERT_TRUE(back);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back->Names(), std::vector<std::string>{"stage"});
}

TEST(CatalogueTest, ItemTypeTextsMapToSlots) {
    // The capitalised Bike shows that the match is case-sensitive; it gives none, just as the
    // empty text does.
    const std::pair<const char*, ItemType> cases[] = {
        {"bike", ItemType::bike}, {"rider", ItemType::rider},   {"turbo", ItemType::turbo},
        {"mark", ItemType::mark}, {"action", ItemType::action}, {"Bike", ItemType::none},
        {"", ItemType::none},
    };
    for (const auto& [text, type] : cases) EXPECT_EQ(ItemTypeFromText(text), type) << text;
    EXPECT_EQ(ItemTypeText(ItemType::mark), "mark");
}

}  // namespace
}  // namespace fr
