/*
 * Turns game calls into analytics events and user properties and passes them to the sink. An event
 * starts with Begin, which finds the JSON object kept for its name, is filled through Put, and
 * leaves through Send, which cuts leftover entries and adds the event time and super properties.
 * Because these objects are reused, one draft must be sent before another of the same name is
 * begun, and a sink that holds on to the data has to copy it. User properties take a separate
 * path, through SetUser or one combined UserSet, and carry no event time.
 */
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

// Used for the combined user property report; events convert their values in Put instead. The
// lambda states its return type because std::visit needs the same type from every alternative. A
// DateTime becomes ISO text, since JSON has no date type.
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

// A number outside the enum gives an empty view, so the event still goes out, with empty text for
// the operation.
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

// Makes an owned string from a name constant, for JSON keys and property lists that store their
// names.
std::string Key(std::string_view key) {
    return std::string(key);
}

// The entries of an event's properties in their order.
using Entries = nlohmann::ordered_json::object_t::Container;
// ordered_json keeps an object as a vector of name and value pairs. Reaching that vector lets Slot
// address entries by position and drop them from the end, which the JSON interface does not offer
// as directly. get_ref throws if the value is not an object, so drafts must be created as objects.
Entries& EntriesOf(nlohmann::ordered_json& properties) {
    return properties.get_ref<nlohmann::ordered_json::object_t&>();
}

}  // namespace

FEventSDK::FEventSDK(AnalyticsSink& sink, const Clock& clock, GameData& profile, Log& log)
    : sink_(sink), clock_(clock), profile_(profile), log_(log), superProperties_(nlohmann::json::object()) {
    // Remembers where the day count lives so that later events can update it without a key lookup.
    // The pointer survives adding the channel below, because json objects are maps whose nodes
    // stay in place. Assigning a whole new object to superProperties_ would leave it dangling.
    superDays_ = &superProperties_[Key(analytics::super::registerDaysDist)];
    superProperties_[Key(analytics::super::channel)] = analytics::super::ChannelName;
}

// ---- Start-up ----

