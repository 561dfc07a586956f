/*
 * Checks the game's tables for broken rows and broken links between tables, and returns the
 * findings as a list of TableProblem records. The input may be a loaded catalogue, a bundle laid
 * over a base catalogue, or a path to a folder or bundle file; each route ends in one Checker run
 * over a Catalogue. The Checker appends to a single list and does not stop at the first problem.
 * CheckMap also fills fragments_, which the stage check reads later, so the order inside Run
 * matters. The routes that know a file or bundle name write it into each problem after the run.
 */
#include "game/data/TableChecker.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "game/Version.hpp"
#include "game/data/Catalogue.hpp"
#include "game/data/Records.hpp"
#include "game/data/TableBundle.hpp"
#include "game/data/TableLoader.hpp"
#include "game/riders/GameConfig.hpp"

namespace fr {
namespace {

// Fragment numbers above this are left out of the type, gap and draw-range accounting in
// CheckFragments; 10000 itself still counts as an ordinary number.
constexpr int kSpecialFragmentBase = 10000;
// Shipped tracks are a few thousand units long and take about a minute.
constexpr int kMaxTrackLength = 30000;

// A stage's art is a folder of prefabs named after the stage.
bool IsArtName(std::string_view name) {
    // "." and ".." would name an existing directory instead of a folder of their own, so they are
    // refused along with the separators below.
    if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
    // The lambda takes unsigned char so that the bytes of UTF-8 names, which are negative where
    // char is signed, do not fall below ' ' and get refused as control characters.
    return std::none_of(name.begin(), name.end(),
                        [](unsigned char c) { return c < ' ' || c == '/' || c == '\\' || c == 0x7f; });
}
constexpr int kLaneCount = 6;

// The counters a daily quest may follow.
constexpr std::array<std::string_view, 10> kQuestCounters = {
    "AccuRotTimes",    "AccuBuffTimes",        "AccuKillTimes",         "AccuGoldCollectTimes",
    "AccuGetTopTimes", "AccuGetTopThreeTimes", "AccuCompleteGameTimes", "BuyBike",
    "BuyRole",         "AccuLookAdTimes",
};

// Items every new profile wears, and the slot each must fill.
struct DefaultItem {
    int id;
    ItemType slot;
};
constexpr std::array<DefaultItem, 5> kDefaultItems = {{
    {2, ItemType::bike},
    {11, ItemType::rider},
    {200, ItemType::mark},
    {300, ItemType::turbo},
    {400, ItemType::action},
}};

// Road-item kinds with an object pool: the only kinds a normal race can lay from a lane entry.
bool IsPooledKind(int kind) {
    return kind == 9 || kind == 10 || kind == 15 || kind == 16 || kind == 17 ||
           (kind >= 100 && kind <= 104) || (kind >= 201 && kind <= 205);
}
// The tutorial loads straight from the resource path table, so its fragment may use any kind there.
bool IsPathTableKind(int kind) {
    // This set contains the whole pooled set, so a lane that is valid in a race is valid in the
    // tutorial too, but not the other way round: kind 5 passes here and fails IsPooledKind.
    return (kind >= 1 && kind <= 18) || (kind >= 100 && kind <= 104) || (kind >= 201 && kind <= 205) ||
           kind == 16000 || kind == 16001;
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The number must fill the trimmed text: " +7 " gives 7, while "7a", "" and a value too large for
// int give nothing.
std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Needs the whole trimmed text to be one number, so "1.5m" gives nothing; CheckOffset uses it only
// as a yes or no test.
std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    float value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Keeps empty pieces, so the position of a piece is its column: "1,,2" gives three pieces, "1,2,"
// gives three with an empty last one, and "" gives one empty piece. The pieces are views into the
// given text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto pos = text.find(sep, start);
        parts.push_back(
            text.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
        if (pos == std::string_view::npos) break;
        start = pos + 1;
    }
    return parts;
}

// Which tables to check: a bundle need not carry the two tables that only ship with the app.
struct Scope {
    // A false flag skips the check that belongs to that table. Both start as true, so a caller
    // that passes a plain Scope gets the full set of checks.
    bool timeLimited = true;
    bool aiNames = true;
};

// Made for a single run: Run moves the problem list out, while fragments_ would still hold the
// first run's counts. The catalogue is held by reference and must stay alive until Run returns.
class Checker {
  public:
    explicit Checker(const Catalogue& c) : c_(c) {}

