/*
 * Checks what the game's analytics facade turns each call into by the time it reaches a sink. The
 * facade stamps events with the time at UTC + 8 h, adds the days since registration and the
 * channel as super properties, and reads player values from the profile. Most tests send to an
 * in-memory sink and look events up by name, or user properties by key, as these are recorded
 * apart from each other. A test that sends one event name repeatedly has to clear the sink or
 * fetch the whole list. The final test sends reports through the file sink and parses the result.
 */
#include "game/services/FEventSDK.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/services/JsonlAnalyticsSink.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class FEventSDKTest : public testing::Test {
  protected:
    FEventSDKTest() : prefs(&log), profile(prefs, clock, log, events, fs::path(), "en_US") {
        log.SetCapture(true);
        log.SetEchoLevel(LogLevel::Error);
        // At offset zero the clock's 10:00 is reported as 18:00. Registration falls on the same
        // day, so the day count is 0 unless a test changes it.
        clock.SetNow(DateTime::FromCivil(2024, 5, 6, 10, 0, 0), 0);
        profile.RegisterTime = DateTime::FromCivil(2024, 5, 6);
    }

    // Expects exactly one event of that name. A missing one is a non-fatal failure that returns a
    // shared empty event, so the caller can go on without a null check. The reference normally
    // points into the sink, so don't keep it across a Clear.
    const CapturedEvent& Only(const std::string& name) const {
        EXPECT_EQ(sink.Count(name), 1u) << name;
        static const CapturedEvent none{};
        const CapturedEvent* found = sink.Last(name);
        return found ? *found : none;
    }

    // Flattens the user records into one list of names in sending order. Repeats are kept, so
    // comparing the list also catches an extra or duplicated update.
    std::vector<std::string> UserNames() const {
        std::vector<std::string> names;
        for (const auto& record : sink.userRecords())
            for (const auto& [key, value] : record.properties.items()) names.push_back(key);
        return names;
    }

    // Members are built from top to bottom whatever the constructor's list says. The store needs
    // the log, the profile needs the store, clock, log and events, and the facade needs the sink,
    // clock and profile, so each has to stay below what it is given.
    Log log;
    Clock clock;
    MemoryPrefsStore prefs;
    EventManager events;
    GameData profile;
    CapturingAnalyticsSink sink;
    FEventSDK sdk{sink, clock, profile, log};
};

// SetNow takes local time and its offset from UTC in minutes. The stamp is local time minus the
// offset plus eight hours, so 20:15 at offset 0 becomes 04:15 on the next day, which here is also
// the next year.
TEST_F(FEventSDKTest, EventTimeIsUtcPlusEightHoursWhateverTheLocalZone) {
    // Local 03:30 at UTC+2 is 01:30 UTC, reported as 09:30.
    clock.SetNow(DateTime::FromCivil(2024, 5, 6, 3, 30, 0), 120);
    sdk.LogEvent("a");
    // 20:15 UTC is reported on the next day.
    clock.SetNow(DateTime::FromCivil(2024, 12, 31, 20, 15, 0), 0);
    sdk.LogEvent("b");
    EXPECT_EQ(Only("a").time, DateTime::FromCivil(2024, 5, 6, 9, 30, 0));
    EXPECT_EQ(Only("b").time, DateTime::FromCivil(2025, 1, 1, 4, 15, 0));
}

TEST_F(FEventSDKTest, EveryEventCarriesWholeRegisterDaysAndTheChannel) {
    struct Case {
        DateTime registered;
        DateTime now;
        int days;
    };
    // Days are full 24-hour spans rather than changes of date. From 22:00 to 01:00 is three hours
    // and counts 0, though the date has moved on. May 6 to noon on June 5 is 30.5 days and counts
    // 30.
    const Case cases[] = {
        {DateTime::FromCivil(2024, 5, 6), DateTime::FromCivil(2024, 5, 6, 0, 0, 0), 0},
        {DateTime::FromCivil(2024, 5, 6), DateTime::FromCivil(2024, 5, 6, 23, 59, 59), 0},
        {DateTime::FromCivil(2024, 5, 6), DateTime::FromCivil(2024, 5, 7, 0, 0, 0), 1},
        {DateTime::FromCivil(2024, 5, 6), DateTime::FromCivil(2024, 6, 5, 12, 0, 0), 30},
        // A registration stamped during the day needs a full day to count one.
        {DateTime::FromCivil(2024, 5, 6, 22, 0, 0), DateTime::FromCivil(2024, 5, 7, 1, 0, 0), 0},
        {DateTime::FromCivil(2024, 5, 6, 22, 0, 0), DateTime::FromCivil(2024, 5, 7, 22, 0, 0), 1},
        {DateTime::FromCivil(2024, 2, 28), DateTime::FromCivil(2024, 3, 1), 2},  // leap day
    };
    for (const Case& c : cases) {
        // Only insists on a single clickEvent, so the one from the previous case has to go first.
        sink.Clear();
        profile.RegisterTime = c.registered;
        // Days are counted on the local clock, where the registration was stamped.
        clock.SetNow(c.now, 480);
        sdk.LogClickEvent("start");
        const json& super = Only("clickEvent").superProperties;
        // The whole object is compared, so an additional super property fails this as surely as a
        // wrong day count.
        EXPECT_EQ(super, json({{"registerDaysDist", c.days}, {"channel", "Harrowfen"}}))
            << c.registered.ToIsoString() << " -> " << c.now.ToIsoString();
    }
}