void FEventSDK::Init(const AnalyticsDeviceInfo& device) {
    // Each call here makes its own UserSet at the sink. Values are read from the profile at this
    // moment, so the profile must be loaded first; later changes reach the service only through
    // the Update methods or another LogUserInfo.
    LogUserInfo(user::unlockItemCount, profile_.UnlockItemCount);
    LogUserInfo(user::registerDaysDist, RegisterDaysDist());
    LogUserInfo(user::stageLevel, profile_.CurrentStageLevel);
    LogUserInfo(user::stageWinCount, profile_.CurrentMapWinCount);
    // Sent as text, in the same form UpdateSensitivityUserInfo uses, so the property keeps one
    // type at the service.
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

// Returns true only for the call that reported the registration. The flag is cleared before the
// event is sent, so a second call with the same profile returns false and sends nothing.
bool FEventSDK::LogRegisterIfNewUser() {
    if (profile_.NewUser != 1) return false;
    profile_.NewUser = 0;
    LogRegister();
    return true;
}

// ---- Generic events ----

void FEventSDK::LogEvent(std::string_view name) {
    Draft draft = Begin(name);
    Send(draft);
}

// A name listed twice is sent once, at its first position with its last value. An entry without a
// name is logged and left out while the rest of the event is still sent.
void FEventSDK::LogEvent(std::string_view name, const AnalyticsProperties& properties) {
    Draft draft = Begin(name);
    for (const auto& [key, value] : properties) Put(draft, key, value);
    Send(draft);
}

void FEventSDK::LogEvent(std::string_view name, std::string_view key, int value) {
    Draft draft = Begin(name);
    Put(draft, key, value);
    Send(draft);
}

void FEventSDK::LogEvent(std::string_view name, std::string_view key, bool value) {
    Draft draft = Begin(name);
    Put(draft, key, value);
    Send(draft);
}

void FEventSDK::LogEvent(std::string_view name, std::string_view key, std::string_view value) {
    Draft draft = Begin(name);
    Put(draft, key, value);
    Send(draft);
}

// Needed for string literals: without this overload a char pointer would convert to bool in
// preference to string_view, and the text would be reported as true. A null pointer is sent as
// empty text.
void FEventSDK::LogEvent(std::string_view name, std::string_view key, const char* value) {
    LogEvent(name, key, std::string_view(value ? value : ""));
}

void FEventSDK::LogEvent(std::string_view name, std::string_view key, DateTime value) {
    Draft draft = Begin(name);
    // Wrapped so that the AnalyticsValue overload of Put is chosen, which writes the time as ISO
    // text.
    Put(draft, key, AnalyticsValue(value));
    Send(draft);
}

void FEventSDK::LogJsonEvent(std::string_view name, const nlohmann::json& properties) {
    Draft draft = Begin(name);
    if (properties.is_object()) {
        for (const auto& [key, value] : properties.items()) {
            if (value.is_boolean())
                Put(draft, key, value.get<bool>());
            else if (value.is_number_integer())
                Put(draft, key, value.get<int>());
            else if (value.is_string())
                Put(draft, key, std::string_view(value.get_ref<const std::string&>()));
            else
                Put(draft, key, std::string_view(value.dump()));
        }
    }
    Send(draft);
}

// ---- Filling an event ----

FEventSDK::Draft FEventSDK::Begin(std::string_view name) {
    auto it = drafts_.find(name);
    if (it == drafts_.end()) it = drafts_.emplace(std::string(name), nlohmann::ordered_json::object()).first;
    return Draft{&it->first, &it->second};
}

// Finds the place for a value and returns null when the name is empty, so callers must check.
// Example: a shop purchase leaves four entries in the currency_out object. A stamina purchase then
// reuses the first three, filled stops at 3, and Send removes the old product_id. Without that cut
// the stamina event would report a product from an earlier purchase.
nlohmann::ordered_json* FEventSDK::Slot(Draft& draft, std::string_view key) {
    if (key.empty()) {
        log_.Error("analytics: event \"" + *draft.name + "\" has a property without a name; it is left out");
        return nullptr;
    }
    Entries& object = EntriesOf(*draft.properties);
    // Only entries already written for this event count as duplicates. Names beyond filled are
    // leftovers and must not be matched here, or the order of the properties would follow the
    // previous event.
    for (size_t i = 0; i < draft.filled; ++i)
        if (object[i].first == key) return &object[i].second;
    // The same event usually lists the same names in the same order: the kept entry is reused.
    if (draft.filled < object.size() && object[draft.filled].first == key)
        return &object[draft.filled++].second;
    while (object.size() > draft.filled) object.pop_back();
    // From the first name that differs, the old tail is useless: names in these entries are
    // constant and cannot be rewritten, so the tail is dropped and a new entry added. Appending
    // may move the vector, so a slot pointer has to be used before the next Slot call.
    object.emplace_back(std::string(key), nullptr);
    ++draft.filled;
    return &object.back().second;
}

void FEventSDK::Put(Draft& draft, std::string_view key, int value) {
    if (nlohmann::ordered_json* slot = Slot(draft, key)) *slot = value;
}

void FEventSDK::Put(Draft& draft, std::string_view key, bool value) {
    if (nlohmann::ordered_json* slot = Slot(draft, key)) *slot = value;
}

void FEventSDK::Put(Draft& draft, std::string_view key, std::string_view value) {
    nlohmann::ordered_json* slot = Slot(draft, key);
    if (!slot) return;
    // Assigning into the existing string can reuse its memory when the same event repeats. A new
    // entry starts as null, so it takes the other branch.
    if (slot->is_string())
        slot->get_ref<std::string&>().assign(value);
    else
        *slot = std::string(value);
}

// Sends each alternative to the overload for its type, so a bool stays a JSON boolean and does not
// turn into a number. The explicit string_view prevents a std::string from selecting this overload
// again.
void FEventSDK::Put(Draft& draft, std::string_view key, const AnalyticsValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, DateTime>)
                Put(draft, key, std::string_view(v.ToIsoString()));
            else if constexpr (std::is_same_v<T, std::string>)
                Put(draft, key, std::string_view(v));
            else
                Put(draft, key, v);
        },
        value);
}

