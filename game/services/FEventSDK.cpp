#include "game/services/FEventSDK.hpp"

#include <charconv>
#include <limits>

#include "engine/core/Log.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/GameData.hpp"
#include "game/data/StoredForms.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/services/AnalyticsSink.hpp"

namespace fr {

namespace ev = analytics::event;
namespace prop = analytics::prop;
namespace user = analytics::user;

namespace {

nlohmann::json ToJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, DateTime>)
                return v.ToIsoString();
            else
                return v;
        },
        value);
}

std::string_view OperationText(TLActivityOperation operation) {
    switch (operation) {
        case TLActivityOperation::preselect:
            return analytics::tlOperation::preselect;
        case TLActivityOperation::getReward:
            return analytics::tlOperation::getReward;
        case TLActivityOperation::lookADStart:
            return analytics::tlOperation::lookADStart;
        case TLActivityOperation::lookADCompleted:
            return analytics::tlOperation::lookADCompleted;
    }
    return {};
}

std::string_view RecoverTypeText(StaminaRecoverType type) {
    switch (type) {
        case StaminaRecoverType::time:
            return analytics::recoverType::time;
        case StaminaRecoverType::diamond:
            return analytics::recoverType::diamond;
        case StaminaRecoverType::ad:
            return analytics::recoverType::ad;
    }
    return {};
}

std::string Key(std::string_view key) {
    return std::string(key);
}

}  // namespace

FEventSDK::FEventSDK(AnalyticsSink& sink, const Clock& clock, GameData& profile, Log& log)
    : sink_(sink), clock_(clock), profile_(profile), log_(log) {}

// ---- Start-up ----

void FEventSDK::Init(const AnalyticsDeviceInfo& device) {
    LogUserInfo(user::unlockItemCount, profile_.UnlockItemCount);
    LogUserInfo(user::registerDaysDist, RegisterDaysDist());
    LogUserInfo(user::stageLevel, profile_.CurrentStageLevel);
    LogUserInfo(user::stageWinCount, profile_.CurrentMapWinCount);
    LogUserInfo(user::sensitivity, FloatText(profile_.Sensitivity));
    LogUserInfo(user::channel, analytics::super::ChannelName);
    // Counts list entries, repeats included: that is what the owned list holds.
    LogUserInfo(user::HaveSkinCount, std::to_string(profile_.HaveSkinList.size()));
    LogUserInfo(user::setID1, profile_.GetCurSetIDOfBikeRider());
    LogUserInfo(user::setID2, profile_.GetCurSetIDOfTurboMark());
    LogUserInfo(user::deviceName, device.deviceName);
    LogUserInfo(user::graphicsDeviceName, device.graphicsDeviceName);
    LogUserInfo(user::processorType, device.processorType);
    LogUserInfo(user::processorCount, device.processorCount);
    LogUserInfo(user::systemMemorySize, device.systemMemorySize);
    LogUserInfo(user::EGraphicLevel, device.graphicsLevel);
}

bool FEventSDK::LogRegisterIfNewUser() {
    if (profile_.NewUser != 1) return false;
    profile_.NewUser = 0;
    LogRegister();
    return true;
}

// ---- Generic events ----

void FEventSDK::LogEvent(std::string_view name) {
    Send(name, nlohmann::ordered_json::object());
}

void FEventSDK::LogEvent(std::string_view name, const AnalyticsProperties& properties) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, value] : properties) {
        if (key.empty()) {
            log_.Error("analytics: event \"" + std::string(name) +
                       "\" has a property without a name; it is left out");
            continue;
        }
        json[key] = ToJson(value);
    }
    Send(name, std::move(json));
}

void FEventSDK::LogEvent(std::string_view name, std::string_view key, int value) {
    LogEvent(name, AnalyticsProperties{{Key(key), value}});
}

void FEventSDK::LogEvent(std::string_view name, std::string_view key, bool value) {
    LogEvent(name, AnalyticsProperties{{Key(key), value}});
}