    std::vector<TableProblem> Run(const Scope& scope) {
        CheckItems();
        CheckDefaultItems();
        CheckSuits();
        CheckSigns();
        CheckQuests();
        CheckQuestBoxes();
        if (scope.timeLimited) CheckTimeLimited();
        CheckFestival();
        CheckActivities();
        // Must run before CheckStages, which looks up each stage's reward fragment in the
        // fragments_ map filled here. In the other order, every stage with a mapRewardID of 1 or
        // more would be reported.
        CheckMap();
        CheckStages();
        CheckTuning();
        if (scope.aiNames && c_.AINames().empty()) Add(table::AIName, -1, 0, false, "", "no AI names");
        return std::move(problems_);
    }

  private:
    // A row of -1 with hasId false marks a problem of the table as a whole, such as a missing id,
    // where there is no row to point at. The source stays unset here because the Checker does not
    // know where its catalogue came from.
    void Add(std::string_view table, int row, int rowId, bool hasId, std::string field, std::string message) {
        TableProblem p;
        p.table = std::string(table);
        p.row = row;
        p.rowId = rowId;
        p.hasRowId = hasId;
        p.field = std::move(field);
        p.message = std::move(message);
        problems_.push_back(std::move(p));
    }
    // For problems tied to one row: row is the zero-based position in the table and rowId the id
    // written in it, which can be a duplicate or out of range.
    void AddRow(std::string_view table, int row, int rowId, std::string field, std::string message) {
        Add(table, row, rowId, true, std::move(field), std::move(message));
    }

    // Reports when `itemID` is missing or (when `slot` is not none) fills another slot.
    void RequireItem(std::string_view table, int row, int rowId, const char* field, int itemID,
                     ItemType slot = ItemType::none) {
        const ItemEntity* item = c_.GetItemById(itemID);
        if (!item) {
            AddRow(table, row, rowId, field, "item " + std::to_string(itemID) + " does not exist");
            return;
        }
        // An item whose type text is not recognised counts as slot none, which differs from the
        // slot asked for, so it is reported here as well.
        if (slot != ItemType::none && ItemTypeFromText(item->itemType) != slot)
            AddRow(table, row, rowId, field,
                   "item " + std::to_string(itemID) + " is a " + Quoted(item->itemType) + ", expected a " +
                       Quoted(ItemTypeText(slot)));
    }

    // Ids must run 1..N in some order: reports duplicates and gaps.
    template <class Row, class IdFn>
    void RequireOneToN(std::string_view table, const std::vector<Row>& rows, const char* field, IdFn id) {
        // Remembers the first row that used each id. With four rows holding 1, 2, 2 and 5, row 2
        // is reported as a duplicate of row 1, 5 is reported as above 4, and the second loop then
        // reports 3 and 4 as missing.
        std::map<int, int> firstRow;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const int v = id(rows[i]);
            // try_emplace leaves an existing entry alone, so firstRow[v] in the message still
            // names the earliest row. The else keeps a duplicate from being reported as out of
            // range too.
            if (!firstRow.try_emplace(v, i).second)
                AddRow(table, i, v, field,
                       "id " + std::to_string(v) + " already used by row " + std::to_string(firstRow[v]));
            else if (v < 1 || v > static_cast<int>(rows.size()))
                AddRow(table, i, v, field,
                       "ids must run from 1 to " + std::to_string(rows.size()) + " without gaps");
        }
        // Each number in the range that no row used gets a report of its own, with no row
        // attached.
        for (int v = 1; v <= static_cast<int>(rows.size()); ++v)
            if (!firstRow.contains(v))
                Add(table, -1, 0, false, field, "id " + std::to_string(v) + " is missing");
    }

    void CheckItems() {
        std::unordered_map<int, int> firstRow;
        const auto& items = c_.Items();
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            const ItemEntity& it = items[i];
            // A duplicate is reported, but the row still goes through the remaining checks, so its
            // other mistakes show up in the same run.
            if (!firstRow.try_emplace(it.itemID, i).second)
                AddRow(table::item, i, it.itemID, "itemID",
                       "id already used by row " + std::to_string(firstRow[it.itemID]));
            const ItemType slot = ItemTypeFromText(it.itemType);
            if (slot == ItemType::none)
                AddRow(table::item, i, it.itemID, "itemType",
                       Quoted(it.itemType) +
                           " is not one of \"bike\", \"rider\", \"mark\", \"turbo\", \"action\"");
            // The offset is examined for bikes only, and a blank one is accepted as not given.
            if (slot == ItemType::bike && !Trim(it.offset).empty()) CheckOffset(i, it);
            // A price of zero passes; only a negative one is reported.
            if (it.itemBuyPrice < 0) AddRow(table::item, i, it.itemID, "itemBuyPrice", "price is negative");
        }
    }