TEST_F(FEventSDKTest, PropertiesKeepTheirTypesAndMomentsTravelAsIsoText) {
    const DateTime moment = DateTime::FromCivil(2024, 1, 2, 3, 4, 5);
    sdk.LogEvent("map", {{"i", 7}, {"b", true}, {"s", std::string("x")}, {"t", moment}});
    sdk.LogEvent("int", "k", -3);
    sdk.LogEvent("bool", "k", false);
    // In C++ a pointer converts to bool by a standard conversion, which overload resolution
    // prefers to the user-defined one to std::string. Without an overload that fits a literal
    // better, the value would be sent as true.
    sdk.LogEvent("literal", "k", "text");  // a literal must stay text, not turn into a boolean
    sdk.LogEvent("view", "k", std::string_view("view"));
    sdk.LogEvent("time", "k", moment);
    sdk.LogEvent("empty");
    sdk.LogEvent("emptyMap", AnalyticsProperties{});

    EXPECT_EQ(Only("map").properties,
              json({{"i", 7}, {"b", true}, {"s", "x"}, {"t", "2024-01-02 03:04:05"}}));
    EXPECT_EQ(Only("int").properties, json({{"k", -3}}));
    EXPECT_EQ(Only("bool").properties, json({{"k", false}}));
    EXPECT_EQ(Only("literal").properties, json({{"k", "text"}}));
    EXPECT_EQ(Only("view").properties, json({{"k", "view"}}));
    EXPECT_EQ(Only("time").properties, json({{"k", "2024-01-02 03:04:05"}}));
    // Both ways of sending no properties must give an empty object, not a JSON null.
    for (const char* name : {"empty", "emptyMap"}) {
        EXPECT_TRUE(Only(name).properties.is_object()) << name;
        EXPECT_TRUE(Only(name).properties.empty()) << name;
    }
}

// The same event sent again with other names, another order or other kinds of value carries only
// what it was given this time.
TEST_F(FEventSDKTest, AnEventSentAgainCarriesOnlyItsOwnProperties) {
    const std::string longText(40, 'y');
    // Each case changes something that could leak from the one before: the kind of a value, the
    // order of names, or how many there are. The third sends b before a, and the fourth drops a
    // altogether.
    const std::pair<AnalyticsProperties, std::vector<std::string>> cases[] = {
        {{{"a", 1}, {"b", std::string("x")}, {"c", true}}, {"a", "b", "c"}},
        {{{"a", std::string("now text")}, {"b", 2}}, {"a", "b"}},
        {{{"b", longText}, {"a", false}}, {"b", "a"}},
        {{{"b", std::string("short")}}, {"b"}},
        {{{"a", 1}, {"b", 2}, {"a", 3}}, {"a", "b"}},  // a name given twice keeps its first place
        {{}, {}},
        {{{"c", std::string("")}, {"a", 5}, {"b", 6}}, {"c", "a", "b"}},
    };
    for (const auto& [properties, order] : cases) sdk.LogEvent("same", properties);
    // Plain json ignores the order of keys, so the order is checked separately below. For the name
    // given twice the last value wins: a is 1, then 3, and ends as 3.
    const json expected[] = {
        {{"a", 1}, {"b", "x"}, {"c", true}},
        {{"a", "now text"}, {"b", 2}},
        {{"b", longText}, {"a", false}},
        {{"b", "short"}},
        {{"a", 3}, {"b", 2}},
        json::object(),
        {{"c", ""}, {"a", 5}, {"b", 6}},
    };
    const auto all = sink.All("same");
    // The loop indexes expected and cases by position, so a wrong count has to stop the test here.
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->properties, expected[i]) << i;
        EXPECT_EQ(all[i]->propertyOrder, cases[i].second) << i;
    }
}