void FEventSDK::LogEvent(std::string_view name, std::string_view key, std::string_view value) {
    LogEvent(name, AnalyticsProperties{{Key(key), std::string(value)}});
}

void FEventSDK::LogEvent(std::string_view name, std::string_view key, const char* value) {
    LogEvent(name, key, std::string_view(value ? value : ""));
}

void FEventSDK::LogEvent(std::string_view name, std::string_view key, DateTime value) {
    LogEvent(name, AnalyticsProperties{{Key(key), value}});
}

void FEventSDK::LogClickEvent(std::string_view btnName) {
    LogEvent(ev::ClickEvent, prop::btnName, btnName);
}

// ---- Ads ----

void FEventSDK::LogADEvent(std::string_view adType) {
    SendAd(adType, analytics::adState::click, std::nullopt);
}

void FEventSDK::LogADEvent(std::string_view adType, std::string_view otherParam) {
    SendAd(adType, analytics::adState::click, otherParam);
}

void FEventSDK::LogADCompletedEvent(std::string_view adType) {
    SendAd(adType, analytics::adState::completed, std::nullopt);
}

void FEventSDK::LogADCompletedEvent(std::string_view adType, std::string_view otherParam) {
    SendAd(adType, analytics::adState::completed, otherParam);
}

void FEventSDK::LogADInterruptedEvent(std::string_view adType) {
    SendAd(adType, analytics::adState::interrupted, std::nullopt);
}

void FEventSDK::LogADInterruptedEvent(std::string_view adType, std::string_view otherParam) {
    SendAd(adType, analytics::adState::interrupted, otherParam);
}

void FEventSDK::LogADEvent(const std::string& adType, const std::string* otherParam) {
    SendAd(adType, analytics::adState::click,
           otherParam ? std::optional<std::string_view>(*otherParam) : std::nullopt);
}

void FEventSDK::LogADCompletedEvent(const std::string& adType, const std::string* otherParam) {
    SendAd(adType, analytics::adState::completed,
           otherParam ? std::optional<std::string_view>(*otherParam) : std::nullopt);
}

void FEventSDK::LogCompleteDoubleGoldAD(bool completed, bool diedInRace) {
    const std::string died = BoolText(diedInRace);
    if (completed)
        LogADCompletedEvent(analytics::adType::completeDoubleGold, died);
    else
        LogADEvent(analytics::adType::completeDoubleGold, died);
}

void FEventSDK::LogTLALookAD(bool completed, int activityDay) {
    const std::string day = std::to_string(activityDay);
    if (completed)
        LogADCompletedEvent(analytics::adType::TLALookAD, day);
    else
        LogADEvent(analytics::adType::TLALookAD, day);
}

void FEventSDK::LogFixedPageAD(bool completed, int activityId) {
    const std::string adType = analytics::adType::FixedPageAD(activityId);
    if (completed)
        LogADCompletedEvent(adType);
    else
        LogADEvent(adType);
}

void FEventSDK::LogShopSkinAD(bool completed, int itemId) {
    const std::string item = std::to_string(itemId);
    if (completed)
        LogADCompletedEvent(analytics::adType::shopSkin, item);
    else
        LogADEvent(analytics::adType::shopSkin, item);
}

void FEventSDK::LogTrySkinAD(bool completed, int itemId) {
    const std::string item = std::to_string(itemId);
    if (completed)
        LogADCompletedEvent(analytics::adType::trySkin, item);
    else
        LogADEvent(analytics::adType::trySkin, item);
}

// ---- User properties ----

void FEventSDK::LogUserInfo(std::string_view property, int value) {
    SetUser(property, value);
}

void FEventSDK::LogUserInfo(std::string_view property, bool value) {
    SetUser(property, value);
}

void FEventSDK::LogUserInfo(std::string_view property, std::string_view value) {
    SetUser(property, std::string(value));
}

