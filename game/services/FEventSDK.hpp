#pragma once
// The game's analytics facade: features report what the player does through one call each, and
// this class adds the event time, the per-event super properties and the user-property updates,
// then hands everything to the sink (an analytics service, the local events file, or a test's
// capture).
//
// Property values are 32-bit integers, booleans, texts or moments. Moments travel as text in the
// form "yyyy-MM-dd HH:mm:ss" (the same form as the event time in the events file), because the
// sinks carry JSON, which has no date-time type.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/time/DateTime.hpp"
#include "game/services/AdAnalytics.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/CurrencyReason.hpp"

namespace fr {

class AnalyticsSink;
class Clock;
class GameData;
class Log;
struct CompetitionRecord;

using AnalyticsValue = std::variant<int, bool, std::string, DateTime>;
// In the order the event lists them; a name given twice keeps its first place and its last value.
using AnalyticsProperties = std::vector<std::pair<std::string, AnalyticsValue>>;

// What the device bridge and the graphics level tell about the phone, reported once at start-up.
struct AnalyticsDeviceInfo {
    std::string deviceName;
    std::string graphicsDeviceName;
    std::string processorType;
    int processorCount = 0;
    int systemMemorySize = 0;   // MB
    std::string graphicsLevel;  // the graphics level's name, e.g. "HIGH"
};

enum class TLActivityOperation { preselect, getReward, lookADStart, lookADCompleted };
enum class StaminaRecoverType { time, diamond, ad };

class FEventSDK : public AdAnalytics {
  public:
    // Hours added to UTC for every event's explicit time: the service reports in that zone.
    static constexpr int kEventUtcOffsetHours = 8;

    FEventSDK(AnalyticsSink& sink, const Clock& clock, GameData& profile, Log& log);
    FEventSDK(const FEventSDK&) = delete;
    FEventSDK& operator=(const FEventSDK&) = delete;

    // Start-up: sets the start-up user properties (super properties are attached to every event,
    // before and after this call).
    void Init(const AnalyticsDeviceInfo& device);
    // First start of a new player: clears the profile's NewUser flag and sends "register". Returns
    // whether it did; a returning player sends nothing.
    bool LogRegisterIfNewUser();

    // ---- Generic events ----
    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, const AnalyticsProperties& properties);
    void LogEvent(std::string_view name, std::string_view key, int value);
    void LogEvent(std::string_view name, std::string_view key, bool value);
    void LogEvent(std::string_view name, std::string_view key, std::string_view value);
    void LogEvent(std::string_view name, std::string_view key, const char* value);
    void LogEvent(std::string_view name, std::string_view key, DateTime value);

    // An event whose properties come as plain JSON (the race controller's reports): booleans,
    // integers and texts keep their kind, any other value travels as its JSON text.
    void LogJsonEvent(std::string_view name, const nlohmann::json& properties);

    // "clickEvent" with `btnName` (values in analytics::button).
    void LogClickEvent(std::string_view btnName);

    // "adEvent" with `adType` (values in analytics::adType), `adState` and, when given, `otherParam`.
    void LogADEvent(std::string_view adType);
    void LogADEvent(std::string_view adType, std::string_view otherParam);
    void LogADCompletedEvent(std::string_view adType);
    void LogADCompletedEvent(std::string_view adType, std::string_view otherParam);
    void LogADInterruptedEvent(std::string_view adType);
    void LogADInterruptedEvent(std::string_view adType, std::string_view otherParam);
    // The ad facade's form: `otherParam` may be null.
    void LogADEvent(const std::string& adType, const std::string* otherParam) override;
    void LogADCompletedEvent(const std::string& adType, const std::string* otherParam) override;

    // ---- User properties (each also writes "log userinfo: " + name to the debug log) ----
    void LogUserInfo(std::string_view property, int value);
    void LogUserInfo(std::string_view property, bool value);
    void LogUserInfo(std::string_view property, std::string_view value);
    void LogUserInfo(std::string_view property, const char* value);
    void LogUserInfo(std::string_view property, DateTime value);
    void LogUserInfo(const AnalyticsProperties& properties);

    // After a race, back at the menu: `stageLevel`, `stageWinCount`.
    void UpdateStageUserInfo();
    // App sent to the background: coins, diamonds, ad counters, worn suits.
    void UpdatePauseUserInfo();
    // The steering sensitivity changed: `sensitivity` as text.
    void UpdateSensitivityUserInfo();
    // A shop unlock: `unlockItemCount`.
    void UpdateUnlockItemCountUserInfo();

