#pragma once
// The player profile: currencies, equipped and owned items, stage progress, settings, daily flags
// and the counters that tune the computer riders, plus the catalogue tables. Persisted field by
// field in the preferences store (one key per field), restored once at creation, saved every 2 s
// of game time and when the app loses focus.
//
// Features read the public fields directly. Money, keys, owned and equipped items and stage
// progress change only through the methods below: they keep the balances in range, report the
// currency events and raise the hub's change events that open pages listen to. The profile is
// owned by the Game and handed to features by reference.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.hpp"
#include "engine/time/DateTime.hpp"
#include "game/data/Catalogue.hpp"
#include "game/data/Records.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/CurrencyReason.hpp"

namespace fr {

class Clock;
class EventManager;
class FEventSDK;
class Localization;
class Log;
class PrefsStore;
class Random;
class TableBundle;
struct CompetitionRecord;

class GameData {
  public:
    // The starting kit every new player owns and wears.
    static constexpr int kDefaultBikeId = 2;
    static constexpr int kDefaultRiderId = 11;
    static constexpr int kDefaultMarkId = 200;
    static constexpr int kDefaultTurboId = 300;
    static constexpr int kDefaultActionId = 400;
    // Game seconds between two periodic saves.
    static constexpr float kSaveInterval = 2.0f;

    // `dataFolder` is the app's persistent folder (the cached table bundle lives under it);
    // `deviceLanguage` is the system language, e.g. "zh_CN", "Chinese", "en_US".
    GameData(PrefsStore& prefs, Clock& clock, Log& log, EventManager& events,
             std::filesystem::path dataFolder, std::string deviceLanguage);
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // "CN" for a Chinese device language, "EN" for every other.
    static std::string LanguageForDevice(std::string_view deviceLanguage);

    // Restores the profile: takes the tables (the accepted bundle's replace the built-in ones),
    // then reads every stored field. Must run before any other feature reads its own keys: a first
    // start clears the whole store.
    void InitPlayerData(Catalogue builtIn, const TableBundle* acceptedBundle);

    // The tuning object is built from the profile's tables, so it is attached afterwards. Until
    // then the protection rules use the default tuning.
    void AttachConfig(const GameConfig& config) { config_ = &config; }
    // Optional: where the currency events go (built after the profile).
    void AttachAnalytics(FEventSDK* analytics) { analytics_ = analytics; }
    // Optional: the lookup that receives the language in SetLanguage.
    void AttachLocalization(Localization* localization) { localization_ = localization; }

    // Scene start: the first save at once, then every 2 s; hands the language over.
    void Start();
    // Once per frame with the scaled step.
    void Update(float scaledDeltaTime);
    void OnApplicationFocus(bool hasFocus);

    // Writes every field of the full save (nothing once saving has been switched off by the wipe).
    void SaveData();
    void setCurrentStageLevel();
    void setCurrentMapWinCount();

    int GetPlayTimes() const;
    void SetPlayTimesAdd();
    int GetClickChestTimes() const;
    void SetClickChestTimes();

    // The stage number folded into 1..levelCount (the environment look repeats).
    int getCurrentLevelByCountLevel() const;
    // Game-complete listener: updates the top-three and first-place protection.
    void AIConfigChange(const CompetitionRecord& record);

    // Development wipe: stops saving, clears the store and the cached bundle, asks the app to quit.
    void OnDeleteAll();
    bool quitRequested() const { return quitRequested_; }

    void SetLanguage();

    // ---- Wallet ----
    // Adds coins (diamonds) and reports "currency_in" for `reportAmount` (the amount itself when
    // negative). Balances saturate at the largest int instead of wrapping. Returns what was added.
    int AddCoins(int amount, CurrencyInReason reason, int reportAmount = -1);
    int AddDiamonds(int amount, CurrencyInReason reason, int reportAmount = -1);
    // Spends when the balance covers it and reports "currency_out"; false (nothing changed) when short.
    bool SpendCoins(int amount, CurrencyOutReason reason, int productId = 0);
    bool SpendDiamonds(int amount, CurrencyOutReason reason, int productId = 0);
    // The menu counters' signed change: the balance moves by `amount`, clamped at 0, without a
    // currency event (callers that earn or spend use the methods above).
    void ChangeCoins(int amount);
    void ChangeDiamonds(int amount);
    // Keys held for the key chest, kept within 0..kMaxKeys.
    static constexpr int kMaxKeys = 3;
    void SetKeys(int count);
    // A key picked up: returns the count including it, before the cap (a fourth key shows all
    // three icons popping in).
    int AddKey() {
        const int seen = keys + 1;
        SetKeys(seen);
        return seen;
    }