void FEventSDK::LogUserInfo(std::string_view property, const char* value) {
    LogUserInfo(property, std::string_view(value ? value : ""));
}

void FEventSDK::LogUserInfo(std::string_view property, DateTime value) {
    SetUser(property, value.ToIsoString());
}

void FEventSDK::LogUserInfo(const AnalyticsProperties& properties) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : properties) {
        if (key.empty()) {
            log_.Error("analytics: a user property without a name is left out");
            continue;
        }
        json[key] = ToJson(value);
    }
    if (json.empty()) return;
    log_.Debug("log userinfo: " + json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    sink_.UserSet(json);
}

void FEventSDK::SetUser(std::string_view property, nlohmann::json value) {
    if (property.empty()) {
        log_.Error("analytics: a user property without a name is left out");
        return;
    }
    log_.Debug("log userinfo: " + std::string(property));
    nlohmann::json json = nlohmann::json::object();
    json[Key(property)] = std::move(value);
    sink_.UserSet(json);
}

void FEventSDK::UpdateStageUserInfo() {
    LogUserInfo(user::stageLevel, profile_.CurrentStageLevel);
    LogUserInfo(user::stageWinCount, profile_.CurrentMapWinCount);
}

void FEventSDK::UpdatePauseUserInfo() {
    LogUserInfo(user::curHaveGold, profile_.coins);
    LogUserInfo(user::curHaveDiamond, profile_.Diamond);
    LogUserInfo(user::accuLookADTimes, profile_.AccuLookADTimes);
    LogUserInfo(user::AccuLookADCompletedTimes, profile_.AccuLookADCompletedTimes);
    LogUserInfo(user::setID1, profile_.GetCurSetIDOfBikeRider());
    LogUserInfo(user::setID2, profile_.GetCurSetIDOfTurboMark());
}

void FEventSDK::UpdateSensitivityUserInfo() {
    LogUserInfo(user::sensitivity, FloatText(profile_.Sensitivity));
}

void FEventSDK::UpdateUnlockItemCountUserInfo() {
    LogUserInfo(user::unlockItemCount, profile_.UnlockItemCount);
}

// ---- Super properties and event time ----

int FEventSDK::RegisterDaysDist() const {
    // Registration is stamped on the local clock, so the distance is measured on it too; a partial
    // day (either way) does not count.
    const int64_t days = (clock_.Now().Ticks() - profile_.RegisterTime.Ticks()) / DateTime::TicksPerDay;
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    return static_cast<int>(days > kMax ? kMax : days < -kMax ? -kMax : days);
}

nlohmann::json FEventSDK::SuperProperties() const {
    nlohmann::json json = nlohmann::json::object();
    json[Key(analytics::super::registerDaysDist)] = RegisterDaysDist();
    json[Key(analytics::super::channel)] = analytics::super::ChannelName;
    return json;
}

DateTime FEventSDK::EventTime() const {
    return clock_.UtcNow().AddSeconds(kEventUtcOffsetHours * 3600.0);
}

void FEventSDK::Send(std::string_view name, nlohmann::ordered_json properties) {
    if (name.empty()) {
        log_.Error("analytics: an event without a name was dropped");
        return;
    }
    sink_.Track(std::string(name), EventTime(), properties, SuperProperties());
}

void FEventSDK::SendAd(std::string_view adType, std::string_view state,
                       std::optional<std::string_view> otherParam) {
    AnalyticsProperties properties{{Key(prop::adType), std::string(adType)},
                                   {Key(prop::adState), std::string(state)}};
    if (otherParam) properties.emplace_back(Key(prop::otherParam), std::string(*otherParam));
    LogEvent(ev::AdEvent, properties);
}

// ---- Named events ----

void FEventSDK::LogRegister() {
    LogEvent(ev::Register);
}