    void CheckOffset(int row, const ItemEntity& it) {
        const auto parts = Split(it.offset, ',');
        // The piece count catches both missing and extra commas: "0,1.5,0" passes, "0,1.5" has two
        // pieces, and "0,1.5,0," has four because Split keeps the empty last one. Spaces around a
        // number are allowed, since ParseFloat trims each piece.
        const bool ok = parts.size() == 3 && std::all_of(parts.begin(), parts.end(),
                                                         [](auto p) { return ParseFloat(p).has_value(); });
        if (!ok)
            AddRow(table::item, row, it.itemID, "offset",
                   Quoted(it.offset) + " is not three comma-separated numbers (x, y, z)");
    }

    // Starts from the fixed list instead of the table rows, because a missing default item has no
    // row that could be reported. For the same reason these problems name the item id in the
    // message and leave the row at -1.
    void CheckDefaultItems() {
        for (const auto& d : kDefaultItems) {
            const ItemEntity* item = c_.GetItemById(d.id);
            if (!item)
                Add(table::item, -1, 0, false, "itemID",
                    "default " + std::string(ItemTypeText(d.slot)) + " item " + std::to_string(d.id) +
                        " is missing");
            else if (ItemTypeFromText(item->itemType) != d.slot)
                Add(table::item, -1, 0, false, "itemType",
                    "default item " + std::to_string(d.id) + " must be a " + Quoted(ItemTypeText(d.slot)) +
                        ", is " + Quoted(item->itemType));
        }
    }

    void CheckSuits() {
        std::unordered_map<int, int> firstRow;
        const auto& suits = c_.Suits();
        for (int i = 0; i < static_cast<int>(suits.size()); ++i) {
            const SuitDataEntity& s = suits[i];
            // An id of 0 is reported separately because the duplicate test below would accept it
            // the first time it appears.
            if (s.id == 0) AddRow(table::Suit, i, s.id, "id", "suit id must not be 0");
            if (!firstRow.try_emplace(s.id, i).second)
                AddRow(table::Suit, i, s.id, "id",
                       "id already used by row " + std::to_string(firstRow[s.id]));
            // Both pairs are evaluated into variables before they are tested. Folding the calls
            // into one short-circuiting condition could skip the second pair, and its problems
            // would be lost.
            const bool bikePair = CheckSuitPair(i, s, "bikeID", s.bikeID, ItemType::bike, "riderID",
                                                s.riderID, ItemType::rider);
            const bool turboPair = CheckSuitPair(i, s, "turboID", s.turboID, ItemType::turbo, "markID",
                                                 s.markID, ItemType::mark);
            if (!bikePair && !turboPair)
                AddRow(table::Suit, i, s.id, "", "neither a bike/rider nor a turbo/mark pair is set");
            if (s.addTypeAValue < 0) AddRow(table::Suit, i, s.id, "addTypeAValue", "bonus is negative");
            if (s.addTypeBValue < 0) AddRow(table::Suit, i, s.id, "addTypeBValue", "bonus is negative");
        }
    }

    // A suit pair is both parts set (ids above 0) or neither; true when it is set.
    bool CheckSuitPair(int row, const SuitDataEntity& s, const char* fieldA, int idA, ItemType slotA,
                       const char* fieldB, int idB, ItemType slotB) {
        if (idA <= 0 && idB <= 0) return false;
        // A half-set pair is reported on the empty field but still counts as set. With bikeID 2
        // and riderID 0 the problem names riderID, item 2 is still checked to be a bike, and the
        // true result keeps CheckSuits from adding that neither pair is set.
        if (idA <= 0 || idB <= 0) {
            AddRow(table::Suit, row, s.id, idA <= 0 ? fieldA : fieldB,
                   std::string("a suit needs both ") + fieldA + " and " + fieldB);
        }
        if (idA > 0) RequireItem(table::Suit, row, s.id, fieldA, idA, slotA);
        if (idB > 0) RequireItem(table::Suit, row, s.id, fieldB, idB, slotB);
        return true;
    }

