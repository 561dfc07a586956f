/*
 * Holds the game's tables as row vectors and answers lookups by key through hash-style indexes of
 * row positions. LoadBuiltIn fills a new catalogue from the shipped JSON files, ApplyBundle then
 * swaps in the permitted tables of a bundle, and ForEachTable gives both the same list of names
 * and vectors. Whatever replaces or reorders rows must call RebuildIndexes before the next lookup,
 * because the stored positions would otherwise name the wrong row or none. Lookups return pointers
 * into the vectors, so these last only until that table is next replaced or sorted.
 */
#include "game/data/Catalogue.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "game/data/TableBundle.hpp"
#include "game/data/TableLoader.hpp"

namespace fr {
namespace {

// Position of the first row for each key: later duplicates never shadow the first match.
template <class Row, class KeyFn>
void IndexFirst(const std::vector<Row>& rows, KeyFn key, auto& index) {
    // Old positions must go first: try_emplace keeps an existing entry, so a leftover one would
    // win over the new row. With keys 4, 7, 4 the index holds 4 at position 0 and 7 at position 1.
    index.clear();
    index.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) index.try_emplace(key(rows[i]), i);
}

// Trusts the stored position without a bounds check, which holds as long as the index was built
// from these same rows. An unknown key gives null.
template <class Row, class Index, class Key>
const Row* Find(const std::vector<Row>& rows, const Index& index, const Key& key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &rows[it->second];
}

// Logs every problem and, when the caller passed a list, appends to it without clearing what it
// already holds. A null `problems` means log only.
void Report(Log& log, const std::vector<TableProblem>& found, std::vector<TableProblem>* problems) {
    for (const auto& p : found) log.Warning("table problem: " + p.ToString());
    if (problems) problems->insert(problems->end(), found.begin(), found.end());
}

}  // namespace

// Calls `fn` with each table's name and its row vector. The vectors have different row types, so
// `fn` must be generic and take them by reference to fill them. A table left out here is neither
// loaded from file nor replaced by a bundle.
template <class Fn>
void Catalogue::ForEachTable(Fn&& fn) {
    fn(table::map, map_);
    fn(table::stage, stages_);
    fn(table::item, items_);
    fn(table::Activity, activities_);
    fn(table::FestivaIActivity, festival_);
    fn(table::basics, basics_);
    fn(table::AIConfig, aiConfig_);
    fn(table::SignData, signs_);
    fn(table::QuestData, quests_);
    fn(table::QuestRewardBox, questBoxes_);
    fn(table::Suit, suits_);
    fn(table::TimeLimitedActivity, timeLimited_);
    fn(table::AIName, aiNames_);
}

// Reads "<name>.json" for each table. One that cannot be read stays empty and adds to the
// problems, while the others still load, so the caller always gets a catalogue back.
Catalogue Catalogue::LoadBuiltIn(const std::filesystem::path& tablesDir, Log& log,
                                 std::vector<TableProblem>* problems) {
    Catalogue catalogue;
    std::vector<TableProblem> found;
    catalogue.ForEachTable([&](std::string_view name, auto& rows) {
        using Row = typename std::remove_reference_t<decltype(rows)>::value_type;
        const auto path = tablesDir / (std::string(name) + ".json");
        const TableRef where{path.filename().string(), std::string(name)};
        auto json = TableLoader::ReadJsonFile(path, where, found);
        if (!json) return;
        if (auto read = TableLoader::ReadRows<Row>(*json, where, found)) rows = std::move(*read);
    });
    // Done once after all tables are in. The indexes hold positions rather than pointers, so they
    // stay correct when the catalogue is moved to the caller.
    catalogue.RebuildIndexes();
    Report(log, found, problems);
    log.Info("catalogue: built-in tables loaded from " + tablesDir.filename().string() + ", " +
             std::to_string(found.size()) + " problem(s)");
    return catalogue;
}

