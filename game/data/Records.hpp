#pragma once
// Catalogue records: the designer-authored rows of every table, as plain value holders.
// Field names are the JSON keys of the table files, so keep them exactly as they are.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fr {

// ---- Enumerations (stored as integers in the tables) ----

enum class EnumRewardType : int { gold = 0, diamond = 1, item = 2 };

enum class itemQuality : int { basic = 0, rare = 1, epic = 2 };

// How an item is obtained.
enum class itemRewardType : int {
    gold = 0,         // bought with coins
    diamond = 1,      // bought with diamonds
    ad = 2,           // unlocked through rewarded ads
    d_activity = 3,   // skin discount activity
    fa_activity = 4,  // festival activity
    signup = 5,       // sign-in calendar
    stage = 6,        // stage reward
};

// Where a festival entry's button sends the player.
enum class redirect : int { ad = 0, star = 1, shop = 2, quest = 3, achievement = 4 };

// Item slot.
enum class ItemType : int { none = 0, bike = 1, rider = 2, turbo = 3, mark = 4, action = 5 };

// Suit bonus kind.
enum class SuitAddType : int {
    none = 0,
    N2OTime = 1,
    chargeSpeed = 2,
    N2OSpeed = 3,
    normalSpeed = 4,
    rotGold = 5,
    landAngel = 6,
    perfactLandAngel = 7,
};

// Highest stored value of each enumeration, so loaders can reject numbers outside it.
template <class E>
constexpr int EnumMax();
template <>
constexpr int EnumMax<EnumRewardType>() {
    return 2;
}
template <>
constexpr int EnumMax<itemQuality>() {
    return 2;
}
template <>
constexpr int EnumMax<itemRewardType>() {
    return 6;
}
template <>
constexpr int EnumMax<redirect>() {
    return 4;
}
template <>
constexpr int EnumMax<ItemType>() {
    return 5;
}
template <>
constexpr int EnumMax<SuitAddType>() {
    return 7;
}

// Item slots are written as text in the item table ("bike", "rider", "mark", "turbo", "action").
// Unknown text is ItemType::none.
ItemType ItemTypeFromText(std::string_view text);
// "bike" … "action"; "none" for ItemType::none.
std::string_view ItemTypeText(ItemType type);
// Localization term of a quality label: "basic", "rare", "epic".
std::string_view ItemQualityTerm(itemQuality quality);

// ---- Records ----

// One row of a track fragment: consecutive rows sharing `Fragment` form one fragment.
struct mapEntity {
    int ID = 0;
    int Fragment = 0;
    int col1 = 0;
    int col2 = 0;
    int col3 = 0;
    int col4 = 0;
    int col5 = 0;
    std::string str;  // comma-separated road-item kinds, one per lane from left to right
    int FragmentType = 0;
};

// One stage of the stage ladder.
struct StageEntity {
    int mapId = 0;
    std::string mapName;
    std::string mapIcon;
    int mapWinCount = 0;
    int mapLength = 0;
    int mapRewardID = 0;  // below 1: the reward level uses 10000 + stage number
};

// One cosmetic item for one of the five slots.
struct ItemEntity {
    int itemID = 0;
    std::string itemName;
    std::string itemType;  // slot as text, see ItemTypeFromText
    fr::itemQuality itemQuality = fr::itemQuality::basic;
    std::string itemModel;
    std::string itemModel1;
    fr::itemRewardType itemRewardType = fr::itemRewardType::gold;
    float itemBuyPrice = 0.0f;
    int trial = 0;
    int order = 0;
    int chestOpen = 0;
    std::string itemFX;
    std::string offset;
};

// One suit: bike+rider and turbo+mark pairs with up to two bonuses (values in hundredths).
struct SuitDataEntity {
    int id = 0;
    std::string name;
    int bikeID = 0;
    int riderID = 0;
    int markID = 0;
    int turboID = 0;
    SuitAddType addTypeA = SuitAddType::none;
    int addTypeAValue = 0;
    SuitAddType addTypeB = SuitAddType::none;
    int addTypeBValue = 0;
};

// One reward cell of the sign-in calendar.
struct SignDataEntity {
    int id = 0;
    std::string type;
    int date = 0;
    bool isItem = false;
    int itemID = 0;
    bool isDiamond = false;
    int diamondAmount = 0;
};

// One daily quest type.
struct QuestDataEntity {
    int id = 0;
    std::string questName;  // the progress counter the quest follows
    std::string description;
    std::string descriptionEng;
    int count = 0;
    int rewardAmount = 0;
};

// One possible prize of the quest box.
struct QuestRewardBoxEntity {
    int id = 0;
    EnumRewardType type = EnumRewardType::gold;
    int args = 0;
    EnumRewardType discountType = EnumRewardType::gold;
    int discountAmount = 0;
};