    void CheckSigns() {
        const auto& rows = c_.SignData();
        // Looks for gaps by asking for each of the nine ids, since the loop over the rows below
        // can only see ids that are present.
        for (int day = 1; day <= 9; ++day)
            if (!c_.GetSignRow(day))
                Add(table::SignData, -1, 0, false, "id", "row " + std::to_string(day) + " is missing");
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const SignDataEntity& r = rows[i];
            if (r.id < 1 || r.id > 9)
                AddRow(table::SignData, i, r.id, "id", "sign-in rows are numbered 1 to 9");
            // Runs before the test for repeated ids, so the item of a repeated row is checked too.
            if (r.isItem) RequireItem(table::SignData, i, r.id, "itemID", r.itemID);
            // Compares addresses to learn whether this is the row the lookup returns for its id.
            // That works only while rows and r are references into the catalogue; if r were a
            // copy, its address would never match and each row would be reported as a repeat.
            if (&r != c_.GetSignRow(r.id)) {
                AddRow(table::SignData, i, r.id, "id", "id repeats an earlier row; only the first is read");
                continue;
            }
            // Ids 1 to 7 must pay diamonds, while 8 and 9 stand for day 7 of the first and second
            // week and must pay an item instead.
            const bool firstWeeksDaySeven = r.id == 8 || r.id == 9;
            if (firstWeeksDaySeven) {
                // Day 7 of the first two weeks equips its prize as a bike or a rider.
                if (!r.isItem) {
                    AddRow(table::SignData, i, r.id, "isItem", "day 7 of weeks 1 and 2 must pay an item");
                } else if (const ItemEntity* item = c_.GetItemById(r.itemID)) {
                    // Only an item that exists gets here; RequireItem above has already reported a
                    // missing one, so there is no else branch for it.
                    const ItemType slot = ItemTypeFromText(item->itemType);
                    if (slot != ItemType::bike && slot != ItemType::rider)
                        AddRow(table::SignData, i, r.id, "itemID",
                               "item " + std::to_string(r.itemID) + " must be a bike or a rider");
                }
            } else if (r.id >= 1 && r.id <= 7 && (!r.isDiamond || r.diamondAmount <= 0)) {
                // Reached both when the diamond flag is off and when it is on with an amount of
                // zero or less.
                AddRow(table::SignData, i, r.id, "diamondAmount",
                       "this day must pay a positive diamond amount");
            }
        }
    }

    void CheckQuests() {
        const auto& rows = c_.QuestData();
        // Covers duplicates, gaps and out-of-range ids, so the loop below looks only at the
        // content of each quest.
        RequireOneToN(table::QuestData, rows, "id", [](const QuestDataEntity& r) { return r.id; });
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const QuestDataEntity& q = rows[i];
            // The match is exact, including letter case: "buybike" is reported although "BuyBike"
            // is a counter.
            if (std::find(kQuestCounters.begin(), kQuestCounters.end(), q.questName) == kQuestCounters.end())
                AddRow(table::QuestData, i, q.id, "questName",
                       Quoted(q.questName) + " is not a quest counter");
            if (q.count < 1) AddRow(table::QuestData, i, q.id, "count", "target must be at least 1");
        }
    }

    void CheckQuestBoxes() {
        const auto& rows = c_.QuestRewardBoxes();
        bool anyItem = false;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const QuestRewardBoxEntity& b = rows[i];
            // args is treated as an item id only for item prizes, and discountAmount below only
            // when the discount is an item. With other reward types these numbers are not item ids
            // and are left unchecked.
            if (b.type == EnumRewardType::item) {
                anyItem = true;
                RequireItem(table::QuestRewardBox, i, b.id, "args", b.args);
            }
            // Independent of the prize type above, so one box can give two problems. An item
            // discount does not set anyItem, because the first box needs an item as its prize.
            if (b.discountType == EnumRewardType::item)
                RequireItem(table::QuestRewardBox, i, b.id, "discountAmount", b.discountAmount);
        }
        // The first box ever opened draws among the item prizes only.
        if (!anyItem) Add(table::QuestRewardBox, -1, 0, false, "type", "no item prize for the first box");
    }

    void CheckTimeLimited() {
        const auto& rows = c_.TimeLimitedActivities();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            for (int slot = 1; slot <= kTimeLimitedSlotCount; ++slot) {
                // Slots are numbered from 1, and the result is dereferenced without a test, so the
                // loop must stay within the slot numbers that GetTimeLimitedSlot knows.
                const TimeLimitedSlot s = *GetTimeLimitedSlot(rows[i], slot);
                const std::string idField = "item" + std::to_string(slot) + "Id";
                // itemId has two meanings: an item id when the reward is an item, and an amount in
                // the last branch. That is why a zero in the last branch is reported as a bad
                // diamond amount against the same field.
                if (s.rewardType == EnumRewardType::item)
                    RequireItem(table::TimeLimitedActivity, i, rows[i].id, idField.c_str(), s.itemId);
                else if (s.rewardType == EnumRewardType::gold)
                    AddRow(table::TimeLimitedActivity, i, rows[i].id, "rewardType" + std::to_string(slot),
                           "coin rewards are neither shown nor paid; use an item or diamonds");
                else if (s.itemId <= 0)
                    AddRow(table::TimeLimitedActivity, i, rows[i].id, idField,
                           "diamond amount must be positive");
            }
        }
    }

    void CheckFestival() {
        const auto& rows = c_.FestivalActivities();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            // No slot is passed, so an item of any type is accepted as long as it exists.
            RequireItem(table::FestivaIActivity, i, rows[i].activityId, "itemId", rows[i].itemId);
            // The picture's name goes into a download address: a plain file name only.
            if (!rows[i].url.empty() && !TableChecker::IsPlainFileName(rows[i].url))
                AddRow(table::FestivaIActivity, i, rows[i].activityId, "url",
                       "picture must be a plain file name (letters, digits, '-', '_', '.')");
            // adViews matters only for entries that redirect to an ad; other entries may leave it
            // at zero.
            if (rows[i].redirect == redirect::ad && rows[i].adViews < 1)
                AddRow(table::FestivaIActivity, i, rows[i].activityId, "adViews",
                       "an ad entry needs at least one ad view");
        }
    }

    void CheckActivities() {
        // These two ids are looked up directly because an absent activity has no row for the loop
        // below to visit.
        for (int id : {1, 2})
            if (!c_.GetActivityById(id))
                Add(table::Activity, -1, 0, false, "activityId",
                    "activity " + std::to_string(id) + " is missing");
        const auto& rows = c_.Activities();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            // When both times are bad, a single problem is added and it names startTime. The order
            // of the two is compared only once both are positive, so an unset time does not also
            // count as a window that ends too early. Equal times pass.
            if (rows[i].startTime <= 0 || rows[i].endTime <= 0)
                AddRow(table::Activity, i, rows[i].activityId,
                       rows[i].startTime <= 0 ? "startTime" : "endTime",
                       "window times must be positive Unix seconds");
            else if (rows[i].endTime < rows[i].startTime)
                AddRow(table::Activity, i, rows[i].activityId, "endTime", "window ends before it starts");
        }
    }

    void CheckStages() {
        const auto& rows = c_.Stages();
        // The ids may stand in any row order, but N stages must use exactly the numbers 1 to N.
        RequireOneToN(table::stage, rows, "mapId", [](const StageEntity& r) { return r.mapId; });
        // Needed separately because RequireOneToN has nothing to report for an empty table: the
        // range 1 to 0 holds no numbers.
        if (rows.empty()) Add(table::stage, -1, 0, false, "", "no stages");
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const StageEntity& s = rows[i];
            if (s.mapWinCount < 1) AddRow(table::stage, i, s.mapId, "mapWinCount", "must be at least 1");
            if (s.mapLength < 1) AddRow(table::stage, i, s.mapId, "mapLength", "must be positive");
            if (s.mapLength > kMaxTrackLength)
                AddRow(
                    table::stage, i, s.mapId, "mapLength",
                    "must be at most " + std::to_string(kMaxTrackLength) + " (a race must end in minutes)");
            // A refused name can be of any length, so the message quotes at most its first 40
            // bytes.
            if (!IsArtName(s.mapName))
                AddRow(table::stage, i, s.mapId, "mapName",
                       Quoted(s.mapName.substr(0, 40)) +
                           " is not an art folder name (1 to 64 characters, no '/')");
            // Values below 1 are not looked up. For the rest, fragments_ must already hold the
            // map's fragments, which CheckMap sees to earlier in the run.
            if (s.mapRewardID >= 1 && !fragments_.contains(s.mapRewardID))
                AddRow(table::stage, i, s.mapId, "mapRewardID",
                       "fragment " + std::to_string(s.mapRewardID) + " does not exist");
        }
    }

    // What CheckMap learns about one fragment. The first id, first row and type come from the
    // first row met and are not updated by later rows, while count grows with each row.
    struct Fragment {
        int firstId = 0;
        int firstRow = 0;
        int type = 0;
        int count = 0;
        // Set at the first id that breaks the run, so a fragment gets at most one such report.
        bool idsBroken = false;
    };

    void CheckMap() {
        const auto& rows = c_.Map();
        // Finds ids that repeat anywhere in the table, whichever fragments the rows belong to; the
        // counting check below works within one fragment only.
        std::unordered_map<int, int> rowOfId;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const mapEntity& r = rows[i];
            if (!rowOfId.try_emplace(r.ID, i).second)
                AddRow(table::map, i, r.ID, "ID", "id already used by row " + std::to_string(rowOfId[r.ID]));
            // The entry starts with a count of 0 even for its first row, because the increment
            // further down runs for new and known fragments alike.
            auto [it, isNew] =
                fragments_.try_emplace(r.Fragment, Fragment{r.ID, i, r.FragmentType, 0, false});
            Fragment& f = it->second;
            // The track builder finds a fragment's rows by counting up from its first row's id.
            if (!isNew && !f.idsBroken && r.ID != f.firstId + f.count) {
                // One gap shifts each id after it, so only the first is reported. With rows 40, 41
                // and 43, the count is 2 when 43 arrives, the expected id is 40 + 2 = 42, and the
                // flag silences the rows that follow.
                f.idsBroken = true;
                AddRow(table::map, i, r.ID, "ID",
                       "fragment " + std::to_string(r.Fragment) + " expects id " +
                           std::to_string(f.firstId + f.count));
            }
            ++f.count;
            // Lanes are checked for each row, even when its id is a duplicate or breaks the
            // fragment's run.
            CheckLanes(i, r);
        }
        // Has to wait for the loop to finish, since gaps and draw ranges can be judged only once
        // all fragments are known.
        CheckFragments();
    }

    void CheckLanes(int row, const mapEntity& r) {
        // An empty string is accepted as a row with nothing on it. Without this return, Split
        // would give one empty piece, and lane 1 would be reported as not an integer.
        if (r.str.empty()) return;
        const auto entries = Split(r.str, ',');
        // Only too many entries are a problem; a row with fewer than six passes. The extra entries
        // are still parsed below, so a bad kind among them is reported as well.
        if (entries.size() > kLaneCount)
            AddRow(
                table::map, row, r.ID, "str",
                std::to_string(entries.size()) + " lane entries, the road has " + std::to_string(kLaneCount));
        for (std::size_t lane = 0; lane < entries.size(); ++lane) {
            const auto kind = ParseInt(entries[lane]);
            const std::string where = "lane " + std::to_string(lane + 1) + ": ";
            if (!kind) {
                AddRow(table::map, row, r.ID, "str", where + Quoted(entries[lane]) + " is not an integer");
                continue;
            }
            // An empty lane has to be written as a number, usually 0. In "9,,10" the middle piece
            // is blank, fails to parse and is reported as lane 2.
            if (*kind <= 0) continue;  // empty lane
            // Fragment 0 is the tutorial, so kind 5 is accepted there but reported in any other
            // fragment.
            const bool tutorial = r.Fragment == 0;
            if (tutorial ? !IsPathTableKind(*kind) : !IsPooledKind(*kind))
                AddRow(table::map, row, r.ID, "str",
                       where + "kind " + std::to_string(*kind) +
                           (tutorial ? " is not a road item" : " cannot be laid in a race (no pool)"));
        }
    }

    void CheckFragments() {
        static constexpr std::array<std::pair<int, const char*>, 3> kFixed = {
            {{0, "tutorial"}, {1, "start"}, {2, "finish"}}};
        // These three are asked for by number, because the gap check below names only one missing
        // number and a count alone cannot show which role is absent.
        for (const auto& [id, role] : kFixed)
            if (!fragments_.contains(id))
                Add(table::map, -1, 0, false, "Fragment",
                    "fragment " + std::to_string(id) + " (" + role + ") is missing");
        // Counts distinct fragments, not rows, because fragments_ has one entry for each number.
        int normalCount = 0;
        // Starting at -1 makes an empty map consistent: -1 + 1 equals a count of 0, so no gap is
        // reported on top of the three missing fixed fragments.
        int highest = -1;
        for (const auto& [id, f] : fragments_) {
            if (id > kSpecialFragmentBase) continue;
            ++normalCount;
            highest = std::max(highest, id);
            if (f.type != 0 && f.type != 1)
                AddRow(table::map, f.firstRow, f.firstId, "FragmentType",
                       "fragment " + std::to_string(id) + " has type " + std::to_string(f.type) +
                           ", expected 0 or 1");
        }
        // Random middle draws assume the ordinary fragment numbers run from 0 without gaps.
        if (highest + 1 != normalCount) {
            // Distinct numbers 0 to N give a highest of N and a count of N + 1, so any difference
            // points to a gap. For 0, 1, 2 and 4, highest + 1 is 5 but the count is 4, and the
            // search from 0 stops at 3. Only the lowest missing number is named.
            int missing = 0;
            while (fragments_.contains(missing)) ++missing;
            Add(table::map, -1, 0, false, "Fragment",
                "fragment numbers up to 10000 must run from 0 without gaps; " + std::to_string(missing) +
                    " is missing");
        }
        // The early draw covers fragments 3 to 10 and needs type 0, starting just after the three
        // fixed fragments.
        RequireDrawable(3, 10, 0, "early");
        // The upper end moves with the table: 40 ordinary fragments give the range 11 to 37. With
        // fewer than 14 the range is empty, the loop in RequireDrawable does not run, and the
        // problem is reported.
        RequireDrawable(11, normalCount - 3, 1, "late");
    }

    // At least one fragment of `type` among the numbers a middle draw can pick.
    void RequireDrawable(int from, int to, int type, const char* pass) {
        // Numbers without a fragment are passed over, since the gap check covers them. The first
        // match is enough, and its type is the one taken from the fragment's first row.
        for (int id = from; id <= to; ++id) {
            auto it = fragments_.find(id);
            if (it != fragments_.end() && it->second.type == type) return;
        }
        Add(table::map, -1, 0, false, "FragmentType",
            std::string("no ") + pass + " fragment (type " + std::to_string(type) + ") among fragments " +
                std::to_string(from) + " to " + std::to_string(to));
    }

    template <class Row>
    void CheckKeys(std::string_view table, const std::vector<Row>& rows,
                   const std::vector<std::string>& required, auto lookup, auto id) {
        // The tuning keeps the game's own value for a missing key: worth fixing, but playable.
        for (const auto& key : required)
            if (!lookup(key)) {
                // The flag on the next line is set through problems_.back(), so nothing may be
                // added to the list between the two statements.
                Add(table, -1, 0, false, "key", "tuning key " + Quoted(key) + " is missing");
                problems_.back().fallsBack = true;
            }
        // Looks at all rows, so a repeated key is reported even if it is not one of the required
        // ones. These problems do not get the fallsBack mark.
        std::unordered_map<std::string, int> firstRow;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            if (!firstRow.try_emplace(rows[i].key, i).second)
                AddRow(table, i, id(rows[i]), "key",
                       Quoted(rows[i].key) + " repeats row " + std::to_string(firstRow[rows[i].key]) +
                           "; only the first is read");
    }

    void CheckTuning() {
        // Works on a copy and adds only the required keys that are not in it yet, so a key present
        // in both lists is reported once if it is missing.
        std::vector<std::string> basicsKeys = GameConfig::BasicsKeys();
        for (const auto& k : GameConfig::RequiredBasicsKeys())
            if (std::find(basicsKeys.begin(), basicsKeys.end(), k) == basicsKeys.end())
                basicsKeys.push_back(k);
        CheckKeys(
            table::basics, c_.Basics(), basicsKeys,
            [&](const std::string& k) { return c_.GetBasicsByKey(k); },
            [](const BasicsEntity& r) { return r.id; });
        // AIConfig has a single key list, so no merging is needed before the same check.
        CheckKeys(
            table::AIConfig, c_.AIConfig(), GameConfig::AIConfigKeys(),
            [&](const std::string& k) { return c_.GetAIConfigByKey(k); },
            [](const AIEntity& r) { return r.ID; });
    }

    const Catalogue& c_;
    // Collects problems in the order the checks run, until Run hands the list over.
    std::vector<TableProblem> problems_;
    // An ordered map, so that CheckFragments goes through the fragments, and reports them, in
    // ascending number order. It is keyed by fragment number.
    std::map<int, Fragment> fragments_;
};