void FEventSDK::LogCurrencyIn(int amount, CurrencyInReason reason) {
    if (amount < 0) log_.Warning("analytics: currency_in with a negative amount " + std::to_string(amount));
    LogEvent(ev::CurrencyIn, {{Key(prop::currency_num), amount},
                              {Key(prop::currency_type), std::string(CurrencyTypeText(CurrencyOf(reason)))},
                              {Key(prop::currency_reason), std::string(CurrencyReasonText(reason))}});
}

void FEventSDK::LogCurrencyOut(int amount, CurrencyOutReason reason, int productId) {
    if (amount < 0) log_.Warning("analytics: currency_out with a negative amount " + std::to_string(amount));
    AnalyticsProperties properties{
        {Key(prop::currency_num), amount},
        {Key(prop::currency_type), std::string(CurrencyTypeText(CurrencyOf(reason)))},
        {Key(prop::currency_reason), std::string(CurrencyReasonText(reason))}};
    // Only shop purchases name what was bought.
    if (reason == CurrencyOutReason::ShopCoins || reason == CurrencyOutReason::ShopDiamonds)
        properties.emplace_back(Key(prop::product_id), productId);
    LogEvent(ev::CurrencyOut, properties);
}

void FEventSDK::LogSelectItem(int itemID) {
    LogEvent(ev::SelectItem, prop::itemID, itemID);
}

void FEventSDK::LogBuyItem(int itemID) {
    LogEvent(ev::BuyItem, prop::itemID, itemID);
}

void FEventSDK::LogUnlockSkinBtn(int itemID) {
    LogEvent(ev::UnlockSkinBtn, prop::itemID, itemID);
}

void FEventSDK::LogSetSkinTestOver() {
    LogEvent(ev::SetSkinTestOver);
}

void FEventSDK::LogSkinDiscountOpen() {
    LogEvent(ev::SkinDiscountOpen);
}

void FEventSDK::LogSkinDiscountGetGift() {
    LogEvent(ev::SkinDiscountGetGift);
}

void FEventSDK::LogSkinDiscountXjrToShop() {
    LogEvent(ev::SkinDiscountXjrToShop);
}

void FEventSDK::LogSkinDiscountXjcToShop() {
    LogEvent(ev::SkinDiscountXjcToShop);
}

void FEventSDK::LogTLActivityButtonClick(int curDay, TLActivityOperation operation, int rewardIndex) {
    LogEvent(ev::TLActivityButtonClick, {{Key(prop::curDay), curDay},
                                         {Key(prop::curOperation), std::string(OperationText(operation))},
                                         {Key(prop::curReward), "reward" + std::to_string(rewardIndex)}});
}

void FEventSDK::LogTLActivityPageSelect(bool isPlayerSelect) {
    LogEvent(ev::TLActivityPageSelect, prop::isPlayerSelect, isPlayerSelect);
}

void FEventSDK::LogFixedPageImpression(int activityId) {
    LogEvent(ev::FixedPageImpression(activityId));
}

void FEventSDK::LogFixedPageClose(int activityId) {
    LogEvent(ev::FixedPageClose(activityId));
}

void FEventSDK::LogStopShowingDay() {
    LogEvent(ev::StopShowingDay);
}

void FEventSDK::LogLuckyBoxNoTHX(int page) {
    LogEvent(ev::LuckyBoxNoTHX, prop::page, page);
}

void FEventSDK::LogGetQuestReward() {
    LogEvent(ev::GetQuestReward);
}

void FEventSDK::LogCompleteQuest() {
    LogEvent(ev::CompleteQuest);
}

void FEventSDK::LogCanOpenQuestRewardBox() {
    LogEvent(ev::CanOpenQuestRewardBox);
}

void FEventSDK::LogStaminaEvent(StaminaRecoverType recoverType, int recoverAmount) {
    LogEvent(ev::StaminaEvent, {{Key(prop::recoverType), std::string(RecoverTypeText(recoverType))},
                                {Key(prop::recoverAmount), recoverAmount}});
}

void FEventSDK::LogInsufficientStamina() {
    LogEvent(ev::InsufficientStamina);
}