// Time window and version gate of an activity (1 = festival, 2 = skin discount).
struct ActivityEntity {
    int activityId = 0;
    int endTime = 0;    // Unix seconds, UTC
    int startTime = 0;  // Unix seconds, UTC
    float version = 0.0f;
    int order = 0;
};

// One entry of the festival activity.
struct FestivaIActivityEntity {
    int activityId = 0;
    std::string activityTitle;
    std::string activeDocument;
    std::string activityTitleEng;
    std::string activeDocumentEng;
    int itemId = 0;
    fr::redirect redirect = fr::redirect::ad;
    std::string url;
    int adViews = 0;
    int redirectItemId = 0;
};

// One named tuning value of the basics table.
struct BasicsEntity {
    int id = 0;
    std::string key;
    float value = 0.0f;
};

// One named tuning value of the AI table (its row id is spelled `ID`).
struct AIEntity {
    int ID = 0;
    std::string key;
    float value = 0.0f;
};

// One computer rider identity.
struct AINameEntity {
    int id = 0;
    std::string name;
    std::string nameCN;
    std::string countryId;
};

// One time-limited activity: three days, two reward slots per day (slots 2d-1 and 2d are day d).
struct TimeLimitedActivityDataEntity {
    int id = 0;
    std::string name;
    std::string description;
    std::string nameEng;
    std::string descriptionEng;
    EnumRewardType rewardType1 = EnumRewardType::gold;
    int item1Id = 0;
    int item1LookAdTimes = 0;
    EnumRewardType rewardType2 = EnumRewardType::gold;
    int item2Id = 0;
    int item2LookAdTimes = 0;
    EnumRewardType rewardType3 = EnumRewardType::gold;
    int item3Id = 0;
    int item3LookAdTimes = 0;
    EnumRewardType rewardType4 = EnumRewardType::gold;
    int item4Id = 0;
    int item4LookAdTimes = 0;
    EnumRewardType rewardType5 = EnumRewardType::gold;
    int item5Id = 0;
    int item5LookAdTimes = 0;
    EnumRewardType rewardType6 = EnumRewardType::gold;
    int item6Id = 0;
    int item6LookAdTimes = 0;
    std::string tipsOfSelecting;
    std::string tipsOfSelectingEng;
    std::string tipsOfPreSelected;
    std::string tipsOfPreSelectedEng;
};

// One reward slot of a time-limited activity, read by slot number instead of by field name.
struct TimeLimitedSlot {
    EnumRewardType rewardType = EnumRewardType::gold;
    int itemId = 0;  // item id, or the coin / diamond amount
    int lookAdTimes = 0;
};
inline constexpr int kTimeLimitedSlotCount = 6;
// Slot 1..6; nothing for any other number.
std::optional<TimeLimitedSlot> GetTimeLimitedSlot(const TimeLimitedActivityDataEntity& row, int slot);

// ---- Table names ----

// Asset names of the tables, also the file names of the built-in copies ("<name>.json").
namespace table {
inline constexpr std::string_view map = "map";
inline constexpr std::string_view stage = "stage";
inline constexpr std::string_view item = "item";
inline constexpr std::string_view Activity = "Activity";
inline constexpr std::string_view FestivaIActivity = "FestivaIActivity";
inline constexpr std::string_view basics = "basics";
inline constexpr std::string_view AIConfig = "AIConfig";
inline constexpr std::string_view SignData = "SignData";
inline constexpr std::string_view QuestData = "QuestData";
inline constexpr std::string_view QuestRewardBox = "QuestRewardBox";
inline constexpr std::string_view Suit = "Suit";
inline constexpr std::string_view TimeLimitedActivity = "TimeLimitedActivity";
inline constexpr std::string_view AIName = "AIName";
}  // namespace table

// The tables a downloaded bundle may replace, in the order they are applied.
inline constexpr std::array<std::string_view, 11> kReplaceableTables = {
    table::map,    table::stage,    table::item,     table::Activity,  table::FestivaIActivity,
    table::basics, table::AIConfig, table::SignData, table::QuestData, table::QuestRewardBox,
    table::Suit,
};
// Every table, replaceable ones first, then the two that only ship with the app.
inline constexpr std::array<std::string_view, 13> kAllTables = {
    table::map,
    table::stage,
    table::item,
    table::Activity,
    table::FestivaIActivity,
    table::basics,
    table::AIConfig,
    table::SignData,
    table::QuestData,
    table::QuestRewardBox,
    table::Suit,
    table::TimeLimitedActivity,
    table::AIName,
};

}  // namespace fr