    // ---- Super properties and event time ----
    // Whole days from the profile's RegisterTime to now (a partial day does not count).
    int RegisterDaysDist() const;
    nlohmann::json SuperProperties() const;
    // UTC plus kEventUtcOffsetHours.
    DateTime EventTime() const;

    // ---- Every named event of the game ----
    void LogRegister();
    void LogCurrencyIn(int amount, CurrencyInReason reason);
    // `productId` is the bought item's id for shop purchases, 0 for everything else.
    void LogCurrencyOut(int amount, CurrencyOutReason reason, int productId = 0);
    void LogSelectItem(int itemID);
    void LogBuyItem(int itemID);
    void LogUnlockSkinBtn(int itemID);
    void LogSetSkinTestOver();
    void LogSkinDiscountOpen();
    void LogSkinDiscountGetGift();
    void LogSkinDiscountXjrToShop();
    void LogSkinDiscountXjcToShop();
    // `rewardIndex` 1 or 2 becomes `curReward` "reward1" / "reward2".
    void LogTLActivityButtonClick(int curDay, TLActivityOperation operation, int rewardIndex);
    void LogTLActivityPageSelect(bool isPlayerSelect);
    void LogFixedPageImpression(int activityId);
    void LogFixedPageClose(int activityId);
    void LogStopShowingDay();
    void LogLuckyBoxNoTHX(int page);
    void LogGetQuestReward();
    void LogCompleteQuest();
    void LogCanOpenQuestRewardBox();
    void LogStaminaEvent(StaminaRecoverType recoverType, int recoverAmount);
    void LogInsufficientStamina();
    void LogCompleteGuild();
    void LogCompleteRewardLevel();
    void LogRewardLvCoins(int coin);
    // The race report; stage progress and worn suits come from the profile (already advanced).
    void LogMapCompletedInfo(const CompetitionRecord& record, int playerRank);
    void LogPickUpKey();
    void LogPickUpTreasureChest();
    void LogDeathByRainbow();
    void LogDeathByRainbowAI();
    void LogExportOnePhoto();
    void LogExportAllPhoto();
    void LogAlbumUnlock(int level);
    // The frame-rate report; `reportId` is the report routine's start time (real seconds) as text.
    void LogFps(std::string_view reportId, int num, int stage, int avgFps, int minFps);

    // ---- Ad reports whose otherParam has a fixed form ----
    void LogCompleteDoubleGoldAD(bool completed, bool diedInRace);
    void LogTLALookAD(bool completed, int activityDay);
    void LogFixedPageAD(bool completed, int activityId);
    void LogShopSkinAD(bool completed, int itemId);
    void LogTrySkinAD(bool completed, int itemId);

    // Text of a float as the reports carry it: shortest text that reads back the same ("0.3").
    static std::string FloatText(float value);

  private:
    // An event being filled: its properties are written into the object kept for events of that
    // name, so sending the same event again reuses its keys and texts instead of allocating them.
    struct Draft {
        const std::string* name;
        nlohmann::ordered_json* properties;
        size_t filled = 0;
    };
    Draft Begin(std::string_view name);
    // A name given twice keeps its first place and takes the last value.
    void Put(Draft& draft, std::string_view key, int value);
    void Put(Draft& draft, std::string_view key, bool value);
    void Put(Draft& draft, std::string_view key, std::string_view value);
    void Put(Draft& draft, std::string_view key, const AnalyticsValue& value);
    // An integer as its decimal text.
    void PutText(Draft& draft, std::string_view key, int value);
    nlohmann::ordered_json* Slot(Draft& draft, std::string_view key);
    void Send(Draft& draft);
    void SendAd(std::string_view adType, std::string_view state, std::optional<std::string_view> otherParam);
    void SetUser(std::string_view property, nlohmann::json value);
    // The super properties of an event sent now (kept, only the day count changes).
    const nlohmann::json& CurrentSuperProperties();

    AnalyticsSink& sink_;
    const Clock& clock_;
    GameData& profile_;
    Log& log_;
    std::map<std::string, nlohmann::ordered_json, std::less<>> drafts_;
    nlohmann::json superProperties_;
    nlohmann::json* superDays_ = nullptr;  // the day count inside superProperties_
    std::map<std::string, nlohmann::json, std::less<>> userDrafts_;
    std::string debugLine_;
};

}  // namespace fr
