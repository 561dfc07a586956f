// The table checker on a small sound catalogue and on copies damaged one way each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "game/data/Catalogue.hpp"
#include "game/data/TableBundle.hpp"
#include "game/data/TableChecker.hpp"
#include "game/data/TableLoader.hpp"
#include "game/riders/GameConfig.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

// Fills in just the id and the slot; the other fields keep their defaults.
ItemEntity Item(int id, const char* type) {
    ItemEntity e;
    e.itemID = id;
    e.itemType = type;
    return e;
}

// Derives both reward flags from the amounts, so they cannot disagree: Sign(1, 10) is ten
// diamonds, Sign(8, 0, 3) is item 3.
SignDataEntity Sign(int id, int diamonds, int item = 0) {
    SignDataEntity s;
    s.id = id;
    s.isItem = item != 0;
    s.itemID = item;
    s.isDiamond = diamonds > 0;
    s.diamondAmount = diamonds;
    return s;
}

// Defaults give a row with no lane text and type 0; the constructor passes type 1 for late
// fragments.
mapEntity Row(int id, int fragment, std::string str = "", int type = 0) {
    mapEntity m;
    m.ID = id;
    m.Fragment = fragment;
    m.str = std::move(str);
    m.FragmentType = type;
    return m;
}

// A catalogue with every reference intact, small enough to read at a glance.
struct Tables {
    // The first five fill one slot each; 3 and 12 are the bike and rider that the suits, prizes
    // and activities below refer to. Positions matter as well as ids: the damages reach id 3 as
    // items[5] and id 12 as items[6], so append new items at the end.
    std::vector<ItemEntity> items = {Item(2, "bike"),    Item(11, "rider"),   Item(200, "mark"),
                                     Item(300, "turbo"), Item(400, "action"), Item(3, "bike"),
                                     Item(12, "rider")};
    std::vector<SuitDataEntity> suits;
    std::vector<SignDataEntity> signs;
    std::vector<QuestDataEntity> quests = {{1, "AccuRotTimes", "", "", 5, 10}, {2, "BuyBike", "", "", 1, 20}};
    // The number after a reward type depends on it: an item id for item, an amount for gold or
    // diamond. Box 1 holds item 3 and 100 gold.
    std::vector<QuestRewardBoxEntity> boxes = {{1, EnumRewardType::item, 3, EnumRewardType::gold, 100},
                                               {2, EnumRewardType::diamond, 5, EnumRewardType::diamond, 5}};
    std::vector<TimeLimitedActivityDataEntity> timeLimited;
    std::vector<FestivaIActivityEntity> festival;
    // The end of the window comes before its start in these initialisers: it opens at 1000 and
    // closes at 2000. The damage that sets endTime to 999 relies on this.
    std::vector<ActivityEntity> activities = {{1, 2000, 1000, 0.1f, 0}, {2, 2000, 1000, 0.1f, 0}};
    // The last three numbers are mapWinCount, mapLength and mapRewardID. Stage 1 refers to
    // fragment 10001, which the constructor adds to the map; stage 2 names no reward layout.
    std::vector<StageEntity> stages = {{1, "Highway", "s1", 3, 500, 10001}, {2, "Desert", "s2", 4, 600, 0}};
    std::vector<mapEntity> map;
    std::vector<BasicsEntity> basics;
    std::vector<AIEntity> aiConfig;
    std::vector<AINameEntity> aiNames = {{1, "Ann", "安", "3"}};