// Replaces tables whole, never row by row: rows missing from the bundle's copy are gone
// afterwards. Tables that are not replaceable, absent from the bundle or unreadable keep their
// present rows. Returns the names actually replaced, in ForEachTable order.
std::vector<std::string> Catalogue::ApplyBundle(const TableBundle& bundle, Log& log,
                                                std::vector<TableProblem>* problems) {
    std::vector<std::string> replaced;
    std::vector<TableProblem> found;
    ForEachTable([&](std::string_view name, auto& rows) {
        using Row = typename std::remove_reference_t<decltype(rows)>::value_type;
        if (std::find(kReplaceableTables.begin(), kReplaceableTables.end(), name) == kReplaceableTables.end())
            return;  // shipped with the app only
        const nlohmann::json* container = bundle.Table(name);
        if (!container) return;
        // Read into a separate value first, so a failed read cannot leave the current table half
        // overwritten.
        auto read = TableLoader::ReadRows<Row>(*container, {bundle.SourceName(), std::string(name)}, found);
        if (!read) return;  // keep the copy we have rather than an unusable one
        rows = std::move(*read);
        replaced.emplace_back(name);
    });
    RebuildIndexes();
    Report(log, found, problems);
    std::string names;
    for (const auto& n : replaced) names += (names.empty() ? "" : ", ") + n;
    log.Info("catalogue: tables from " + bundle.SourceName() + ": " + (names.empty() ? "none" : names));
    return replaced;
}

// Sorts by `order`, then by itemID: (order 2, id 5), (order 1, id 9), (order 1, id 4) become ids
// 4, 9, 5. Loading, ApplyBundle and SetItems do not sort, so call this again after the item rows
// are replaced.
void Catalogue::SortItems() {
    std::stable_sort(items_.begin(), items_.end(), [](const ItemEntity& a, const ItemEntity& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.itemID < b.itemID;
    });
    // Sorting moves rows, so the item positions are stale. Where an itemID appears twice with
    // different `order`, the lookup now finds the one with the lower `order`.
    RebuildIndexes();
}

// Rebuilds every index, whichever table changed, so callers need not know which ones depend on it.
// A new keyed table needs its own call here as well as its entry in ForEachTable.
void Catalogue::RebuildIndexes() {
    IndexFirst(
        map_, [](const mapEntity& r) { return r.ID; }, mapIndex_);
    // Keyed by mapId, so of several stages with the same mapId only the first is found by
    // GetStageById.
    IndexFirst(
        stages_, [](const StageEntity& r) { return r.mapId; }, stageIndex_);
    IndexFirst(
        items_, [](const ItemEntity& r) { return r.itemID; }, itemIndex_);
    IndexFirst(
        activities_, [](const ActivityEntity& r) { return r.activityId; }, activityIndex_);
    IndexFirst(
        festival_, [](const FestivaIActivityEntity& r) { return r.activityId; }, festivalIndex_);
    IndexFirst(
        basics_, [](const BasicsEntity& r) { return r.key; }, basicsIndex_);
    IndexFirst(
        aiConfig_, [](const AIEntity& r) { return r.key; }, aiConfigIndex_);
    IndexFirst(
        signs_, [](const SignDataEntity& r) { return r.id; }, signIndex_);
    IndexFirst(
        quests_, [](const QuestDataEntity& r) { return r.id; }, questIndex_);
    IndexFirst(
        questBoxes_, [](const QuestRewardBoxEntity& r) { return r.id; }, questBoxIndex_);
    IndexFirst(
        timeLimited_, [](const TimeLimitedActivityDataEntity& r) { return r.id; }, timeLimitedIndex_);
    IndexFirst(
        suits_, [](const SuitDataEntity& r) { return r.id; }, suitIndex_);
    // The suit table is indexed once by its own id and once for each part slot. Suits without a
    // part in a slot may share an id of 0 there; FindSuitByPart turns such ids away before it
    // searches.
    IndexFirst(
        suits_, [](const SuitDataEntity& r) { return r.bikeID; }, suitByBike_);
    IndexFirst(
        suits_, [](const SuitDataEntity& r) { return r.riderID; }, suitByRider_);
    IndexFirst(
        suits_, [](const SuitDataEntity& r) { return r.turboID; }, suitByTurbo_);
    IndexFirst(
        suits_, [](const SuitDataEntity& r) { return r.markID; }, suitByMark_);
}