// Reads one table of a bundle straight into the catalogue, including the two built-in-only ones.
template <class Row, class Setter>
bool LoadBundleTable(const TableBundle& bundle, std::string_view name, Setter set,
                     std::vector<TableProblem>& problems) {
    // False means the table is absent or its rows could not be read, and the setter is then not
    // called. CheckBundleFile stores the result in Scope, so a table that was not loaded is not
    // checked as if it were empty.
    const nlohmann::json* container = bundle.Table(name);
    if (!container) return false;
    auto rows = TableLoader::ReadRows<Row>(*container, {bundle.SourceName(), std::string(name)}, problems);
    if (!rows) return false;
    set(std::move(*rows));
    return true;
}

// A stream prints a float without padding zeros, so 1.5 reads "1.5" in the message, where
// std::to_string would give "1.500000".
std::string VersionText(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// What makes the start-up loader refuse the whole bundle: no basics table, no minimum version, or
// a minimum version above this app's.
void CheckAdmission(const TableBundle& bundle, std::vector<TableProblem>& problems) {
    TableProblem p;
    p.source = bundle.SourceName();
    p.table = std::string(table::basics);
    // Also empty when there is no basics table at all, so the branch for the missing table has to
    // come first; otherwise the message would blame a missing row.
    const auto minimum = bundle.MinimumVersion();
    if (!bundle.Has(table::basics)) {
        p.message = "no basics table; the game refuses this bundle";
    } else if (!minimum) {
        p.field = "key";
        p.message = "no \"最小版本号\" row; the game refuses this bundle";
    } else if (!VersionCheck(*minimum)) {
        p.field = "value";
        p.message = "minimum version " + VersionText(*minimum) + " is above this app's " +
                    VersionText(AppVersionNumber()) + "; the game refuses this bundle";
    } else {
        // An admitted bundle leaves before the push below; the other branches share that push and
        // add exactly one problem.
        return;
    }
    problems.push_back(std::move(p));
}

std::vector<TableProblem> CheckBundleFile(const std::filesystem::path& path) {
    std::vector<TableProblem> problems;
    auto bundle = TableBundle::ReadFile(path, problems);
    // ReadFile has already put the reason into problems, so the list goes back as it is.
    if (!bundle) return problems;
    CheckAdmission(*bundle, problems);
    // basics is skipped because CheckAdmission has already reported its absence with a stronger
    // message.
    for (std::string_view name : kReplaceableTables)
        if (!bundle->Has(name) && name != table::basics) {
            TableProblem p;
            p.source = bundle->SourceName();
            p.table = std::string(name);
            p.message = "table missing from the bundle; the built-in copy would be used";
            problems.push_back(std::move(p));
        }
    // No base catalogue is involved here, so a file is judged on its own tables. CheckBundle
    // differs in starting from a copy of a base.
    Catalogue catalogue;
    Log quiet;
    quiet.SetEchoLevel(LogLevel::Error);
    catalogue.ApplyBundle(*bundle, quiet, &problems);
    Scope scope;
    // Loaded separately from ApplyBundle, and before the Checker runs, so that the flag and the
    // catalogue agree on whether this table is there to check.
    scope.timeLimited = LoadBundleTable<TimeLimitedActivityDataEntity>(
        *bundle, table::TimeLimitedActivity,
        [&](auto rows) { catalogue.SetTimeLimitedActivities(std::move(rows)); }, problems);
    scope.aiNames = LoadBundleTable<AINameEntity>(
        *bundle, table::AIName, [&](auto rows) { catalogue.SetAINames(std::move(rows)); }, problems);
    // Run returns its list by value, so the loop can go on using it after the temporary Checker is
    // gone. Only the Checker's findings need the source filled in here; the earlier ones were
    // added to problems directly.
    for (auto& p : Checker(catalogue).Run(scope)) {
        p.source = bundle->SourceName();
        problems.push_back(std::move(p));
    }
    return problems;
}

std::vector<TableProblem> CheckFolder(const std::filesystem::path& dir) {
    std::vector<TableProblem> problems;
    Log quiet;
    quiet.SetEchoLevel(LogLevel::Error);
    // Load problems go into the same list first, so they come ahead of the Checker's findings.
    const Catalogue catalogue = Catalogue::LoadBuiltIn(dir, quiet, &problems);
    for (auto& p : Checker(catalogue).Run(Scope{})) {
        // In a folder each table has a file of its own, so the source follows from the table name:
        // "map" becomes "map.json".
        p.source = p.table + ".json";
        problems.push_back(std::move(p));
    }
    return problems;
}

}  // namespace