    // Builds the rows that are easier to set by field name than by position. Their order is fixed
    // by the damages, which address rows by index.
    Tables() {
        SuitDataEntity bikeSuit;
        bikeSuit.id = 1;
        bikeSuit.bikeID = 3;
        bikeSuit.riderID = 12;
        bikeSuit.addTypeA = SuitAddType::N2OSpeed;
        bikeSuit.addTypeAValue = 20;
        SuitDataEntity turboSuit;
        turboSuit.id = 2;
        turboSuit.turboID = 300;
        turboSuit.markID = 200;
        suits = {bikeSuit, turboSuit};
        // Ids 1 to 7 give 10 to 70 diamonds, and the two item rows follow as 8 and 9. A row's
        // index is therefore its id minus one, which is how erasing index 4 removes id 5.
        for (int day = 1; day <= 7; ++day) signs.push_back(Sign(day, 10 * day));
        signs.push_back(Sign(8, 0, 3));
        signs.push_back(Sign(9, 0, 12));
        TimeLimitedActivityDataEntity t;
        t.id = 1;
        // Odd slots hold items and even slots diamonds. For a diamond slot the item id field
        // carries the amount, so the 50 set below is a count and must not be looked up as an item.
        t.rewardType1 = t.rewardType3 = t.rewardType5 = EnumRewardType::item;
        t.item1Id = 3;
        t.item3Id = 12;
        t.item5Id = 11;
        t.rewardType2 = t.rewardType4 = t.rewardType6 = EnumRewardType::diamond;
        t.item2Id = t.item4Id = t.item6Id = 50;
        timeLimited = {t};
        FestivaIActivityEntity f;
        f.activityId = 1;
        f.itemId = 12;
        f.redirect = redirect::shop;
        festival = {f};
        // Fragments 0..13: tutorial, start, finish, early 3..10, late 11..13; then two special ones.
        int id = 1;
        // Row ids run on from 1 across all fragments: fragment 0 takes 1 and 2, fragment 1 takes
        // 3, fragment 2 takes 4, and fragments 3 to 13 take 5 to 15. The damages look rows up by
        // these ids, so a row inserted here shifts the ones after it.
        map.push_back(Row(id++, 0, "1,2,3,4,5,6"));  // the tutorial may use any road item
        map.push_back(Row(id++, 0, ""));
        map.push_back(Row(id++, 1, "0,0,9,0,0,0"));
        // Fewer than six lanes and a negative entry are both accepted.
        map.push_back(Row(id++, 2, "15,-1,10"));
        // The blank before 101 is deliberate: spaces around a lane entry are no problem. Type 1
        // marks the late fragments, 11 and up.
        for (int f = 3; f <= 13; ++f) map.push_back(Row(id++, f, "100, 101,0,205,0,16", f >= 11 ? 1 : 0));
        map.push_back(Row(id++, 10001, "15,15,15,15,15,15"));
        map.push_back(Row(id++, 10001, "17"));
        map.push_back(Row(id++, 16000, "0,0,0,0,0,0"));
        int key = 1;
        // The keys come from the game's own lists, so a key added there appears here too and the
        // catalogue stays sound.
        for (const auto& k : GameConfig::BasicsKeys()) basics.push_back({key++, k, 1.0f});
        // Adds just the required keys that the first list did not supply, which avoids two rows
        // with one key.
        for (const auto& k : GameConfig::RequiredBasicsKeys())
            if (std::none_of(basics.begin(), basics.end(), [&](const auto& b) { return b.key == k; }))
                basics.push_back({key++, k, 0.1f});
        key = 1;
        for (const auto& k : GameConfig::AIConfigKeys()) aiConfig.push_back({key++, k, 1.0f});
    }

    // Copies the rows into a new catalogue. Damage has to be applied to the vectors beforehand;
    // changing them later does not reach a catalogue already built.
    Catalogue Build() const {
        Catalogue c;
        c.SetItems(items);
        c.SetSuits(suits);
        c.SetSignData(signs);
        c.SetQuestData(quests);
        c.SetQuestRewardBoxes(boxes);
        c.SetTimeLimitedActivities(timeLimited);
        c.SetFestivalActivities(festival);
        c.SetActivities(activities);
        c.SetStages(stages);
        c.SetMap(map);
        c.SetBasics(basics);
        c.SetAIConfig(aiConfig);
        c.SetAINames(aiNames);
        return c;
    }
};

// Ends each problem with a newline. Searches append one to the expected text, so that a longer
// message with the same beginning does not match.
std::string Joined(const std::vector<TableProblem>& problems) {
    std::string text;
    for (const auto& p : problems) text += p.ToString() + "\n";
    return text;
}