void FEventSDK::LogCompleteGuild() {
    LogEvent(ev::CompleteGuild);
}

void FEventSDK::LogCompleteRewardLevel() {
    LogEvent(ev::CompleteRewardLevel);
}

void FEventSDK::LogRewardLvCoins(int coin) {
    LogEvent(ev::RewardLvCoins, prop::coin, coin);
}

void FEventSDK::LogMapCompletedInfo(const CompetitionRecord& record, int playerRank) {
    const auto text = [](int value) { return AnalyticsValue(std::to_string(value)); };
    // The record's counters travel as text, the progress and suits as integers.
    LogEvent(ev::MapCompletedInfo, {{Key(prop::isFinal), BoolText(!record.clickNoThank)},
                                    {Key(prop::rank), text(playerRank)},
                                    {Key(prop::deathTimes), text(record.DeathTimes)},
                                    {Key(prop::boxDeadTimes), text(record.boxDeadTimes)},
                                    {Key(prop::collisionDeadTimes), text(record.collisionDeadTimes)},
                                    {Key(prop::dropDeadTimes), text(record.dropDeadTimes)},
                                    {Key(prop::reviviedTimes), text(record.RevivedTimes)},
                                    {Key(prop::runPercent), text(record.runPercent)},
                                    {Key(prop::rotGold), text(record.RotGold)},
                                    {Key(prop::levelGold), text(record.LevelGold)},
                                    {Key(prop::killGold), text(record.KillGold)},
                                    {Key(prop::coinGold), text(record.coinGold)},
                                    {Key(prop::dashTimes), text(record.dashTimes)},
                                    {Key(prop::buffTimes), text(record.buffTimes)},
                                    {Key(prop::rotTimes), text(record.rotTimes)},
                                    {Key(prop::itemTimes), text(record.itemTimes)},
                                    {Key(prop::clickNoThank), BoolText(record.clickNoThank)},
                                    {Key(prop::killAmount), text(record.killAmount)},
                                    {Key(prop::stageLevel), profile_.CurrentStageLevel},
                                    {Key(prop::stageWinCount), profile_.CurrentMapWinCount},
                                    {Key(prop::openKeyPage), record.openKeyPage},
                                    {Key(prop::saveArrivalPhoto), record.saveArrivalPhoto},
                                    {Key(prop::rainbowJump), record.rainbowJump},
                                    {Key(prop::rainbowCoin), record.rainbowCoin},
                                    {Key(prop::rainbowDiamond), record.rainbowDiamond},
                                    {Key(prop::setID1), profile_.GetCurSetIDOfBikeRider()},
                                    {Key(prop::setID2), profile_.GetCurSetIDOfTurboMark()}});
}

void FEventSDK::LogPickUpKey() {
    LogEvent(ev::PickUpKey);
}

void FEventSDK::LogPickUpTreasureChest() {
    LogEvent(ev::PickUpTreasureChest);
}

void FEventSDK::LogDeathByRainbow() {
    LogEvent(ev::DeathByRainbow);
}

void FEventSDK::LogDeathByRainbowAI() {
    LogEvent(ev::DeathByRainbowAI);
}

void FEventSDK::LogExportOnePhoto() {
    LogEvent(ev::ExportOnePhoto);
}

void FEventSDK::LogExportAllPhoto() {
    LogEvent(ev::ExportAllPhoto);
}

void FEventSDK::LogAlbumUnlock(int level) {
    LogEvent(ev::AlbumUnlock, prop::level, level);
}

void FEventSDK::LogFps(std::string_view reportId, int num, int stage, int avgFps, int minFps) {
    LogEvent(ev::Fps, {{Key(prop::id), std::string(reportId)},
                       {Key(prop::num), num},
                       {Key(prop::stage), stage},
                       {Key(prop::avgFps), avgFps},
                       {Key(prop::minFps), minFps}});
}

std::string FEventSDK::FloatText(float value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace fr