// The problems keep an empty source, since a catalogue in memory carries no file name to give
// them.
std::vector<TableProblem> TableChecker::Check(const Catalogue& catalogue) {
    return Checker(catalogue).Run(Scope{});
}

std::vector<TableProblem> TableChecker::CheckBundle(const TableBundle& bundle, const Catalogue& base) {
    std::vector<TableProblem> problems;
    // The bundle is applied to a copy, which leaves the caller's base unchanged. Links from the
    // bundle's tables into tables it does not carry are checked against the base.
    Catalogue catalogue = base;
    Log quiet;
    quiet.SetEchoLevel(LogLevel::Error);
    catalogue.ApplyBundle(bundle, quiet, &problems);
    // Row numbers in the item problems are positions in the list as it stands after this call, not
    // positions in the bundle.
    catalogue.SortItems();
    for (auto& p : Checker(catalogue).Run(Scope{})) {
        p.source = bundle.SourceName();
        problems.push_back(std::move(p));
    }
    return problems;
}

std::vector<TableProblem> TableChecker::CheckFiles(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload returns false for a path that does not exist instead of throwing, so
    // such a path goes on to CheckBundleFile, where the failed read becomes a problem.
    if (std::filesystem::is_directory(path, ec)) return CheckFolder(path);
    return CheckBundleFile(path);
}

bool TableChecker::IsPlainFileName(std::string_view name) {
    // Refusing a leading dot rules out "." and ".." as well as hidden names. Slashes, spaces and
    // '%' are not in the allowed set below, so "banner_1.png" passes and "a/b.png" does not.
    if (name.empty() || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

}  // namespace fr