// The baseline for the damage tests: since the undamaged tables report nothing, whatever a damaged
// copy reports comes from its damage.
TEST(TableCheckerTest, SoundCatalogueHasNoProblems) {
    const auto problems = TableChecker::Check(Tables().Build());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// One edit to otherwise sound tables, with the problem it must cause.
struct Damage {
    const char* what;
    std::function<void(Tables&)> apply;
    const char* expected;  // one full problem line
};

// The id must exist, because the result of the search is dereferenced unchecked. Look a row up by
// the id it has before the edit: once row 2 is renumbered to 40, searching for 2 finds nothing.
mapEntity& MapRowById(Tables& t, int id) {
    return *std::find_if(t.map.begin(), t.map.end(), [&](const mapEntity& m) { return m.ID == id; });
}

// In the expected texts "row" is the zero-based position and "id" the table's own number; a
// problem of the whole table has no row. Setting quests[1].id to 3 leaves ids 1 and 3, so the
// report says that id 2 is missing and names no row. Giving the map row with id 5 the id 3 is
// reported on the later row, 4, and points back to row 2.
const Damage kDamages[] = {
    {"suit part missing", [](Tables& t) { t.suits[0].riderID = 999; },
     "Suit row 0 (id 1) field riderID: item 999 does not exist"},
    {"suit part in the wrong slot", [](Tables& t) { t.suits[1].markID = 2; },
     "Suit row 1 (id 2) field markID: item 2 is a \"bike\", expected a \"mark\""},
    {"suit half a pair", [](Tables& t) { t.suits[0].riderID = 0; },
     "Suit row 0 (id 1) field riderID: a suit needs both bikeID and riderID"},
    {"sign row missing", [](Tables& t) { t.signs.erase(t.signs.begin() + 4); },
     "SignData field id: row 5 is missing"},
    {"sign item missing", [](Tables& t) { t.signs[8].itemID = 77; },
     "SignData row 8 (id 9) field itemID: item 77 does not exist"},
    {"sign day 7 prize not a bike or rider", [](Tables& t) { t.signs[7].itemID = 400; },
     "SignData row 7 (id 8) field itemID: item 400 must be a bike or a rider"},
    {"quest ids with a gap", [](Tables& t) { t.quests[1].id = 3; }, "QuestData field id: id 2 is missing"},
    {"quest counter unknown", [](Tables& t) { t.quests[0].questName = "AccuJumpTimes"; },
     "QuestData row 0 (id 1) field questName: \"AccuJumpTimes\" is not a quest counter"},
    {"quest box prize missing", [](Tables& t) { t.boxes[0].args = 55; },
     "QuestRewardBox row 0 (id 1) field args: item 55 does not exist"},
    {"time-limited item missing", [](Tables& t) { t.timeLimited[0].item5Id = 501; },
     "TimeLimitedActivity row 0 (id 1) field item5Id: item 501 does not exist"},
    {"festival item missing", [](Tables& t) { t.festival[0].itemId = 13; },
     "FestivaIActivity row 0 (id 1) field itemId: item 13 does not exist"},
    {"activity 2 missing", [](Tables& t) { t.activities.pop_back(); },
     "Activity field activityId: activity 2 is missing"},
    {"activity without a start", [](Tables& t) { t.activities[0].startTime = 0; },
     "Activity row 0 (id 1) field startTime: window times must be positive Unix seconds"},
    {"activity ends before it starts", [](Tables& t) { t.activities[1].endTime = 999; },
     "Activity row 1 (id 2) field endTime: window ends before it starts"},
    {"festival picture a path", [](Tables& t) { t.festival[0].url = "../prefs.sqlite3"; },
     "FestivaIActivity row 0 (id 1) field url: picture must be a plain file name (letters, digits, '-', '_', "
     "'.')"},
    {"stage ids with a gap", [](Tables& t) { t.stages[1].mapId = 3; }, "stage field mapId: id 2 is missing"},
    {"stage without races", [](Tables& t) { t.stages[1].mapWinCount = 0; },
     "stage row 1 (id 2) field mapWinCount: must be at least 1"},
    {"stage art name empty", [](Tables& t) { t.stages[1].mapName = ""; },
     "stage row 1 (id 2) field mapName: \"\" is not an art folder name (1 to 64 characters, no '/')"},
    {"stage art name a path", [](Tables& t) { t.stages[0].mapName = "../x"; },
     "stage row 0 (id 1) field mapName: \"../x\" is not an art folder name (1 to 64 characters, no '/')"},
    {"stage track endless", [](Tables& t) { t.stages[0].mapLength = 2000000000; },
     "stage row 0 (id 1) field mapLength: must be at most 30000 (a race must end in minutes)"},
    {"stage reward layout missing", [](Tables& t) { t.stages[0].mapRewardID = 10005; },
     "stage row 0 (id 1) field mapRewardID: fragment 10005 does not exist"},
    {"finish fragment missing", [](Tables& t) { MapRowById(t, 4).Fragment = 1; },
     "map field Fragment: fragment 2 (finish) is missing"},
    {"fragment ids not consecutive", [](Tables& t) { MapRowById(t, 2).ID = 40; },
     "map row 1 (id 40) field ID: fragment 0 expects id 2"},
    {"duplicate map row id", [](Tables& t) { MapRowById(t, 5).ID = 3; },
     "map row 4 (id 3) field ID: id already used by row 2"},
    {"lane entry not an integer", [](Tables& t) { MapRowById(t, 3).str = "0,x,9"; },
     "map row 2 (id 3) field str: lane 2: \"x\" is not an integer"},
    {"lane kind without a pool", [](Tables& t) { MapRowById(t, 5).str = "0,0,3"; },
     "map row 4 (id 5) field str: lane 3: kind 3 cannot be laid in a race (no pool)"},
    {"tutorial kind unknown", [](Tables& t) { MapRowById(t, 1).str = "19"; },
     "map row 0 (id 1) field str: lane 1: kind 19 is not a road item"},
    {"no late fragment", [](Tables& t) { MapRowById(t, 13).FragmentType = 0; },
     "map field FragmentType: no late fragment (type 1) among fragments 11 to 11"},
    {"default item in the wrong slot", [](Tables& t) { t.items[2].itemType = "turbo"; },
     "item field itemType: default item 200 must be a \"mark\", is \"turbo\""},
    {"duplicate item id", [](Tables& t) { t.items[6].itemID = 3; },
     "item row 6 (id 3) field itemID: id already used by row 5"},
    {"item slot text unknown", [](Tables& t) { t.items[5].itemType = "hat"; },
     "item row 5 (id 3) field itemType: \"hat\" is not one of \"bike\", \"rider\", \"mark\", \"turbo\", "
     "\"action\""},
    {"bike offset not three numbers", [](Tables& t) { t.items[5].offset = "0,1"; },
     "item row 5 (id 3) field offset: \"0,1\" is not three comma-separated numbers (x, y, z)"},
    {"minimum version key missing",
     [](Tables& t) { std::erase_if(t.basics, [](const BasicsEntity& b) { return b.key == "最小版本号"; }); },
     "basics field key: tuning key \"最小版本号\" is missing"},
    {"no AI names", [](Tables& t) { t.aiNames.clear(); }, "AIName: no AI names"},
};

TEST(TableCheckerTest, EachDamageIsNamedWithTableRowAndField) {
    for (const auto& d : kDamages) {
        // A fresh set for each entry, so that damages do not add up.
        Tables t;
        d.apply(t);
        const std::string found = Joined(TableChecker::Check(t.Build()));
        // Looks for the expected line and allows others, since one edit can break several rules:
        // renumbering item 12 to 3 also leaves the suit, sign and festival references to 12
        // without a target.
        EXPECT_NE(found.find(std::string(d.expected) + "\n"), std::string::npos)
            << d.what << "\nexpected: " << d.expected << "\nfound:\n"
            << found;
    }
}

TEST(TableCheckerTest, EveryTuningKeyTheGameReadsIsRequired) {
    // Without keys there would be no row to drop, and back() on an empty vector is undefined.
    ASSERT_FALSE(GameConfig::AIConfigKeys().empty());
    Tables t;
    // Copied, because pop_back destroys the row that owns the text.
    const std::string dropped = t.aiConfig.back().key;
    t.aiConfig.pop_back();
    const std::string found = Joined(TableChecker::Check(t.Build()));
    EXPECT_NE(found.find("AIConfig field key: tuning key \"" + dropped + "\" is missing"), std::string::npos)
        << found;
}

// A folder that exists as long as the object does. Declare it before whatever writes into it.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        // Two random numbers in the name keep parallel runs apart.
        path_ = fs::temp_directory_path() / ("fr_checker_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // With an error code remove_all reports failure without throwing; an exception leaving a
        // destructor would end the test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Stores the same tables that Build sets, as JSON under the names the loader uses. In the folder
// test these names also become the file names, and so the beginning of each problem line.
TableBundle AsBundle(const Tables& t) {
    TableBundle b;
    b.SetTable("map", TableLoader::ToJson(t.map));
    b.SetTable("stage", TableLoader::ToJson(t.stages));
    b.SetTable("item", TableLoader::ToJson(t.items));
    b.SetTable("Activity", TableLoader::ToJson(t.activities));
    // The letter before "Activity" is a capital I, not an l; the key has to match it exactly.
    b.SetTable("FestivaIActivity", TableLoader::ToJson(t.festival));
    b.SetTable("basics", TableLoader::ToJson(t.basics));
    b.SetTable("AIConfig", TableLoader::ToJson(t.aiConfig));
    b.SetTable("SignData", TableLoader::ToJson(t.signs));
    b.SetTable("QuestData", TableLoader::ToJson(t.quests));
    b.SetTable("QuestRewardBox", TableLoader::ToJson(t.boxes));
    b.SetTable("Suit", TableLoader::ToJson(t.suits));
    b.SetTable("TimeLimitedActivity", TableLoader::ToJson(t.timeLimited));
    b.SetTable("AIName", TableLoader::ToJson(t.aiNames));
    return b;
}

// Plants one problem that shows while reading a row and one that shows only when tables are
// compared, then expects both from either form of storage.
TEST(TableCheckerTest, CheckFilesMergesLoadAndReferenceProblemsForFoldersAndBundles) {
    TempDir dir;
    Tables t;
    t.suits[0].bikeID = 999;
    TableBundle bundle = AsBundle(t);
    // A copy: the edit below reaches the bundle only through SetTable.
    nlohmann::json stages = *bundle.Table("stage");
    stages["Entities"][1]["mapLength"] = "long";  // a designer typo: that row is skipped
    bundle.SetTable("stage", stages);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the check reads them.
    for (const auto& name : bundle.Names())
        std::ofstream(dir.path() / (name + ".json")) << bundle.Table(name)->dump();

    const std::string fromFolder = Joined(TableChecker::CheckFiles(dir.path()));
    // From a folder the line starts with the table's own file; from a bundle, further down, it
    // starts with the bundle's name.
    EXPECT_NE(
        fromFolder.find("stage.json: stage row 1 (id 2) field mapLength: expected an integer, got string"),
        std::string::npos)
        << fromFolder;
    EXPECT_NE(fromFolder.find("Suit.json: Suit row 0 (id 1) field bikeID: item 999 does not exist"),
              std::string::npos)
        << fromFolder;

    // Written after the folder check, so the bundle file has no part in that result.
    ASSERT_TRUE(bundle.Write(dir.path() / "tablebundle"));
    const std::string fromBundle = Joined(TableChecker::CheckFiles(dir.path() / "tablebundle"));
    EXPECT_NE(fromBundle.find("tablebundle: Suit row 0 (id 1) field bikeID: item 999 does not exist"),
              std::string::npos)
        << fromBundle;
    EXPECT_NE(fromBundle.find("tablebundle: stage row 1 (id 2) field mapLength"), std::string::npos)
        << fromBundle;

    // A path that does not exist comes back as a problem naming it, not as an exception.
    const std::string missing = Joined(TableChecker::CheckFiles(dir.path() / "nothing-here"));
    EXPECT_NE(missing.find("nothing-here"), std::string::npos) << missing;
}

// `tables check` on a bundle names what makes the game refuse it, and only that.
TEST(TableCheckerTest, ABundleTheGameRefusesIsAProblem) {
    struct Case {
        const char* what;
        std::function<void(Tables&)> apply;
        const char* expected;  // empty: no refusal
    };
    // The explicit float& matters: without it the lambda would return a copy and the assignments
    // below would change nothing. The row must be present, as it is in fresh Tables.
    auto minimum = [](Tables& t) -> float& {
        return std::find_if(t.basics.begin(), t.basics.end(), [](auto& b) { return b.key == "最小版本号"; })
            ->value;
    };
    // The limit is inclusive: a minimum of 0.2 equals the app's version and is accepted, 0.21 is
    // refused.
    const Case cases[] = {
        {"usable", [&](Tables& t) { minimum(t) = 0.2f; }, ""},
        {"too new", [&](Tables& t) { minimum(t) = 0.21f; },
         "tablebundle: basics field value: minimum version 0.21 is above this app's 0.2; the game refuses "
         "this bundle"},
        {"no minimum version",
         [](Tables& t) {
             std::erase_if(t.basics, [](const BasicsEntity& b) { return b.key == "最小版本号"; });
         },
         "tablebundle: basics field key: no \"最小版本号\" row; the game refuses this bundle"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Tables t;
        c.apply(t);
        ASSERT_TRUE(AsBundle(t).Write(dir.path() / "tablebundle"));
        const std::string found = Joined(TableChecker::CheckFiles(dir.path() / "tablebundle"));
        // For the usable bundle only the word "refuses" is ruled out; other problems may still be
        // listed.
        if (*c.expected)
            EXPECT_NE(found.find(std::string(c.expected) + "\n"), std::string::npos) << c.what << "\n"
                                                                                     << found;
        else
            EXPECT_EQ(found.find("refuses"), std::string::npos) << c.what << "\n" << found;
    }
    // The last case lacks the whole table, not just a row. It is cut out of the bundle's text and
    // that text is written directly.
    TempDir dir;
    TableBundle noBasics = AsBundle(Tables());
    nlohmann::json text = nlohmann::json::parse(noBasics.ToText());
    text.erase("basics");
    std::ofstream(dir.path() / "tablebundle") << text.dump();
    const std::string found = Joined(TableChecker::CheckFiles(dir.path() / "tablebundle"));
    EXPECT_NE(found.find("tablebundle: basics: no basics table; the game refuses this bundle\n"),
              std::string::npos)
        << found;
}

// A bundle may carry a short `basics`: the missing tuning falls back to the game's own values, so
// the problems are reported but play survives them. A broken stage table does not.
TEST(TableCheckerTest, MissingTuningKeysAreHarmlessForPlay) {
    // The catalogue stays complete; the bundle alone carries the short table, with nothing but the
    // minimum version in it.
    Tables t;
    TableBundle bundle;
    bundle.SetTable("basics", TableLoader::ToJson(std::vector<BasicsEntity>{{1, "最小版本号", 0.2f}}));
    const auto problems = TableChecker::CheckBundle(bundle, t.Build());
    // Stops here on an empty list, because the loop below would pass without checking anything.
    ASSERT_FALSE(problems.empty());
    for (const auto& p : problems) EXPECT_TRUE(p.IsHarmless()) << p.ToString();

    // An empty stage table joins the short basics. The earlier harmless problems may still be in
    // the list, so one that is not harmless is enough.
    bundle.SetTable("stage", TableLoader::ToJson(std::vector<StageEntity>{}));
    const auto broken = TableChecker::CheckBundle(bundle, t.Build());
    EXPECT_TRUE(std::any_of(broken.begin(), broken.end(), [](const TableProblem& p) {
        return !p.IsHarmless();
    })) << Joined(broken);
}

}  // namespace
}  // namespace fr