TEST_F(FEventSDKTest, PlainJsonPropertiesKeepTheirKindOrTravelAsTheirText) {
    // Text, integers and booleans keep their kind. A fraction, a null and a nested object are sent
    // as their JSON text, so 0.5 becomes "0.5". The property with an empty name is dropped and
    // logged.
    sdk.LogJsonEvent(
        "race",
        json{{"s", "x"}, {"i", -5}, {"b", true}, {"f", 0.5}, {"n", nullptr}, {"o", {{"a", 1}}}, {"", 1}});
    sdk.LogJsonEvent("race", json{{"i", "now text"}});
    // An array has no named properties, but the event itself is still sent, with an empty object.
    sdk.LogJsonEvent("race", json::array({1}));
    const auto all = sink.All("race");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->properties,
              json({{"b", true}, {"f", "0.5"}, {"i", -5}, {"n", "null"}, {"o", R"({"a":1})"}, {"s", "x"}}));
    // Plain json holds its keys sorted, so the properties go out alphabetically and not as written
    // above.
    EXPECT_EQ(all[0]->propertyOrder, (std::vector<std::string>{"b", "f", "i", "n", "o", "s"}));
    EXPECT_EQ(all[1]->properties, json({{"i", "now text"}}));
    EXPECT_TRUE(all[2]->properties.empty());
    EXPECT_TRUE(log.Contains("without a name"));
}

TEST_F(FEventSDKTest, NamelessEventsAndPropertiesAreReportedNotSent) {
    // An empty event name drops the whole event, while an empty property name costs just that
    // property. One event is therefore left out of two calls.
    sdk.LogEvent("");
    sdk.LogEvent("partial", {{"", 1}, {"kept", 2}});
    EXPECT_EQ(sink.events().size(), 1u);
    EXPECT_EQ(Only("partial").properties, json({{"kept", 2}}));
    EXPECT_TRUE(log.Contains("without a name"));
}

TEST_F(FEventSDKTest, ClickAndAdEventShapes) {
    sdk.LogClickEvent(analytics::button::mainSignBtn);
    EXPECT_EQ(Only("clickEvent").properties, json({{"btnName", "mainSignBtn"}}));

    sdk.LogADEvent(analytics::adType::revive);
    sdk.LogADCompletedEvent(analytics::adType::revive);
    sdk.LogADInterruptedEvent(analytics::adType::revive);
    sdk.LogADEvent(analytics::adType::trySkin, "12");
    sdk.LogADCompletedEvent(analytics::adType::trySkin, "12");
    sdk.LogADInterruptedEvent(analytics::adType::trySkin, "12");
    // The ad facade reaches the same reports through its interface.
    AdAnalytics& ads = sdk;
    const std::string param = "3";
    // The interface passes the parameter by pointer. Null leaves otherParam out altogether rather
    // than sending it empty, as the last expected entry shows.
    ads.LogADEvent("TLALookAD", &param);
    ads.LogADCompletedEvent("key", nullptr);

    const auto all = sink.All("adEvent");
    // Eight calls went out under one event name, so they are fetched as a list and matched by
    // position.
    ASSERT_EQ(all.size(), 8u);
    const json expected[] = {
        {{"adType", "revive"}, {"adState", "click"}},
        {{"adType", "revive"}, {"adState", "completed"}},
        {{"adType", "revive"}, {"adState", "interrupted"}},
        {{"adType", "trySkin"}, {"adState", "click"}, {"otherParam", "12"}},
        {{"adType", "trySkin"}, {"adState", "completed"}, {"otherParam", "12"}},
        {{"adType", "trySkin"}, {"adState", "interrupted"}, {"otherParam", "12"}},
        {{"adType", "TLALookAD"}, {"adState", "click"}, {"otherParam", "3"}},
        {{"adType", "key"}, {"adState", "completed"}},
    };
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->properties, expected[i]) << i;
}

