/*
 * Holds the report texts as string views over literals, grouped in nested namespaces by the part a
 * text plays: event name, property key, property value or user property. A report pairs an event
 * name with keys from prop; where a key has a fixed list of values, they sit in a namespace of
 * their own, such as adState or recoverType. The views point at literals that live as long as the
 * program, so they can be kept without copying. The three builder functions return an owning
 * std::string instead, because their text ends in an id known only at run time.
 */
#pragma once
// The analytics vocabulary of the game: every event name, property key, property value and user
// property the reports use. The service's dashboards match these texts exactly, so features name
// them through these constants instead of typing the strings again.
#include <string>
#include <string_view>

namespace fr::analytics {

namespace event {
// The constant's name is free to change, but its text is what the dashboards match, so a changed
// text no longer counts as the same event.
inline constexpr std::string_view Register = "register";
inline constexpr std::string_view ClickEvent = "clickEvent";
// The ad's use goes under prop::adType and its progress under prop::adState, so all rewarded-ad
// uses share this one event name.
inline constexpr std::string_view AdEvent = "adEvent";
inline constexpr std::string_view CurrencyIn = "currency_in";
inline constexpr std::string_view CurrencyOut = "currency_out";
inline constexpr std::string_view SelectItem = "selectItem";
inline constexpr std::string_view BuyItem = "buyItem";
// The case of a constant is no guide to its text: this one starts with a capital, while
// SetSkinTestOver below stands for "setSkinTestOver".
inline constexpr std::string_view UnlockSkinBtn = "UnlockSkinBtn";
inline constexpr std::string_view SetSkinTestOver = "setSkinTestOver";
inline constexpr std::string_view SkinDiscountOpen = "SkinDiscount_Open";
inline constexpr std::string_view SkinDiscountGetGift = "SkinDiscount_GetGift";
inline constexpr std::string_view SkinDiscountXjrToShop = "SkinDiscount_xjrToShop";
inline constexpr std::string_view SkinDiscountXjcToShop = "SkinDiscount_xjcToShop";
inline constexpr std::string_view TLActivityButtonClick = "TLActivityButtonClick";
inline constexpr std::string_view TLActivityPageSelect = "TLActivityPageSelect";
// The festival page events carry the activity id in their name: "fixedpageImpression" + id.
inline constexpr std::string_view FixedPageImpressionPrefix = "fixedpageImpression";
// All lower case, unlike "fixedpageImpression" above and "fixedPageAD" among the ad types, so none
// of the three prefixes can be derived from another.
inline constexpr std::string_view FixedPageClosePrefix = "fixedpageclose";
inline constexpr std::string_view StopShowingDay = "stopShowingDay";
inline constexpr std::string_view LuckyBoxNoTHX = "luckyBoxNoTHX";
// The same text is also an ad type. Here it names an event, while adType::getQuestReward is a
// value sent with "adEvent".
inline constexpr std::string_view GetQuestReward = "getQuestReward";
inline constexpr std::string_view CompleteQuest = "completeQuest";
inline constexpr std::string_view CanOpenQuestRewardBox = "canOpenQuestRewardBox";
// Its prop::recoverType value comes from the recoverType namespace at the end.
inline constexpr std::string_view StaminaEvent = "staminaEvent";
inline constexpr std::string_view InsufficientStamina = "insufficientStamina";
inline constexpr std::string_view CompleteGuild = "completeGuild";
inline constexpr std::string_view CompleteRewardLevel = "completeRewardLevel";
inline constexpr std::string_view RewardLvCoins = "rewardLvCoins";
inline constexpr std::string_view MapCompletedInfo = "mapCompletedInfo";
inline constexpr std::string_view PickUpKey = "pickUpKey";
inline constexpr std::string_view PickUpTreasureChest = "pickUpTreasureChest";
// The text is a prefix of the next event's, so a filter has to compare whole names or it would
// count both.
inline constexpr std::string_view DeathByRainbow = "DeathByRainbow";
inline constexpr std::string_view DeathByRainbowAI = "DeathByRainbowAI";
inline constexpr std::string_view ExportOnePhoto = "exportOnePhoto";
inline constexpr std::string_view ExportAllPhoto = "exportAllPhoto";
inline constexpr std::string_view AlbumUnlock = "albumUnlock";
inline constexpr std::string_view Fps = "fps";

// The prefix is copied into a std::string first so that the id can be appended. Id 7 gives
// "fixedpageImpression7".
inline std::string FixedPageImpression(int activityId) {
    return std::string(FixedPageImpressionPrefix) + std::to_string(activityId);
}
// The id follows without separator or padding: 1 gives "fixedpageclose1" and 12 gives
// "fixedpageclose12".
inline std::string FixedPageClose(int activityId) {
    return std::string(FixedPageClosePrefix) + std::to_string(activityId);
}
}  // namespace event

// Event property keys.
namespace prop {
// Its values for "clickEvent" are listed in the button namespace, whose name differs from the key.
inline constexpr std::string_view btnName = "btnName";
inline constexpr std::string_view adType = "adType";
// The key and its list of values share a name: prop::adState is the key, while adState::click is
// one of the values.
inline constexpr std::string_view adState = "adState";
// What this key carries depends on the ad type: an item id for "shopSkin", the activity day for
// "TLALookAD", "True" or "False" for "completeDoubleGold".
inline constexpr std::string_view otherParam = "otherParam";
inline constexpr std::string_view currency_num = "currency_num";
inline constexpr std::string_view currency_type = "currency_type";
inline constexpr std::string_view currency_reason = "currency_reason";
inline constexpr std::string_view product_id = "product_id";
inline constexpr std::string_view itemID = "itemID";
inline constexpr std::string_view curDay = "curDay";
// Its values for "TLActivityButtonClick" are in tlOperation, not in a namespace named after the
// key.
inline constexpr std::string_view curOperation = "curOperation";
inline constexpr std::string_view curReward = "curReward";
inline constexpr std::string_view isPlayerSelect = "isPlayerSelect";
inline constexpr std::string_view page = "page";
inline constexpr std::string_view recoverType = "recoverType";
inline constexpr std::string_view recoverAmount = "recoverAmount";
inline constexpr std::string_view coin = "coin";
// A separate key from "stage" and "stageLevel" below; the three are not interchangeable, since a
// report's key has to match exactly.
inline constexpr std::string_view level = "level";
// "fps"
inline constexpr std::string_view id = "id";
inline constexpr std::string_view num = "num";
inline constexpr std::string_view stage = "stage";
inline constexpr std::string_view avgFps = "avgFps";
inline constexpr std::string_view minFps = "minFps";
// "mapCompletedInfo": the race record's counters as text…
inline constexpr std::string_view isFinal = "isFinal";
// This and the keys down to killAmount belong to the text group, so even plain counts such as the
// rank have to be turned into strings before they are sent.
inline constexpr std::string_view rank = "rank";
inline constexpr std::string_view deathTimes = "deathTimes";
inline constexpr std::string_view boxDeadTimes = "boxDeadTimes";
inline constexpr std::string_view collisionDeadTimes = "collisionDeadTimes";
inline constexpr std::string_view dropDeadTimes = "dropDeadTimes";
inline constexpr std::string_view reviviedTimes = "reviviedTimes";
inline constexpr std::string_view runPercent = "runPercent";
inline constexpr std::string_view rotGold = "rotGold";
inline constexpr std::string_view levelGold = "levelGold";
inline constexpr std::string_view killGold = "killGold";
inline constexpr std::string_view coinGold = "coinGold";
inline constexpr std::string_view dashTimes = "dashTimes";
inline constexpr std::string_view buffTimes = "buffTimes";
inline constexpr std::string_view rotTimes = "rotTimes";
inline constexpr std::string_view itemTimes = "itemTimes";
inline constexpr std::string_view clickNoThank = "clickNoThank";
inline constexpr std::string_view killAmount = "killAmount";
// …and these as integers.
inline constexpr std::string_view stageLevel = "stageLevel";
// From here to setID2 the values go out as integers. Moving a key between the two groups means
// changing the type its sender passes as well.
inline constexpr std::string_view stageWinCount = "stageWinCount";
inline constexpr std::string_view openKeyPage = "openKeyPage";
inline constexpr std::string_view saveArrivalPhoto = "saveArrivalPhoto";
inline constexpr std::string_view rainbowJump = "rainbowJump";
inline constexpr std::string_view rainbowCoin = "rainbowCoin";
inline constexpr std::string_view rainbowDiamond = "rainbowDiamond";
inline constexpr std::string_view setID1 = "setID1";
inline constexpr std::string_view setID2 = "setID2";
}  // namespace prop

// Super properties attached to every event.
namespace super {
// The same text exists as a user property. This one travels with every event, while
// user::registerDaysDist is kept on the player's profile.
inline constexpr std::string_view registerDaysDist = "registerDaysDist";
inline constexpr std::string_view channel = "channel";
inline constexpr std::string_view ChannelName = "Harrowfen";
}  // namespace super

// User properties kept by the service for the player.
namespace user {
// Several names here, such as stageLevel and setID1, also occur in prop with the same text, so
// keep the namespace in front to show which kind is meant.
inline constexpr std::string_view unlockItemCount = "unlockItemCount";
inline constexpr std::string_view registerDaysDist = "registerDaysDist";
inline constexpr std::string_view stageLevel = "stageLevel";
inline constexpr std::string_view stageWinCount = "stageWinCount";
inline constexpr std::string_view sensitivity = "sensitivity";
inline constexpr std::string_view channel = "channel";
inline constexpr std::string_view HaveSkinCount = "HaveSkinCount";
inline constexpr std::string_view setID1 = "setID1";
inline constexpr std::string_view setID2 = "setID2";
inline constexpr std::string_view deviceName = "deviceName";
inline constexpr std::string_view graphicsDeviceName = "graphicsDeviceName";
inline constexpr std::string_view processorType = "processorType";
inline constexpr std::string_view processorCount = "processorCount";
inline constexpr std::string_view systemMemorySize = "systemMemorySize";
inline constexpr std::string_view EGraphicLevel = "EGraphicLevel";
inline constexpr std::string_view curHaveGold = "curHaveGold";
inline constexpr std::string_view curHaveDiamond = "curHaveDiamond";
// The next text starts with a capital A and this one does not, so the pair can't be built from a
// common prefix.
inline constexpr std::string_view accuLookADTimes = "accuLookADTimes";
inline constexpr std::string_view AccuLookADCompletedTimes = "AccuLookADCompletedTimes";
}  // namespace user

// `adState` of "adEvent".
namespace adState {
// Sent when the ad is requested, not when it has paid; "completed" is the paid state. Comparing
// the two counts shows how many requests led to a reward.
inline constexpr std::string_view click = "click";
inline constexpr std::string_view completed = "completed";
inline constexpr std::string_view interrupted = "interrupted";
}  // namespace adState

// `adType` of "adEvent", one per rewarded-ad use.
namespace adType {
// The value tells rewarded-ad uses apart within the one event "adEvent", so a new use needs its
// own text here or its figures merge with another's.
inline constexpr std::string_view getQuestReward = "getQuestReward";
inline constexpr std::string_view getQuestBoxReward = "getQuestBoxReward";
inline constexpr std::string_view refreshQuest = "refreshQuest";
inline constexpr std::string_view signReward = "signReward";
inline constexpr std::string_view revive = "revive";
inline constexpr std::string_view completeDoubleGold =
    "completeDoubleGold";  // otherParam: died "True"/"False"
inline constexpr std::string_view rewardLvDouble = "rewardLvDouble";
inline constexpr std::string_view key = "key";
inline constexpr std::string_view dicountADdiamond = "dicountADdiamond";
inline constexpr std::string_view TLALookAD = "TLALookAD";            // otherParam: the activity day
// Not a complete ad type by itself: FixedPageAD below appends the activity id.
inline constexpr std::string_view FixedPageADPrefix = "fixedPageAD";  // + festival activity id
// Also the beginning of "shopADDiamond", so the two have to be compared as whole texts.
inline constexpr std::string_view shopAD = "shopAD";
inline constexpr std::string_view shopADDiamond = "shopADDiamond";
inline constexpr std::string_view shopSkin = "shopSkin";  // otherParam: the item id
inline constexpr std::string_view magnet = "magnet";
inline constexpr std::string_view coin_2x_next = "coin_2x_next";
inline constexpr std::string_view trySkin = "trySkin";  // otherParam: the item id
inline constexpr std::string_view tryN2O = "tryN2O";
inline constexpr std::string_view getStamina = "getStamina";
inline constexpr std::string_view moreLuckyBox = "moreLuckyBox";
inline constexpr std::string_view doubleLuckyBoxReward = "doubleLuckyBoxReward";

// Each festival activity gets its own ad type this way: id 3 gives "fixedPageAD3". An id of 0 or
// below is not rejected and simply appears in the text.
inline std::string FixedPageAD(int activityId) {
    return std::string(FixedPageADPrefix) + std::to_string(activityId);
}
}  // namespace adType

// `btnName` of "clickEvent".
namespace button {
// main menu
inline constexpr std::string_view start = "start";
// These are values, not event names: a press is reported as "clickEvent" with one of these texts
// under prop::btnName.
inline constexpr std::string_view shop = "shop";
inline constexpr std::string_view setting = "setting";
inline constexpr std::string_view mainSignBtn = "mainSignBtn";
inline constexpr std::string_view mainQuestBtn = "mainQuestBtn";
inline constexpr std::string_view randomPlayerName = "randomPlayerName";
// activity list
inline constexpr std::string_view mainpageActivityBtn = "mainpageActivityBtn";
// Opening and closing the list are separate values, so they can be counted apart.
inline constexpr std::string_view closeMainpageActivityBtn = "closeMainpageActivityBtn";
inline constexpr std::string_view enterTheActivity = "enterTheActivity";
// album, quests, sign-in
inline constexpr std::string_view openAlbum = "openAlbum";
inline constexpr std::string_view questGetReward = "questGetReward";
inline constexpr std::string_view sign = "sign";
// options page
inline constexpr std::string_view closeSetting = "closeSetting";
inline constexpr std::string_view soundSwitch = "soundSwitch";
inline constexpr std::string_view musicSwitch = "musicSwitch";
inline constexpr std::string_view vibrateSwitch = "vibrateSwitch";
inline constexpr std::string_view ENSwitch = "ENSwitch";
inline constexpr std::string_view CNSwitch = "CNSwitch";
// shop tabs
inline constexpr std::string_view selectBike = "selectBike";
inline constexpr std::string_view selectRider = "selectRider";
// Starts with a capital, unlike the other shop tabs.
inline constexpr std::string_view Mark = "Mark";
inline constexpr std::string_view selectTurbo = "selectTurbo";
inline constexpr std::string_view selectAction = "selectAction";
}  // namespace button

// `curOperation` of "TLActivityButtonClick".
namespace tlOperation {
inline constexpr std::string_view preselect = "preselect";
inline constexpr std::string_view getReward = "getReward";
// These two mark the ad's start and end within the activity's own event; they are separate from
// the adState values that go with "adEvent".
inline constexpr std::string_view lookADStart = "lookADStart";
inline constexpr std::string_view lookADCompleted = "lookADCompleted";
}  // namespace tlOperation

// `recoverType` of "staminaEvent".
namespace recoverType {
// Says where the stamina came from; the amount goes under its own key, prop::recoverAmount.
inline constexpr std::string_view time = "time";
inline constexpr std::string_view diamond = "diamond";
inline constexpr std::string_view ad = "ad";
}  // namespace recoverType

}  // namespace fr::analytics