    // ---- Ownership and equipment ----
    bool IsOwned(int itemId) const;
    // Adds the item unless it is already owned; true when it was added.
    bool AddOwned(int itemId);
    // Wears `itemId` in the slot of its type (bike, rider, mark, turbo, action); false when the item
    // is unknown. Raises EquippedChanged.
    bool Equip(int itemId);
    // Writes a slot directly (trial returns, restores); raises EquippedChanged when it changed.
    void SetEquipped(ItemType slot, int itemId);
    int EquippedId(ItemType slot) const;

    // ---- Stage progress ----
    // Moves the ladder and stores both keys at once; raises StageChanged.
    void SetStageProgress(int stage, int winCount);
    // The last stage of the stage table (1 when the table is empty).
    int LastStage() const;

    // ---- Tables ----
    const Catalogue& catalogue() const { return catalogue_; }
    const std::vector<mapEntity>& mapConfig() const { return catalogue_.Map(); }
    const std::vector<StageEntity>& StageDataBase() const { return catalogue_.Stages(); }
    const std::vector<ItemEntity>& ItemDataBase() const { return catalogue_.Items(); }
    const std::vector<ActivityEntity>& Activity() const { return catalogue_.Activities(); }
    const std::vector<FestivaIActivityEntity>& FestivaIActivity() const {
        return catalogue_.FestivalActivities();
    }
    const std::vector<BasicsEntity>& BasicsDataBase() const { return catalogue_.Basics(); }
    const std::vector<AIEntity>& AIConfig() const { return catalogue_.AIConfig(); }
    const std::vector<SignDataEntity>& SignDataBase() const { return catalogue_.SignData(); }
    const std::vector<QuestDataEntity>& QuestDataBase() const { return catalogue_.QuestData(); }
    const std::vector<QuestRewardBoxEntity>& QuestRewardBoxBase() const {
        return catalogue_.QuestRewardBoxes();
    }
    const std::vector<SuitDataEntity>& SuitDataBase() const { return catalogue_.Suits(); }
    const std::vector<TimeLimitedActivityDataEntity>& TimeLimitedActivityBase() const {
        return catalogue_.TimeLimitedActivities();
    }

    const BasicsEntity* GetBasicsByKey(std::string_view key) const { return catalogue_.GetBasicsByKey(key); }
    const StageEntity* GetStageById(int mapId) const { return catalogue_.GetStageById(mapId); }
    const ItemEntity* GetItemById(int itemId) const { return catalogue_.GetItemById(itemId); }
    const ActivityEntity* GetActivityById(int activityId) const {
        return catalogue_.GetActivityById(activityId);
    }
    const mapEntity* GetMapFragment(int rowId) const { return catalogue_.GetMapFragment(rowId); }

    // ---- Suits ----
    // Recomputes the set-bonus factors and the new-suit easing from the equipped items.
    void ResetSuitAdd();
    // Id of the worn bike/rider (turbo/mark) suit, 0 when none.
    int GetCurSetIDOfBikeRider() const;
    int GetCurSetIDOfTurboMark() const;

    // ---- Resource paths (empty, with a log line, when the item or stage is unknown) ----
    std::string BikeRiderModelPath(int itemId) const;    // "PlayerChoose/" + itemModel
    std::string TyreModelPath(int itemId) const;         // "Tyres/" + itemModel1
    std::string TurboModelNormalPath(int itemId) const;  // "Turbo/" + itemModel
    std::string TurboModelPath(int itemId) const;        // "Turbo/" + itemModel1
    std::string BikeRiderIconPath(int itemId) const;     // "SkinIcon/" + itemModel
    std::string StageIconPath(int mapId, bool isCircle) const;
    static std::string GoldIconPath() { return "icon_coin"; }
    static std::string DiamondIconPath() { return "icon_diamond"; }
    // Model name of a random bike (rider) of the item list, to dress computer riders.
    std::string GetBikeModelRandom(Random& random) const;
    std::string GetRiderModelRandom(Random& random) const;

    // Every persisted field under its field name, plus the store-only counters.
    nlohmann::json ToJson() const;