TEST_F(FEventSDKTest, TypedAdReportsFillTheirOtherParam) {
    // The first flag picks the state: false is a click and true is a completed ad. The second
    // argument becomes otherParam as text, with booleans written "True" and "False".
    sdk.LogCompleteDoubleGoldAD(false, true);
    sdk.LogCompleteDoubleGoldAD(true, false);
    sdk.LogTLALookAD(false, 2);
    // This report puts the page number into the ad type itself, giving fixedPageAD1003, and sends
    // no otherParam.
    sdk.LogFixedPageAD(true, 1003);
    sdk.LogShopSkinAD(false, 15);
    sdk.LogTrySkinAD(true, 16);
    const auto all = sink.All("adEvent");
    ASSERT_EQ(all.size(), 6u);
    const json expected[] = {
        {{"adType", "completeDoubleGold"}, {"adState", "click"}, {"otherParam", "True"}},
        {{"adType", "completeDoubleGold"}, {"adState", "completed"}, {"otherParam", "False"}},
        {{"adType", "TLALookAD"}, {"adState", "click"}, {"otherParam", "2"}},
        {{"adType", "fixedPageAD1003"}, {"adState", "completed"}},
        {{"adType", "shopSkin"}, {"adState", "click"}, {"otherParam", "15"}},
        {{"adType", "trySkin"}, {"adState", "completed"}, {"otherParam", "16"}},
    };
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->properties, expected[i]) << i;
}