// This setter and those below take the rows by value, so a caller can move a vector in without a
// copy. Each replaces its whole table and ends any pointer handed out for the old rows.
void Catalogue::SetMap(std::vector<mapEntity> rows) {
    map_ = std::move(rows);
    RebuildIndexes();
}
void Catalogue::SetStages(std::vector<StageEntity> rows) {
    stages_ = std::move(rows);
    RebuildIndexes();
}
void Catalogue::SetItems(std::vector<ItemEntity> rows) {
    items_ = std::move(rows);
    RebuildIndexes();
}
void Catalogue::SetActivities(std::vector<ActivityEntity> rows) {
    activities_ = std::move(rows);
    RebuildIndexes();
}
void Catalogue::SetFestivalActivities(std::vector<FestivaIActivityEntity> rows) {
    festival_ = std::move(rows);
    RebuildIndexes();
}
void Catalogue::SetBasics(std::vector<BasicsEntity> rows) {
    basics_ = std::move(rows);
    RebuildIndexes();
}
void Catalogue::SetAIConfig(std::vector<AIEntity> rows) {
    aiConfig_ = std::move(rows);
    RebuildIndexes();
}
void Catalogue::SetSignData(std::vector<SignDataEntity> rows) {
    signs_ = std::move(rows);
    RebuildIndexes();
}
void Catalogue::SetQuestData(std::vector<QuestDataEntity> rows) {
    quests_ = std::move(rows);
    RebuildIndexes();
}
void Catalogue::SetQuestRewardBoxes(std::vector<QuestRewardBoxEntity> rows) {
    questBoxes_ = std::move(rows);
    RebuildIndexes();
}
void Catalogue::SetSuits(std::vector<SuitDataEntity> rows) {
    suits_ = std::move(rows);
    RebuildIndexes();
}
void Catalogue::SetTimeLimitedActivities(std::vector<TimeLimitedActivityDataEntity> rows) {
    timeLimited_ = std::move(rows);
    RebuildIndexes();
}
// The names have no index of their own; the rebuild leaves the other indexes with the same
// contents.
void Catalogue::SetAINames(std::vector<AINameEntity> rows) {
    aiNames_ = std::move(rows);
    RebuildIndexes();
}

const BasicsEntity* Catalogue::GetBasicsByKey(std::string_view key) const {
    return Find(basics_, basicsIndex_, key);
}
const AIEntity* Catalogue::GetAIConfigByKey(std::string_view key) const {
    return Find(aiConfig_, aiConfigIndex_, key);
}
// Searches by the stage's mapId, whereas GetMapFragment searches the map table by its row ID.
const StageEntity* Catalogue::GetStageById(int mapId) const {
    return Find(stages_, stageIndex_, mapId);
}
const ItemEntity* Catalogue::GetItemById(int itemID) const {
    return Find(items_, itemIndex_, itemID);
}
const ActivityEntity* Catalogue::GetActivityById(int activityId) const {
    return Find(activities_, activityIndex_, activityId);
}
const mapEntity* Catalogue::GetMapFragment(int rowId) const {
    return Find(map_, mapIndex_, rowId);
}
const SignDataEntity* Catalogue::GetSignRow(int id) const {
    return Find(signs_, signIndex_, id);
}
const QuestDataEntity* Catalogue::GetQuest(int id) const {
    return Find(quests_, questIndex_, id);
}
const QuestRewardBoxEntity* Catalogue::GetQuestRewardBox(int id) const {
    return Find(questBoxes_, questBoxIndex_, id);
}
const FestivaIActivityEntity* Catalogue::GetFestivalActivity(int activityId) const {
    return Find(festival_, festivalIndex_, activityId);
}
const TimeLimitedActivityDataEntity* Catalogue::GetTimeLimitedActivity(int id) const {
    return Find(timeLimited_, timeLimitedIndex_, id);
}
const SuitDataEntity* Catalogue::GetSuitById(int id) const {
    return Find(suits_, suitIndex_, id);
}

// Finds the suit that a worn part belongs to. The slot selects the index, so the same number in
// another slot does not match. If two suits share rider 12, the earlier row is returned; a slot
// without a suit column gives null.
const SuitDataEntity* Catalogue::FindSuitByPart(ItemType slot, int itemID) const {
    if (itemID <= 0) return nullptr;  // a part id of 0 or less means "no item", never a match
    switch (slot) {
        case ItemType::bike:
            return Find(suits_, suitByBike_, itemID);
        case ItemType::rider:
            return Find(suits_, suitByRider_, itemID);
        case ItemType::turbo:
            return Find(suits_, suitByTurbo_, itemID);
        case ItemType::mark:
            return Find(suits_, suitByMark_, itemID);
        default:
            return nullptr;
    }
}

}  // namespace fr