// Writes a number as JSON text, so 12 is sent as "12".
void FEventSDK::PutText(Draft& draft, std::string_view key, int value) {
    // The longest 32-bit value, -2147483648, takes 11 characters. to_chars adds no terminator, so
    // the length comes from the end pointer.
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    Put(draft, key, std::string_view(text, static_cast<size_t>(end - text)));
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

// The pointer form tells a missing parameter from an empty one: null leaves the property out,
// while an empty string is sent as empty text.
void FEventSDK::LogADEvent(const std::string& adType, const std::string* otherParam) {
    SendAd(adType, analytics::adState::click,
           otherParam ? std::optional<std::string_view>(*otherParam) : std::nullopt);
}

void FEventSDK::LogADCompletedEvent(const std::string& adType, const std::string* otherParam) {
    SendAd(adType, analytics::adState::completed,
           otherParam ? std::optional<std::string_view>(*otherParam) : std::nullopt);
}

// In this and the following ad helpers, a false `completed` reports a click, not an interruption.
// Interrupted ads have their own methods.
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

// The activity id goes into the ad type itself, so no extra parameter is sent.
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

// Keeps literals away from the bool overload, as in LogEvent; null becomes empty text.
void FEventSDK::LogUserInfo(std::string_view property, const char* value) {
    LogUserInfo(property, std::string_view(value ? value : ""));
}

void FEventSDK::LogUserInfo(std::string_view property, DateTime value) {
    SetUser(property, value.ToIsoString());
}

// Sends all the properties in one UserSet, unlike the single-value overloads, which make one call
// each. If no named property remains, nothing is sent.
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
    // The replace handler matters because dump throws on invalid UTF-8 by default, and writing a
    // debug line should not stop the report. Only the logged text is altered; the sink receives
    // the original values.
    log_.Debug("log userinfo: " + json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    sink_.UserSet(json);
}

// The single-value LogUserInfo overloads end here, with the value already in JSON form.
void FEventSDK::SetUser(std::string_view property, nlohmann::json value) {
    if (property.empty()) {
        log_.Error("analytics: a user property without a name is left out");
        return;
    }
    // The member buffer is reused so that its memory can serve the next line as well.
    debugLine_.assign("log userinfo: ").append(property);
    log_.Debug(debugLine_);
    // One kept object per property: setting it again only replaces the value.
    auto it = userDrafts_.find(property);
    if (it == userDrafts_.end()) {
        nlohmann::json json = nlohmann::json::object();
        json[Key(property)] = nullptr;
        it = userDrafts_.emplace(std::string(property), std::move(json)).first;
    }
    // The kept object has exactly one member, so begin() is that property. Adding a second key to
    // it would break this.
    it->second.begin().value() = std::move(value);
    sink_.UserSet(it->second);
}

// Repeats two properties that Init also sends, so the service follows the profile after a stage
// change. Call it once the profile holds the new values.
void FEventSDK::UpdateStageUserInfo() {
    LogUserInfo(user::stageLevel, profile_.CurrentStageLevel);
    LogUserInfo(user::stageWinCount, profile_.CurrentMapWinCount);
}

// Makes six separate UserSet calls with the balances, ad counts and suit ids as the profile holds
// them now.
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
    // Limited before the cast so that an extreme clock or registration time cannot exceed the
    // range of int.
    return static_cast<int>(days > kMax ? kMax : days < -kMax ? -kMax : days);
}

// Builds a fresh copy for callers, with the same two entries the constructor puts into
// superProperties_. A new super property has to be added in both places.
nlohmann::json FEventSDK::SuperProperties() const {
    nlohmann::json json = nlohmann::json::object();
    json[Key(analytics::super::registerDaysDist)] = RegisterDaysDist();
    json[Key(analytics::super::channel)] = analytics::super::ChannelName;
    return json;
}

// Starts from UTC and adds a fixed offset, so event times do not depend on the device's time zone.
// The registration distance, by contrast, uses local time.
DateTime FEventSDK::EventTime() const {
    return clock_.UtcNow().AddSeconds(kEventUtcOffsetHours * 3600.0);
}

// Refreshes the day count for every event, so a session running past a day boundary reports the
// new count. The rest of the object is reused unchanged.
const nlohmann::json& FEventSDK::CurrentSuperProperties() {
    *superDays_ = RegisterDaysDist();
    return superProperties_;
}

void FEventSDK::Send(Draft& draft) {
    Entries& object = EntriesOf(*draft.properties);
    while (object.size() > draft.filled) object.pop_back();
    // The name is checked only here, so filling a nameless draft does no harm; it is logged and
    // does not reach the sink.
    if (draft.name->empty()) {
        log_.Error("analytics: an event without a name was dropped");
        return;
    }
    sink_.Track(*draft.name, EventTime(), *draft.properties, CurrentSuperProperties());
}

// Common end of the ad methods. An absent otherParam adds no property at all, and a value left by
// an earlier ad event is cut off in Send.
void FEventSDK::SendAd(std::string_view adType, std::string_view state,
                       std::optional<std::string_view> otherParam) {
    Draft draft = Begin(ev::AdEvent);
    Put(draft, prop::adType, adType);
    Put(draft, prop::adState, state);
    if (otherParam) Put(draft, prop::otherParam, *otherParam);
    Send(draft);
}

// ---- Named events ----

void FEventSDK::LogRegister() {
    LogEvent(ev::Register);
}

// A negative amount is logged as a warning but still sent unchanged. The currency follows from the
// reason: 50 with QuestDiamonds is reported as 50 of "diamond".
void FEventSDK::LogCurrencyIn(int amount, CurrencyInReason reason) {
    if (amount < 0) log_.Warning("analytics: currency_in with a negative amount " + std::to_string(amount));
    Draft draft = Begin(ev::CurrencyIn);
    Put(draft, prop::currency_num, amount);
    Put(draft, prop::currency_type, CurrencyTypeText(CurrencyOf(reason)));
    Put(draft, prop::currency_reason, CurrencyReasonText(reason));
    Send(draft);
}