TEST_F(FEventSDKTest, UserInfoSetsEachTypeAndWritesTheDebugLine) {
    sdk.LogUserInfo("i", 4);
    sdk.LogUserInfo("b", true);
    sdk.LogUserInfo("s", "text");
    sdk.LogUserInfo("t", DateTime::FromCivil(2024, 5, 6, 7, 8, 9));
    sdk.LogUserInfo(AnalyticsProperties{{"m1", 1}, {"m2", std::string("two")}});

    EXPECT_EQ(sink.UserProperty("i"), 4);
    EXPECT_EQ(sink.UserProperty("b"), true);
    EXPECT_EQ(sink.UserProperty("s"), "text");
    EXPECT_EQ(sink.UserProperty("t"), "2024-05-06 07:08:09");
    EXPECT_EQ(sink.UserProperty("m1"), 1);
    EXPECT_EQ(sink.UserProperty("m2"), "two");
    // Every form of LogUserInfo has to arrive as a plain set, which overwrites, and not as a
    // set-once or an add.
    for (const auto& record : sink.userRecords()) EXPECT_EQ(record.op, UserPropertyOp::Set);
    // A single property logs just its name, while a map logs its whole content as JSON.
    for (const char* line : {"log userinfo: i", "log userinfo: b", "log userinfo: s", "log userinfo: t",
                             "log userinfo: {\"m1\":1,\"m2\":\"two\"}"})
        EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(FEventSDKTest, InitSetsTheStartUpUserPropertiesInOrder) {
    profile.UnlockItemCount = 3;
    profile.CurrentStageLevel = 4;
    profile.CurrentMapWinCount = 2;
    profile.Sensitivity = 0.3f;
    // The count is the length of the list, repeats included: six entries here, although 200 occurs
    // twice. It is sent as the text "6".
    profile.HaveSkinList = {2, 11, 200, 300, 400, 200};  // repeats count as entries
    // May 6 to 08:00 on May 9 is three days and eight hours, so registerDaysDist is 3.
    clock.SetNow(DateTime::FromCivil(2024, 5, 9, 8, 0, 0), 0);
    // The values are matched by position to the last six user properties, from deviceName to
    // EGraphicLevel, so reordering the fields of this struct would mix them up.
    sdk.Init({"Pixel", "Adreno 640", "ARM64", 8, 5632, "HIGH"});

    EXPECT_EQ(UserNames(),
              (std::vector<std::string>{"unlockItemCount", "registerDaysDist", "stageLevel", "stageWinCount",
                                        "sensitivity", "channel", "HaveSkinCount", "setID1", "setID2",
                                        "deviceName", "graphicsDeviceName", "processorType", "processorCount",
                                        "systemMemorySize", "EGraphicLevel"}));
    // The kind of each value matters as much as its content, because a JSON 6 and the text "6"
    // compare unequal. Sensitivity and the skin count are text, and the stage numbers are
    // integers.
    const std::pair<const char*, json> expected[] = {
        {"unlockItemCount", 3},
        {"registerDaysDist", 3},
        {"stageLevel", 4},
        {"stageWinCount", 2},
        {"sensitivity", "0.3"},
        {"channel", "Harrowfen"},
        {"HaveSkinCount", "6"},
        {"setID1", 0},
        {"setID2", 0},
        {"deviceName", "Pixel"},
        {"graphicsDeviceName", "Adreno 640"},
        {"processorType", "ARM64"},
        {"processorCount", 8},
        {"systemMemorySize", 5632},
        {"EGraphicLevel", "HIGH"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(sink.UserProperty(name), value) << name;
    // Init sets user properties and nothing else. Registration is a separate call.
    EXPECT_TRUE(sink.events().empty());
}

TEST_F(FEventSDKTest, ANewPlayerRegistersOnceAcrossStarts) {
    profile.NewUser = 1;
    // Two facades over one profile act as two starts of the game. The first finds NewUser at 1,
    // reports and sets it to 0, so the second stays silent. The flag lives in the profile, which
    // is why a fresh facade still knows.
    for (int start = 0; start < 2; ++start) {
        FEventSDK fresh(sink, clock, profile, log);
        fresh.Init({});
        fresh.LogRegisterIfNewUser();
    }
    EXPECT_EQ(profile.NewUser, 0);
    EXPECT_TRUE(Only("register").properties.empty());
}

TEST_F(FEventSDKTest, LaterUserPropertyUpdatesReadTheProfile) {
    // Changing these fields sends nothing by itself. Values reach the sink when an update call
    // reads the profile.
    profile.coins = 120;
    profile.Diamond = 9;
    profile.AccuLookADTimes = 5;
    profile.AccuLookADCompletedTimes = 4;
    profile.CurrentStageLevel = 6;
    profile.CurrentMapWinCount = 1;
    profile.Sensitivity = 1.0f;
    profile.UnlockItemCount = 7;
    sdk.UpdatePauseUserInfo();
    sdk.UpdateStageUserInfo();
    sdk.UpdateSensitivityUserInfo();
    sdk.UpdateUnlockItemCountUserInfo();
    // Names are matched exactly, case included: accuLookADTimes starts with a small letter and
    // AccuLookADCompletedTimes with a capital. The order across the four calls is checked as well.
    EXPECT_EQ(UserNames(),
              (std::vector<std::string>{"curHaveGold", "curHaveDiamond", "accuLookADTimes",
                                        "AccuLookADCompletedTimes", "setID1", "setID2", "stageLevel",
                                        "stageWinCount", "sensitivity", "unlockItemCount"}));
    EXPECT_EQ(sink.UserProperty("curHaveGold"), 120);
    EXPECT_EQ(sink.UserProperty("curHaveDiamond"), 9);
    EXPECT_EQ(sink.UserProperty("accuLookADTimes"), 5);
    EXPECT_EQ(sink.UserProperty("AccuLookADCompletedTimes"), 4);
    EXPECT_EQ(sink.UserProperty("stageLevel"), 6);
    EXPECT_EQ(sink.UserProperty("stageWinCount"), 1);
    // Sensitivity travels as text, and a whole number loses its decimal point, so 1.0f becomes
    // "1".
    EXPECT_EQ(sink.UserProperty("sensitivity"), "1");
    EXPECT_EQ(sink.UserProperty("unlockItemCount"), 7);
}

TEST_F(FEventSDKTest, CurrencyEventsCarryTheReasonTextAndItsCurrency) {
    struct In {
        CurrencyInReason reason;
        const char* type;
        const char* text;
    };
    // The reason alone decides both the currency and the text, and the caller adds just the
    // amount. A new reason needs its own pairing, and a wrong currency for an existing one fails
    // here.
    const In ins[] = {
        {CurrencyInReason::SettlementCoins, "coins", "结算金币收入"},
        {CurrencyInReason::SettlementDiamonds, "diamond", "结算钻石收入"},
        {CurrencyInReason::ShopAdCoins, "coins", "商城金币收入"},
        {CurrencyInReason::ShopAdDiamonds, "diamond", "商城钻石收入"},
        {CurrencyInReason::KeyChestCoins, "coins", "钥匙宝箱金币收入"},
        {CurrencyInReason::KeyChestDiamonds, "diamond", "钥匙宝箱钻石收入"},
        {CurrencyInReason::QuestDiamonds, "diamond", "任务钻石收入"},
        {CurrencyInReason::SignInDiamonds, "diamond", "签到钻石收入"},
        {CurrencyInReason::SkinDiscountDiamonds, "diamond", "打折皮肤钻石收入"},
        {CurrencyInReason::TrackChestCoins, "coins", "赛道宝箱金币收入"},
        {CurrencyInReason::TrackChestDiamonds, "diamond", "赛道宝箱钻石收入"},
    };
    for (const In& in : ins) {
        sink.Clear();
        sdk.LogCurrencyIn(25, in.reason);
        EXPECT_EQ(Only("currency_in").properties,
                  json({{"currency_num", 25}, {"currency_type", in.type}, {"currency_reason", in.text}}))
            << in.text;
    }

    sink.Clear();
    sdk.LogCurrencyOut(300, CurrencyOutReason::ShopCoins, 15);
    sdk.LogCurrencyOut(40, CurrencyOutReason::ShopDiamonds, 16);
    // Without a product the key product_id is absent, not zero. The comparison below covers the
    // whole object, so a stray key would fail it.
    sdk.LogCurrencyOut(10, CurrencyOutReason::StaminaDiamonds);
    const auto outs = sink.All("currency_out");
    ASSERT_EQ(outs.size(), 3u);
    EXPECT_EQ(outs[0]->properties, json({{"currency_num", 300},
                                         {"currency_type", "coins"},
                                         {"currency_reason", "金币商城购买"},
                                         {"product_id", 15}}));
    EXPECT_EQ(outs[1]->properties, json({{"currency_num", 40},
                                         {"currency_type", "diamond"},
                                         {"currency_reason", "钻石商城购买"},
                                         {"product_id", 16}}));
    EXPECT_EQ(
        outs[2]->properties,
        json({{"currency_num", 10}, {"currency_type", "diamond"}, {"currency_reason", "钻石体力购买"}}));
}

// Walks through the named reports one at a time and checks the event name and the keys, leaving
// most values to other tests.
TEST_F(FEventSDKTest, EveryNamedEventHasItsNameAndPropertyKeys) {
    struct Case {
        // Storing a callable lets reports with quite different arguments share one table. Each
        // entry gets the facade passed in when it runs.
        std::function<void(FEventSDK&)> send;
        const char* event;
        std::vector<std::string> keys;  // in the order the event sends them
    };
    // Event names must match to the letter, so selectItem starts small and UnlockSkinBtn doesn't.
    // The fixed page reports carry the page number in the name itself, so page 1002 gives
    // fixedpageImpression1002 and no properties.
    const Case cases[] = {
        {[](FEventSDK& s) { s.LogRegister(); }, "register", {}},
        {[](FEventSDK& s) { s.LogSelectItem(5); }, "selectItem", {"itemID"}},
        {[](FEventSDK& s) { s.LogBuyItem(5); }, "buyItem", {"itemID"}},
        {[](FEventSDK& s) { s.LogUnlockSkinBtn(5); }, "UnlockSkinBtn", {"itemID"}},
        {[](FEventSDK& s) { s.LogSetSkinTestOver(); }, "setSkinTestOver", {}},
        {[](FEventSDK& s) { s.LogSkinDiscountOpen(); }, "SkinDiscount_Open", {}},
        {[](FEventSDK& s) { s.LogSkinDiscountGetGift(); }, "SkinDiscount_GetGift", {}},
        {[](FEventSDK& s) { s.LogSkinDiscountXjrToShop(); }, "SkinDiscount_xjrToShop", {}},
        {[](FEventSDK& s) { s.LogSkinDiscountXjcToShop(); }, "SkinDiscount_xjcToShop", {}},
        {[](FEventSDK& s) { s.LogTLActivityButtonClick(2, TLActivityOperation::getReward, 1); },
         "TLActivityButtonClick",
         {"curDay", "curOperation", "curReward"}},
        {[](FEventSDK& s) { s.LogTLActivityPageSelect(true); }, "TLActivityPageSelect", {"isPlayerSelect"}},
        {[](FEventSDK& s) { s.LogFixedPageImpression(1002); }, "fixedpageImpression1002", {}},
        {[](FEventSDK& s) { s.LogFixedPageClose(1002); }, "fixedpageclose1002", {}},
        {[](FEventSDK& s) { s.LogStopShowingDay(); }, "stopShowingDay", {}},
        {[](FEventSDK& s) { s.LogLuckyBoxNoTHX(2); }, "luckyBoxNoTHX", {"page"}},
        {[](FEventSDK& s) { s.LogGetQuestReward(); }, "getQuestReward", {}},
        {[](FEventSDK& s) { s.LogCompleteQuest(); }, "completeQuest", {}},
        {[](FEventSDK& s) { s.LogCanOpenQuestRewardBox(); }, "canOpenQuestRewardBox", {}},
        {[](FEventSDK& s) { s.LogStaminaEvent(StaminaRecoverType::ad, 1); },
         "staminaEvent",
         {"recoverType", "recoverAmount"}},
        {[](FEventSDK& s) { s.LogInsufficientStamina(); }, "insufficientStamina", {}},
        {[](FEventSDK& s) { s.LogCompleteGuild(); }, "completeGuild", {}},
        {[](FEventSDK& s) { s.LogCompleteRewardLevel(); }, "completeRewardLevel", {}},
        {[](FEventSDK& s) { s.LogRewardLvCoins(80); }, "rewardLvCoins", {"coin"}},
        {[](FEventSDK& s) { s.LogPickUpKey(); }, "pickUpKey", {}},
        {[](FEventSDK& s) { s.LogPickUpTreasureChest(); }, "pickUpTreasureChest", {}},
        {[](FEventSDK& s) { s.LogDeathByRainbow(); }, "DeathByRainbow", {}},
        {[](FEventSDK& s) { s.LogDeathByRainbowAI(); }, "DeathByRainbowAI", {}},
        {[](FEventSDK& s) { s.LogExportOnePhoto(); }, "exportOnePhoto", {}},
        {[](FEventSDK& s) { s.LogExportAllPhoto(); }, "exportAllPhoto", {}},
        {[](FEventSDK& s) { s.LogAlbumUnlock(2); }, "albumUnlock", {"level"}},
        {[](FEventSDK& s) { s.LogFps("1.5", 1, 3, 58, 41); },
         "fps",
         {"id", "num", "stage", "avgFps", "minFps"}},
        {[](FEventSDK& s) { s.LogMapCompletedInfo(CompetitionRecord{}, 1); },
         "mapCompletedInfo",
         {"isFinal",
          "rank",
          "deathTimes",
          "boxDeadTimes",
          "collisionDeadTimes",
          "dropDeadTimes",
          "reviviedTimes",
          "runPercent",
          "rotGold",
          "levelGold",
          "killGold",
          "coinGold",
          "dashTimes",
          "buffTimes",
          "rotTimes",
          "itemTimes",
          "clickNoThank",
          "killAmount",
          "stageLevel",
          "stageWinCount",
          "openKeyPage",
          "saveArrivalPhoto",
          "rainbowJump",
          "rainbowCoin",
          "rainbowDiamond",
          "setID1",
          "setID2"}},
    };
    for (const Case& c : cases) {
        sink.Clear();
        c.send(sdk);
        // A fatal check, because front() on an empty list is undefined behaviour.
        ASSERT_EQ(sink.events().size(), 1u) << c.event;
        const CapturedEvent& sent = sink.events().front();
        EXPECT_EQ(sent.event, c.event);
        // Compares the order in which the event sent its keys, so swapping two properties in a
        // report fails even when the values are right.
        EXPECT_EQ(sent.propertyOrder, c.keys) << c.event;
        EXPECT_EQ(sent.superProperties["channel"], "Harrowfen") << c.event;
    }
}

TEST_F(FEventSDKTest, NamedEventValuesFollowTheirFixedForms) {
    sdk.LogTLActivityButtonClick(3, TLActivityOperation::lookADCompleted, 2);
    sdk.LogStaminaEvent(StaminaRecoverType::diamond, 5);
    sdk.LogTLActivityPageSelect(false);
    // The reward number is sent as text with a prefix, 2 becoming "reward2", and the operation and
    // recover type are sent as their names. The page flag below stays a real JSON boolean, unlike
    // the flags in the race report.
    EXPECT_EQ(Only("TLActivityButtonClick").properties,
              json({{"curDay", 3}, {"curOperation", "lookADCompleted"}, {"curReward", "reward2"}}));
    EXPECT_EQ(Only("staminaEvent").properties, json({{"recoverType", "diamond"}, {"recoverAmount", 5}}));
    EXPECT_EQ(Only("TLActivityPageSelect").properties, json({{"isPlayerSelect", false}}));
}

TEST_F(FEventSDKTest, RaceReportSendsCountersAsTextAndProgressAsIntegers) {
    // Fields not set here keep their defaults, which the report still sends: isFinal arrives as
    // "False" and levelGold as "0".
    CompetitionRecord record;
    record.clickNoThank = true;
    record.DeathTimes = 2;
    record.RevivedTimes = 1;
    record.runPercent = 70;
    record.RotGold = 45;
    record.killAmount = 3;
    record.rainbowJump = 1;
    record.rainbowCoin = 12;
    record.openKeyPage = 1;
    profile.CurrentStageLevel = 5;
    profile.CurrentMapWinCount = 3;
    // The rank is an argument of its own and not part of the record.
    sdk.LogMapCompletedInfo(record, 7);
    const json& p = Only("mapCompletedInfo").properties;
    // Flags and most counters from the record are sent as text, so rank 7 has to be "7" and a
    // number would not compare equal.
    EXPECT_EQ(p["isFinal"], "False");
    EXPECT_EQ(p["clickNoThank"], "True");
    EXPECT_EQ(p["rank"], "7");
    EXPECT_EQ(p["deathTimes"], "2");
    EXPECT_EQ(p["reviviedTimes"], "1");
    EXPECT_EQ(p["runPercent"], "70");
    EXPECT_EQ(p["rotGold"], "45");
    EXPECT_EQ(p["levelGold"], "0");
    EXPECT_EQ(p["killAmount"], "3");
    // These stay integers. The stage values come from the profile, whereas openKeyPage and the
    // rainbow counters come from the record, so one record feeds both forms.
    EXPECT_EQ(p["stageLevel"], 5);
    EXPECT_EQ(p["stageWinCount"], 3);
    EXPECT_EQ(p["openKeyPage"], 1);
    EXPECT_EQ(p["rainbowJump"], 1);
    EXPECT_EQ(p["rainbowCoin"], 12);
    EXPECT_EQ(p["setID1"], 0);
}

TEST_F(FEventSDKTest, FloatTextIsTheShortestTextThatReadsBack) {
    // As a double, 0.3f is about 0.300000012, so formatting it at double precision would give a
    // long tail. The shortest text that reads back as the same float is "0.3". Whole values have
    // no decimal point, as with "0" and "1".
    EXPECT_EQ(FEventSDK::FloatText(0.3f), "0.3");
    EXPECT_EQ(FEventSDK::FloatText(0.5f), "0.5");
    EXPECT_EQ(FEventSDK::FloatText(0.0f), "0");
    EXPECT_EQ(FEventSDK::FloatText(1.0f), "1");
    EXPECT_EQ(FEventSDK::FloatText(12.25f), "12.25");
}

TEST_F(FEventSDKTest, TheEventsFileReceivesOneValidJsonLinePerReport) {
    const fs::path dir = fs::path(testing::TempDir()) / "fevent_sdk_jsonl";
    // Clears what an earlier run may have left, since extra lines would break the count of four.
    // The removal at the end isn't enough, because a failed ASSERT returns before reaching it.
    fs::remove_all(dir);
    {
        // The file sink and its facade live only inside this scope, so both are gone before the
        // file is read. The facade takes the same clock and profile as the fixture's own.
        JsonlAnalyticsSink file(dir, clock, log);
        FEventSDK toFile(file, clock, profile, log);
        toFile.LogCurrencyIn(30, CurrencyInReason::SettlementCoins);
        toFile.LogEvent("stamp", "at", DateTime::FromCivil(2024, 1, 2, 3, 4, 5));
        // User properties share the file with events, so this call adds a line of its own, with
        // user_set in place of an event name.
        toFile.LogUserInfo("stageLevel", 2);
        toFile.LogRegister();
    }
    std::ifstream in(dir / "analytics" / "events.jsonl");
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) {
        // The accept call tests the syntax without throwing, so a bad line ends the test with its
        // text shown and not with an exception from parse.
        ASSERT_TRUE(json::accept(line)) << line;
        lines.push_back(json::parse(line));
    }
    ASSERT_EQ(lines.size(), 4u);
    // The clock's 10:00 UTC is written as 18:00, and registration on the same day gives 0 days.
    // This one line is compared whole, and the others by the parts that differ.
    EXPECT_EQ(lines[0],
              json({{"event", "currency_in"},
                    {"time", "2024-05-06 18:00:00"},
                    {"properties",
                     {{"currency_num", 30}, {"currency_type", "coins"}, {"currency_reason", "结算金币收入"}}},
                    {"super_properties", {{"registerDaysDist", 0}, {"channel", "Harrowfen"}}}}));
    EXPECT_EQ(lines[1]["properties"]["at"], "2024-01-02 03:04:05");
    EXPECT_EQ(lines[2]["user_set"], json({{"stageLevel", 2}}));
    EXPECT_EQ(lines[3]["event"], "register");
    EXPECT_TRUE(lines[3]["properties"].empty());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace fr
