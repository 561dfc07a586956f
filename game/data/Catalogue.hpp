#pragma once
// The catalogue: the thirteen designer tables, loaded from the built-in copy and partly replaced by
// a downloaded bundle. Read-only during play; lookups return the first row in list order that
// matches, or nullptr. Lookups go through index maps rebuilt whenever a table changes, because
// they are called from per-frame code.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/Records.hpp"
#include "game/data/TableProblem.hpp"

namespace fr {

class Log;
class TableBundle;

class Catalogue {
  public:
    // Reads "<tablesDir>/<asset name>.json" for every table. A missing or broken file leaves that
    // table empty; bad rows are skipped. Every problem goes to the log and, when given, `problems`.
    static Catalogue LoadBuiltIn(const std::filesystem::path& tablesDir, Log& log,
                                 std::vector<TableProblem>* problems = nullptr);

    // Replaces each of the eleven replaceable tables the bundle holds (map, stage, item, Activity,
    // FestivaIActivity, basics, AIConfig, SignData, QuestData, QuestRewardBox, Suit, in that order).
    // A bundle table whose container is unusable keeps the current copy. Returns the names of the
    // tables replaced.
    std::vector<std::string> ApplyBundle(const TableBundle& bundle, Log& log,
                                         std::vector<TableProblem>* problems = nullptr);

    // Stable sort of the item list by `order`, then `itemID`; shop lists and picks see this order.
    void SortItems();

    // ---- Whole tables, in list order ----
    const std::vector<mapEntity>& Map() const { return map_; }
    const std::vector<StageEntity>& Stages() const { return stages_; }
    const std::vector<ItemEntity>& Items() const { return items_; }
    const std::vector<ActivityEntity>& Activities() const { return activities_; }
    const std::vector<FestivaIActivityEntity>& FestivalActivities() const { return festival_; }
    const std::vector<BasicsEntity>& Basics() const { return basics_; }
    const std::vector<AIEntity>& AIConfig() const { return aiConfig_; }
    const std::vector<SignDataEntity>& SignData() const { return signs_; }
    const std::vector<QuestDataEntity>& QuestData() const { return quests_; }
    const std::vector<QuestRewardBoxEntity>& QuestRewardBoxes() const { return questBoxes_; }
    const std::vector<SuitDataEntity>& Suits() const { return suits_; }
    const std::vector<TimeLimitedActivityDataEntity>& TimeLimitedActivities() const { return timeLimited_; }
    const std::vector<AINameEntity>& AINames() const { return aiNames_; }

    // ---- Replacing a table (loading, tests); each rebuilds that table's index ----
    void SetMap(std::vector<mapEntity> rows);
    void SetStages(std::vector<StageEntity> rows);
    void SetItems(std::vector<ItemEntity> rows);
    void SetActivities(std::vector<ActivityEntity> rows);
    void SetFestivalActivities(std::vector<FestivaIActivityEntity> rows);
    void SetBasics(std::vector<BasicsEntity> rows);
    void SetAIConfig(std::vector<AIEntity> rows);
    void SetSignData(std::vector<SignDataEntity> rows);
    void SetQuestData(std::vector<QuestDataEntity> rows);
    void SetQuestRewardBoxes(std::vector<QuestRewardBoxEntity> rows);
    void SetSuits(std::vector<SuitDataEntity> rows);
    void SetTimeLimitedActivities(std::vector<TimeLimitedActivityDataEntity> rows);
    void SetAINames(std::vector<AINameEntity> rows);

    // ---- Lookups: first match in list order, nullptr when none ----
    const BasicsEntity* GetBasicsByKey(std::string_view key) const;  // exact text, no trimming
    const AIEntity* GetAIConfigByKey(std::string_view key) const;
    const StageEntity* GetStageById(int mapId) const;
    const ItemEntity* GetItemById(int itemID) const;
    const ActivityEntity* GetActivityById(int activityId) const;
    const mapEntity* GetMapFragment(int rowId) const;  // by map row `ID`
    const SignDataEntity* GetSignRow(int id) const;
    const QuestDataEntity* GetQuest(int id) const;
    const QuestRewardBoxEntity* GetQuestRewardBox(int id) const;
    const FestivaIActivityEntity* GetFestivalActivity(int activityId) const;
    const TimeLimitedActivityDataEntity* GetTimeLimitedActivity(int id) const;
    const SuitDataEntity* GetSuitById(int id) const;
    // The first suit whose part for `slot` (bike, rider, turbo or mark) is `itemID`; nullptr for
    // action, none, ids of 0 or less, or no match.
    const SuitDataEntity* FindSuitByPart(ItemType slot, int itemID) const;

  private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using IntIndex = std::unordered_map<int, std::size_t>;
    using KeyIndex = std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>>;

    // Calls fn(asset name, list) for every table, in the order of kAllTables.
    template <class Fn>
    void ForEachTable(Fn&& fn);
    void RebuildIndexes();

    std::vector<mapEntity> map_;
    std::vector<StageEntity> stages_;
    std::vector<ItemEntity> items_;
    std::vector<ActivityEntity> activities_;
    std::vector<FestivaIActivityEntity> festival_;
    std::vector<BasicsEntity> basics_;
    std::vector<AIEntity> aiConfig_;
    std::vector<SignDataEntity> signs_;
    std::vector<QuestDataEntity> quests_;
    std::vector<QuestRewardBoxEntity> questBoxes_;
    std::vector<SuitDataEntity> suits_;
    std::vector<TimeLimitedActivityDataEntity> timeLimited_;
    std::vector<AINameEntity> aiNames_;

    IntIndex mapIndex_, stageIndex_, itemIndex_, activityIndex_, festivalIndex_, signIndex_, questIndex_,
        questBoxIndex_, timeLimitedIndex_, suitIndex_, suitByBike_, suitByRider_, suitByTurbo_, suitByMark_;
    KeyIndex basicsIndex_, aiConfigIndex_;
};

}  // namespace fr