// Spending is passed as a positive amount, since the event name already gives the direction. For
// StaminaDiamonds the product id is ignored.
void FEventSDK::LogCurrencyOut(int amount, CurrencyOutReason reason, int productId) {
    if (amount < 0) log_.Warning("analytics: currency_out with a negative amount " + std::to_string(amount));
    Draft draft = Begin(ev::CurrencyOut);
    Put(draft, prop::currency_num, amount);
    Put(draft, prop::currency_type, CurrencyTypeText(CurrencyOf(reason)));
    Put(draft, prop::currency_reason, CurrencyReasonText(reason));
    // Only shop purchases name what was bought.
    if (reason == CurrencyOutReason::ShopCoins || reason == CurrencyOutReason::ShopDiamonds)
        Put(draft, prop::product_id, productId);
    Send(draft);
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

// The texts are copied into owned strings because the property list stores its values. The index
// is appended directly, so 2 gives "reward2".
void FEventSDK::LogTLActivityButtonClick(int curDay, TLActivityOperation operation, int rewardIndex) {
    LogEvent(ev::TLActivityButtonClick, {{Key(prop::curDay), curDay},
                                         {Key(prop::curOperation), std::string(OperationText(operation))},
                                         {Key(prop::curReward), "reward" + std::to_string(rewardIndex)}});
}

void FEventSDK::LogTLActivityPageSelect(bool isPlayerSelect) {
    LogEvent(ev::TLActivityPageSelect, prop::isPlayerSelect, isPlayerSelect);
}

// The event name depends on the id, so each activity gets its own kept object in drafts_.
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

// The recover type travels as text and the amount as an integer, both in one event.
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

// The Put order is the order in which the sink receives the properties. Stage, win count and suit
// ids come from the profile at the moment of the call, not from the record, so it matters whether
// the caller has already advanced the stage.
void FEventSDK::LogMapCompletedInfo(const CompetitionRecord& record, int playerRank) {
    // The record's counters travel as text, the progress and suits as integers.
    Draft d = Begin(ev::MapCompletedInfo);
    // The exact opposite of clickNoThank below: when that is true, isFinal is reported as false.
    // The explicit string_view selects the text overload of Put.
    Put(d, prop::isFinal, std::string_view(BoolText(!record.clickNoThank)));
    PutText(d, prop::rank, playerRank);
    PutText(d, prop::deathTimes, record.DeathTimes);
    PutText(d, prop::boxDeadTimes, record.boxDeadTimes);
    PutText(d, prop::collisionDeadTimes, record.collisionDeadTimes);
    PutText(d, prop::dropDeadTimes, record.dropDeadTimes);
    PutText(d, prop::reviviedTimes, record.RevivedTimes);
    PutText(d, prop::runPercent, record.runPercent);
    PutText(d, prop::rotGold, record.RotGold);
    PutText(d, prop::levelGold, record.LevelGold);
    PutText(d, prop::killGold, record.KillGold);
    PutText(d, prop::coinGold, record.coinGold);
    PutText(d, prop::dashTimes, record.dashTimes);
    PutText(d, prop::buffTimes, record.buffTimes);
    PutText(d, prop::rotTimes, record.rotTimes);
    PutText(d, prop::itemTimes, record.itemTimes);
    Put(d, prop::clickNoThank, std::string_view(BoolText(record.clickNoThank)));
    PutText(d, prop::killAmount, record.killAmount);
    Put(d, prop::stageLevel, profile_.CurrentStageLevel);
    Put(d, prop::stageWinCount, profile_.CurrentMapWinCount);
    Put(d, prop::openKeyPage, record.openKeyPage);
    Put(d, prop::saveArrivalPhoto, record.saveArrivalPhoto);
    Put(d, prop::rainbowJump, record.rainbowJump);
    Put(d, prop::rainbowCoin, record.rainbowCoin);
    Put(d, prop::rainbowDiamond, record.rainbowDiamond);
    Put(d, prop::setID1, profile_.GetCurSetIDOfBikeRider());
    Put(d, prop::setID2, profile_.GetCurSetIDOfTurboMark());
    Send(d);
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

// The frame rates are taken as given, with no averaging here. The five names come in a fixed
// order, so from the second report on Slot reuses the existing entries.
void FEventSDK::LogFps(std::string_view reportId, int num, int stage, int avgFps, int minFps) {
    Draft draft = Begin(ev::Fps);
    Put(draft, prop::id, reportId);
    Put(draft, prop::num, num);
    Put(draft, prop::stage, stage);
    Put(draft, prop::avgFps, avgFps);
    Put(draft, prop::minFps, minFps);
    Send(draft);
}

// Gives the shortest text that reads back as the same float, with a point as the decimal sign in
// every locale: 0.1f becomes "0.1" and 1.0f becomes "1". If the conversion fails, the result is
// "0".
std::string FEventSDK::FloatText(float value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace fr