    // ---- Persisted fields ----
    std::string CurrentLanguage;
    int keys = 0;
    int openChest = 0;
    int IsStartUseN2O = 0;
    int TryBeforeBikeSkinId = 0;
    int TryBeforeRiderSkinId = 0;
    int TryBeforeMarkSkinId = 0;
    int TryBeforeTurboSkinId = 0;
    int TryBeforeActionSkinId = 0;
    int CurrentTrySkinId = 0;
    int coins = 100;
    int Diamond = 0;
    std::string PlayerName;
    int CurrentStageLevel = 1;
    int CurrentMapWinCount = 0;
    int CurrentUseBikeId = kDefaultBikeId;
    int CurrentUseRiderId = kDefaultRiderId;
    int CurrentUseMarkId = kDefaultMarkId;
    int CurrentUseTurboId = kDefaultTurboId;
    int CurrentUseActionId = kDefaultActionId;
    int CurrentSignedDays = 0;
    int64_t LastSignTimeTicks = 0;
    int isNoviceGuide = 1;
    int SoundSwitch = 1;
    int MusicSwitch = 1;
    int VibrateSwitch = 1;
    float Sensitivity = 0.5f;
    int FAAutoShow = 1;
    int DiscountActivityEDate = 0;
    int TodayIsGetGift = 0;
    int IsFirstRevive = 0;
    int IsFirstResult = 0;
    int IsRated = 0;
    int GameCompletedTimes = 0;
    int UnlockItemCount = 0;
    std::vector<int> HaveSkinList;
    int DActiveSuitSkinShow = 0;
    std::string DActiveTodayFlag;
    std::string TodayFlag;
    std::map<int, int> SkinProgressDictionary;
    std::map<int, int> FASkinProgressDictionary;
    DateTime RegisterTime;
    int AccuNotGetTopTimes = 0;
    int AccuNotGetTopThreeTimes = 0;
    int AccuGetTopThreeTimes = 0;
    bool EludeAllItem = true;
    bool CloseAITransfer = true;
    DateTime LastDailyRefreshTime;
    int AccuLookADTimes = 0;
    int AccuLookADCompletedTimes = 0;
    int NewUser = 0;
    int AlbumUnlockLv = 0;
    int NewSuitTimes = 0;
    std::vector<int> UsedSuitID;

    // ---- Not persisted ----
    bool IsOpenGM = true;
    bool isSaveData = true;
    bool IsShowADBtn = true;
    int IsOpenFreeTryReward = 0;
    std::map<SuitAddType, float> curSuitAdd;
    std::array<Color, 3> QualityColors{};  // by itemQuality: basic, rare, epic
    Color ColorHighGery;
    Color ColorLowGery;
    Color ColorTypeNormal;
    Color ColorTypeRare;
    Color ColorTypeEpic;

  private:
    // Restoring, in order.
    void TakeTables(Catalogue builtIn, const TableBundle* acceptedBundle);
    void RestoreLanguage();
    void CheckTutorial();
    void ReadProgressAndKit();
    void ReadSettings();
    void ReadOwnedItems();
    void CleanUpTrial();
    void RepairEquipped();
    void ReadDiscountFlags();
    void DailyReset();
    void ReadProgressMaps();
    void ReadRegisterTime();
    void ReadProtectionAndCounters();

    // Reads that keep the field when the key is missing or holds a value of the wrong form.
    void ReadInt(std::string_view key, int& field) const;
    void ReadFloat(std::string_view key, float& field) const;
    void ReadString(std::string_view key, std::string& field) const;
    void ReadBool(std::string_view key, bool& field) const;
    void ReadTicks(std::string_view key, int64_t& field) const;
    void ReadDateTime(std::string_view key, DateTime& field) const;
    std::vector<int> ReadIdList(std::string_view key) const;
    std::map<int, int> ReadIdMap(std::string_view idKey, std::string_view valueKey) const;
    void WriteIdMap(std::string_view idKey, std::string_view valueKey, const std::map<int, int>& map);
    void WriteIdList(std::string_view key, const std::vector<int>& ids);
    void WriteTicks(std::string_view key, int64_t ticks);

    const SuitDataEntity* WornBikeRiderSuit() const;
    const SuitDataEntity* WornTurboMarkSuit() const;
    void ApplyWornSuit(const SuitDataEntity& suit);
    std::string ItemPath(int itemId, std::string_view folder, bool secondModel) const;
    std::string RandomModelOfType(std::string_view itemType, Random& random) const;
    const GameConfig& Config() const { return config_ ? *config_ : defaultConfig_; }

    PrefsStore& prefs_;
    Clock& clock_;
    Log& log_;
    EventManager& events_;
    std::filesystem::path dataFolder_;
    std::string deviceLanguage_;
    Catalogue catalogue_;
    const GameConfig* config_ = nullptr;
    GameConfig defaultConfig_;
    Localization* localization_ = nullptr;
    FEventSDK* analytics_ = nullptr;
    bool returningPlayer_ = false;  // the tutorial was finished in an earlier run
    bool saving_ = false;           // the periodic save runs
    float sinceSave_ = 0;
    bool quitRequested_ = false;
    // The text of an id list being saved, kept between saves: a save that finds every value as
    // the store holds it allocates nothing.
    std::string saveText_;
};

}  // namespace fr
