/*
 * Holds the player's profile in memory between the preferences store and the rest of the game.
 * InitPlayerData takes the tables, then restores the stored fields and repairs damaged ones;
 * Start, Update and a loss of focus later write them back through SaveData. Methods that change
 * money, equipment or stage progress raise the matching event on the hub. Each completed race
 * adjusts the help given to the player, and ResetSuitAdd derives the suit bonuses from the worn
 * items. OnDeleteAll switches saving off before it wipes the store.
 */
#include "game/data/GameData.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <system_error>

#include "engine/core/Log.hpp"
#include "engine/i18n/Localization.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/random/Random.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/StoredForms.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/services/FEventSDK.hpp"

namespace fr {

namespace {

// Each type listed here, none included, gets a factor of 1.0 in curSuitAdd, so a lookup finds a
// neutral value when no suit adds to it.
constexpr std::array<SuitAddType, 8> kSuitAddTypes = {
    SuitAddType::none,        SuitAddType::N2OTime, SuitAddType::chargeSpeed, SuitAddType::N2OSpeed,
    SuitAddType::normalSpeed, SuitAddType::rotGold, SuitAddType::landAngel,   SuitAddType::perfactLandAngel,
};

// One id of a stored list: its decimal text and the "," that follows every id.
void AppendListEntry(std::string& text, int id) {
    // The longest 32-bit int, -2147483648, takes 11 characters, so to_chars has room and its error
    // code need not be checked.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    text.append(digits, end);
    text += ',';
}

std::string Lowered(std::string_view text) {
    std::string out(text);
    // Lowers A to Z only, so the result does not depend on the locale and other bytes pass through
    // unchanged.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A stored value outside its valid range (a hand edit, an old bug) is reported and brought back in.
void ClampStored(Log& log, const char* key, int& field, int lo, int hi) {
    // std::clamp needs lo <= hi, which holds for the callers because LastStage never returns less
    // than 1. A stored -5 coins becomes 0 in memory; the store receives the mended number at the
    // next SaveData.
    const int clamped = std::clamp(field, lo, hi);
    if (clamped == field) return;
    log.Warning("profile: key \"" + std::string(key) + "\" holds " + std::to_string(field) + ", outside " +
                std::to_string(lo) + ".." + std::to_string(hi) + "; reading it as " +
                std::to_string(clamped));
    field = clamped;
}

}  // namespace

// Keeps references to the store, clock, log and hub, so all four have to outlive the profile.
// Nothing is read from the store yet; that is left to InitPlayerData.
GameData::GameData(PrefsStore& prefs, Clock& clock, Log& log, EventManager& events,
                   std::filesystem::path dataFolder, std::string deviceLanguage)
    : prefs_(prefs),
      clock_(clock),
      log_(log),
      events_(events),
      dataFolder_(std::move(dataFolder)),
      deviceLanguage_(std::move(deviceLanguage)) {
    ColorHighGery = Color(0.67f, 0.67f, 0.67f, 1.0f);
    ColorLowGery = Color(0.76f, 0.76f, 0.76f, 1.0f);
    ColorTypeNormal = Color(0.0f, 0.549f, 1.0f, 1.0f);
    ColorTypeRare = Color(0.843f, 0.0f, 1.0f, 1.0f);
    ColorTypeEpic = Color(1.0f, 0.529f, 0.0f, 1.0f);
    QualityColors = {ColorTypeNormal, ColorTypeRare, ColorTypeEpic};
    for (SuitAddType type : kSuitAddTypes) curSuitAdd[type] = 1.0f;
    // The lambda holds this, so the registration is tagged with the same pointer for the
    // destructor to find. Left in place, it would call into a destroyed profile at the next
    // completed race.
    events_.CompleteGame.Add([this](const CompetitionRecord& record) { AIConfigChange(record); }, this);
}

// The hub is built before the profile and outlives it, so the listener can be taken back here.
GameData::~GameData() {
    events_.RemoveAll(this);
}

// Takes language codes as well as names, in either case: "zh-TW" and "ChineseSimplified" give CN,
// while "en-US" and an empty text give EN.
std::string GameData::LanguageForDevice(std::string_view deviceLanguage) {
    const std::string lang = Lowered(deviceLanguage);
    const bool chinese = lang.starts_with("zh") || lang == "chinese" || lang == "chinesesimplified" ||
                         lang == "chinesetraditional";
    return chinese ? "CN" : "EN";
}

// ---- Restoring ----

void GameData::InitPlayerData(Catalogue builtIn, const TableBundle* acceptedBundle) {
    // The order matters. The tables come first because the stage limit and the item checks look in
    // them. The language is read before CheckTutorial, which may wipe the store. Owned items are
    // needed by the trial clean-up, whose result RepairEquipped then checks. TodayFlag must be
    // read before DailyReset compares it. ResetSuitAdd comes last, as it needs the final equipment
    // and the stored UsedSuitID and NewSuitTimes.
    TakeTables(std::move(builtIn), acceptedBundle);
    RestoreLanguage();
    CheckTutorial();
    ReadProgressAndKit();
    ReadSettings();
    ReadOwnedItems();
    CleanUpTrial();
    RepairEquipped();
    ReadDiscountFlags();
    DailyReset();
    ReadProgressMaps();
    ReadRegisterTime();
    ReadProtectionAndCounters();
    ResetSuitAdd();
}

void GameData::TakeTables(Catalogue builtIn, const TableBundle* acceptedBundle) {
    // Sorting follows the bundle, since ApplyBundle may replace the item list with one in another
    // order. A null bundle leaves the built-in tables in use.
    catalogue_ = std::move(builtIn);
    if (acceptedBundle) catalogue_.ApplyBundle(*acceptedBundle, log_);
    catalogue_.SortItems();
}

void GameData::RestoreLanguage() {
    // The device's language stands unless the store holds exactly CN or EN. A missing key is
    // normal on a first start and stays silent; other text is logged.
    CurrentLanguage = LanguageForDevice(deviceLanguage_);
    std::string stored;
    ReadString("CurrentLanguage", stored);
    if (stored == "CN" || stored == "EN") {
        CurrentLanguage = stored;
    } else if (prefs_.HasKey("CurrentLanguage")) {
        log_.Warning("profile: key \"CurrentLanguage\" holds \"" + stored + "\", not CN or EN; using " +
                     CurrentLanguage);
    }
}

void GameData::CheckTutorial() {
    // The two calls together tell three cases apart: no key, a readable number, and a key whose
    // value cannot be read as a number. A readable 1 means the tutorial is unfinished; other
    // numbers mean it is done.
    const bool hasKey = prefs_.HasKey("isNoviceGuide");
    const auto stored = prefs_.TryGetInt("isNoviceGuide");
    if (hasKey && !stored) {
        // A damaged tutorial mark must not wipe a whole profile: keep the store. A profile with
        // progress has been through the tutorial, so the mark is mended to "done"; otherwise the
        // tutorial is replayed.
        returningPlayer_ = true;
        const bool progressed = prefs_.HasKey("coins") || prefs_.HasKey("CurrentStageLevel") ||
                                prefs_.HasKey("GameCompletedTimes");
        log_.Warning(std::string("profile: isNoviceGuide is unreadable; keeping the stored profile") +
                     (progressed ? " and reading the tutorial as done" : ""));
        if (progressed) {
            isNoviceGuide = 0;
            // The store needs the mended mark as well, because ReadSettings sets the field back to
            // 1 and then reads this key again.
            prefs_.SetInt("isNoviceGuide", 0);
        }
        return;
    }
    if (stored && *stored != 1) {
        returningPlayer_ = true;
        return;
    }
    // First start, or the tutorial was left unfinished: start over from nothing.
    returningPlayer_ = false;
    // These values survive the rest of the restore: after the wipe ReadProgressAndKit finds no
    // keys, and a missing key leaves its field as it is.
    CurrentUseBikeId = kDefaultBikeId;
    CurrentUseRiderId = kDefaultRiderId;
    CurrentUseMarkId = kDefaultMarkId;
    CurrentUseTurboId = kDefaultTurboId;
    CurrentUseActionId = kDefaultActionId;
    prefs_.DeleteAll();
    // AddOwned changes only the list in memory; the kit reaches the store with the next SaveData.
    // ReadOwnedItems adds no defaults on this path, because returningPlayer_ is false.
    for (int id : {kDefaultBikeId, kDefaultRiderId, kDefaultMarkId, kDefaultTurboId, kDefaultActionId})
        AddOwned(id);
}

// A missing key keeps the value already in the field. The clamps follow the reads, and the stage
// is bounded by the loaded table: if its last stage is 40, a stored 55 is read as 40.
void GameData::ReadProgressAndKit() {
    ReadInt("keys", keys);
    ReadInt("openChest", openChest);
    ReadInt("IsStartUseN2O", IsStartUseN2O);
    ReadInt("TryBeforeBikeSkinId", TryBeforeBikeSkinId);
    ReadInt("TryBeforeRiderSkinId", TryBeforeRiderSkinId);
    ReadInt("TryBeforeMarkSkinId", TryBeforeMarkSkinId);
    ReadInt("TryBeforeTurboSkinId", TryBeforeTurboSkinId);
    ReadInt("TryBeforeActionSkinId", TryBeforeActionSkinId);
    ReadInt("CurrentTrySkinId", CurrentTrySkinId);
    ReadInt("coins", coins);
    ReadInt("Diamond", Diamond);
    ReadString("PlayerName", PlayerName);
    ReadInt("CurrentStageLevel", CurrentStageLevel);
    ReadInt("CurrentMapWinCount", CurrentMapWinCount);
    ReadInt("CurrentUseBikeId", CurrentUseBikeId);
    ReadInt("CurrentUseRiderId", CurrentUseRiderId);
    ReadInt("CurrentUseMarkId", CurrentUseMarkId);
    ReadInt("CurrentUseTurboId", CurrentUseTurboId);
    ReadInt("CurrentUseActionId", CurrentUseActionId);
    ReadInt("CurrentSignedDays", CurrentSignedDays);
    ReadTicks("LastSignTimeTicks", LastSignTimeTicks);
    ClampStored(log_, "coins", coins, 0, INT_MAX);
    ClampStored(log_, "Diamond", Diamond, 0, INT_MAX);
    ClampStored(log_, "CurrentStageLevel", CurrentStageLevel, 1, LastStage());
    ClampStored(log_, "CurrentMapWinCount", CurrentMapWinCount, 0, INT_MAX);
}

void GameData::ReadSettings() {
    // Starts from 1, the unfinished state, so a store without a readable mark counts as a tutorial
    // still to be played.
    isNoviceGuide = 1;
    ReadInt("isNoviceGuide", isNoviceGuide);
    ReadInt("SoundSwitch", SoundSwitch);
    ReadInt("MusicSwitch", MusicSwitch);
    ReadInt("VibrateSwitch", VibrateSwitch);
    ReadFloat("Sensitivity", Sensitivity);
    ReadInt("FAAutoShow", FAAutoShow);
    ReadInt("DiscountActivityEDate", DiscountActivityEDate);
    ReadInt("TodayIsGetGift", TodayIsGetGift);
    ReadInt("IsFirstRevive", IsFirstRevive);
    ReadInt("IsFirstResult", IsFirstResult);
    ReadInt("IsRated", IsRated);
    ReadInt("GameCompletedTimes", GameCompletedTimes);
    ReadInt("UnlockItemCount", UnlockItemCount);
}

// AddOwned raises OwnedItemsChanged for each new item, so listeners that are already registered
// are called during the restore.
void GameData::ReadOwnedItems() {
    // Earlier versions appended the default kit at every start; repeats collapse here.
    for (int id : ReadIdList("haveBikeStr")) AddOwned(id);
    // A returning player always keeps the default mark, action and turbo. They are added after the
    // stored list so its order survives a start; the trial clean-up below already sees them.
    if (returningPlayer_)
        for (int id : {kDefaultMarkId, kDefaultActionId, kDefaultTurboId}) AddOwned(id);
}

// A nonzero CurrentTrySkinId means a trial is still on, so nothing is touched. Otherwise only
// slots whose worn item is not owned change: with item 12 worn but not owned and 5 in the matching
// TryBefore field, the slot goes back to 5.
void GameData::CleanUpTrial() {
    if (CurrentTrySkinId != 0) return;
    // A trial that ended while the game was closed leaves its item equipped: put back what was
    // worn before, slot by slot.
    struct Slot {
        // A reference, so the loop below writes straight into the profile's own field; tryBefore
        // is only read and can be a copy.
        int& equipped;
        int tryBefore;
    };
    const Slot slots[] = {{CurrentUseBikeId, TryBeforeBikeSkinId},
                          {CurrentUseRiderId, TryBeforeRiderSkinId},
                          {CurrentUseMarkId, TryBeforeMarkSkinId},
                          {CurrentUseTurboId, TryBeforeTurboSkinId},
                          {CurrentUseActionId, TryBeforeActionSkinId}};
    for (const Slot& slot : slots)
        if (!IsOwned(slot.equipped)) slot.equipped = slot.tryBefore;
}

void GameData::RepairEquipped() {
    // A worn item that the (possibly downloaded) item table no longer has: that slot's starting
    // item is worn instead, so the race and the shop never look up a missing item.
    const std::pair<int*, int> slots[] = {{&CurrentUseBikeId, kDefaultBikeId},
                                          {&CurrentUseRiderId, kDefaultRiderId},
                                          {&CurrentUseMarkId, kDefaultMarkId},
                                          {&CurrentUseTurboId, kDefaultTurboId},
                                          {&CurrentUseActionId, kDefaultActionId}};
    for (auto [equipped, start] : slots) {
        // If the table lacks the starting item too, the slot is left alone, since one missing item
        // would only be swapped for another.
        if (GetItemById(*equipped) || !GetItemById(start)) continue;
        log_.Warning("profile: the worn item " + std::to_string(*equipped) +
                     " is not in the item table; wearing " + std::to_string(start) + " instead");
        *equipped = start;
        // The replacement must be owned as well. Otherwise the next start's CleanUpTrial would
        // take it for a leftover trial item and put the TryBefore item in its place.
        if (!IsOwned(start)) AddOwned(start);
    }
}

void GameData::ReadDiscountFlags() {
    ReadInt("DActiveSuitSkinShow", DActiveSuitSkinShow);
    ReadString("DActiveTodayFlag", DActiveTodayFlag);
    ReadString("TodayFlag", TodayFlag);
}

void GameData::DailyReset() {
    // The game day turns at 01:00; the stamp names the calendar day of the last reset.
    const DateTime now = clock_.Now();
    // Say the last reset was on Monday. A start on Tuesday at 00:30 builds a different stamp but
    // returns because the hour is 0, and Monday's stamp stays. A start on Tuesday at 01:00 or
    // later then does the reset, and further starts that day find an equal stamp.
    const std::string stamp = "TodayFlag" + now.Date().ToString();
    if (TodayFlag == stamp || now.Hour() < 1) return;
    TodayFlag = stamp;
    TodayIsGetGift = 0;
    FAAutoShow = 1;
    // Written at once because SaveData leaves out TodayFlag and FAAutoShow. Without the stored
    // stamp, each later start that day would reset the gift again.
    prefs_.SetString("TodayFlag", TodayFlag);
    prefs_.SetInt("TodayIsGetGift", TodayIsGetGift);
    prefs_.SetInt("FAAutoShow", FAAutoShow);
}

void GameData::ReadProgressMaps() {
    SkinProgressDictionary = ReadIdMap("skinIdStr", "skinValueStr");
    FASkinProgressDictionary = ReadIdMap("FAskinIdStr", "FAskinValueStr");
}

void GameData::ReadRegisterTime() {
    const DateTime today = clock_.Now().Date();
    const auto stored = prefs_.TryGetString("RegisterTimeTicks");
    if (prefs_.HasKey("RegisterTimeTicks") && !(stored && ParseTicksText(*stored)))
        log_.Warning("profile: key \"RegisterTimeTicks\" is damaged; the registration day starts today");
    // SaveData does not write this key, so a missing or damaged day is replaced here; otherwise
    // the registration day would move forward with the calendar at later starts. A wipe in
    // CheckTutorial also removes the key, so the day then counts from this start.
    if (!stored || !ParseTicksText(*stored)) prefs_.SetString("RegisterTimeTicks", Int64Text(today.Ticks()));
    RegisterTime = today;
    ReadDateTime("RegisterTimeTicks", RegisterTime);
}

void GameData::ReadProtectionAndCounters() {
    ReadInt("AccuNotGetTopTimes", AccuNotGetTopTimes);
    ReadInt("AccuNotGetTopThreeTimes", AccuNotGetTopThreeTimes);
    ReadInt("AccuGetTopThreeTimes", AccuGetTopThreeTimes);
    // Both protections are on for a profile that has no stored value, since ReadBool changes the
    // field only when the text parses.
    EludeAllItem = true;
    ReadBool("EludeAllItem", EludeAllItem);
    CloseAITransfer = true;
    ReadBool("CloseAITransfer", CloseAITransfer);
    ReadDateTime("LastDailyRefreshTime", LastDailyRefreshTime);
    ReadInt("AccuLookADTimes", AccuLookADTimes);
    ReadInt("AccuLookADCompletedTimes", AccuLookADCompletedTimes);
    ReadInt("NewUser", NewUser);
    // SaveData writes AlbumUnlockLv on each save, so a store without the key has not been through
    // it since it was created or wiped. Such a player is marked as new, and the next save keeps
    // the mark.
    if (prefs_.HasKey("AlbumUnlockLv")) {
        ReadInt("AlbumUnlockLv", AlbumUnlockLv);
    } else {
        NewUser = 1;
    }
    ReadInt("NewSuitTimes", NewSuitTimes);
    UsedSuitID = ReadIdList("UsedSuitIDStr");
}

// ---- Reading stored values ----

void GameData::ReadInt(std::string_view key, int& field) const {
    if (auto v = prefs_.TryGetInt(key)) field = *v;
}

void GameData::ReadFloat(std::string_view key, float& field) const {
    if (auto v = prefs_.TryGetFloat(key)) field = *v;
}

void GameData::ReadString(std::string_view key, std::string& field) const {
    if (auto v = prefs_.TryGetString(key)) field = std::move(*v);
}

void GameData::ReadBool(std::string_view key, bool& field) const {
    auto text = prefs_.TryGetString(key);
    if (!text) return;
    if (auto v = ParseBoolText(*text)) {
        field = *v;
    } else {
        log_.Warning("profile: key \"" + std::string(key) + "\" holds \"" + *text +
                     "\", not True or False; reading it as missing");
    }
}

void GameData::ReadTicks(std::string_view key, int64_t& field) const {
    auto text = prefs_.TryGetString(key);
    if (!text) return;
    if (auto v = ParseTicksText(*text)) {
        field = *v;
    } else {
        log_.Warning("profile: key \"" + std::string(key) + "\" holds \"" + *text +
                     "\", not a tick count; reading it as missing");
    }
}

void GameData::ReadDateTime(std::string_view key, DateTime& field) const {
    // Seeded with the field's own ticks, so a failed read writes the same time back.
    int64_t ticks = field.Ticks();
    ReadTicks(key, ticks);
    field = DateTime(ticks);
}

// One bad piece does not cost the player the whole list: the usable ids are returned, and a single
// warning gives the number of pieces skipped.
std::vector<int> GameData::ReadIdList(std::string_view key) const {
    auto text = prefs_.TryGetString(key);
    if (!text) return {};
    int bad = 0;
    std::vector<int> ids = ParseIdList(*text, &bad);
    if (bad > 0)
        log_.Warning("profile: key \"" + std::string(key) + "\" holds " + std::to_string(bad) +
                     " piece(s) that are not ids; they are skipped");
    return ids;
}

// Rejoins two parallel lists by position: ids "3,7" with values "40,10" give 3 the value 40 and 7
// the value 10. Unreadable pieces keep their place in the parsed lists, so one drops only its own
// pair and does not shift those after it. If an id occurs twice, the later pair wins.
std::map<int, int> GameData::ReadIdMap(std::string_view idKey, std::string_view valueKey) const {
    const auto ids = ParseIdPieces(prefs_.TryGetString(idKey).value_or(""));
    const auto values = ParseIdPieces(prefs_.TryGetString(valueKey).value_or(""));
    if (ids.size() != values.size())
        log_.Warning("profile: \"" + std::string(idKey) + "\" and \"" + std::string(valueKey) +
                     "\" differ in length; only the pairs present in both are kept");
    std::map<int, int> map;
    bool skipped = false;
    for (size_t i = 0; i < std::min(ids.size(), values.size()); ++i) {
        if (ids[i] && values[i]) {
            map[*ids[i]] = *values[i];
        } else {
            skipped = true;
        }
    }
    if (skipped)
        log_.Warning("profile: \"" + std::string(idKey) + "\" holds pairs that are not numbers; skipped");
    return map;
}

// ---- Saving ----

void GameData::Start() {
    // Lets Update save from here on. The SaveData below writes the fields as they stand in memory,
    // so InitPlayerData has to run first, or default values would replace the stored profile.
    saving_ = true;
    sinceSave_ = 0;
    SaveData();
    SetLanguage();
}

void GameData::Update(float scaledDeltaTime) {
    if (!saving_ || !isSaveData) return;
    sinceSave_ += scaledDeltaTime;
    if (sinceSave_ < kSaveInterval) return;
    // The time beyond the interval is carried over to keep the rhythm of the saves. If the
    // interval were 5, a total of 5.2 would save and carry 0.2, while 24.9 would leave 19.9, which
    // the next line drops to 0.
    sinceSave_ -= kSaveInterval;
    if (sinceSave_ >= kSaveInterval) sinceSave_ = 0;  // a long pause saves once, not many times
    SaveData();
}

// The app may be ended while it is out of focus, so the profile is saved now instead of at the
// next interval.
void GameData::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && isSaveData) SaveData();
}

// Uses the same keys as the Read calls, so a new field needs a line in both places. Some values
// are not listed because other methods store them: TodayFlag and FAAutoShow in DailyReset,
// CurrentMapWinCount in setCurrentMapWinCount, and the registration day in ReadRegisterTime.
void GameData::SaveData() {
    // After the wipe nothing may write the profile back.
    if (!isSaveData) return;
    prefs_.SetString("CurrentLanguage", CurrentLanguage);
    prefs_.SetInt("keys", keys);
    prefs_.SetInt("IsFirstResult", IsFirstResult);
    prefs_.SetInt("DiscountActivityEDate", DiscountActivityEDate);
    prefs_.SetInt("TodayIsGetGift", TodayIsGetGift);
    prefs_.SetInt("DActiveSuitSkinShow", DActiveSuitSkinShow);
    prefs_.SetString("DActiveTodayFlag", DActiveTodayFlag);
    prefs_.SetInt("openChest", openChest);
    prefs_.SetInt("IsStartUseN2O", IsStartUseN2O);
    prefs_.SetInt("TryBeforeBikeSkinId", TryBeforeBikeSkinId);
    prefs_.SetInt("TryBeforeRiderSkinId", TryBeforeRiderSkinId);
    prefs_.SetInt("TryBeforeMarkSkinId", TryBeforeMarkSkinId);
    prefs_.SetInt("TryBeforeTurboSkinId", TryBeforeTurboSkinId);
    prefs_.SetInt("TryBeforeActionSkinId", TryBeforeActionSkinId);
    prefs_.SetInt("CurrentTrySkinId", CurrentTrySkinId);
    prefs_.SetInt("coins", coins);
    prefs_.SetInt("Diamond", Diamond);
    prefs_.SetString("PlayerName", PlayerName);
    prefs_.SetInt("CurrentStageLevel", CurrentStageLevel);
    prefs_.SetInt("CurrentUseBikeId", CurrentUseBikeId);
    prefs_.SetInt("CurrentUseRiderId", CurrentUseRiderId);
    prefs_.SetInt("CurrentUseMarkId", CurrentUseMarkId);
    prefs_.SetInt("CurrentUseTurboId", CurrentUseTurboId);
    prefs_.SetInt("CurrentUseActionId", CurrentUseActionId);
    prefs_.SetInt("isNoviceGuide", isNoviceGuide);
    prefs_.SetInt("GameCompletedTimes", GameCompletedTimes);
    prefs_.SetInt("IsRated", IsRated);
    prefs_.SetInt("SoundSwitch", SoundSwitch);
    prefs_.SetInt("MusicSwitch", MusicSwitch);
    prefs_.SetInt("VibrateSwitch", VibrateSwitch);
    prefs_.SetFloat("Sensitivity", Sensitivity);
    prefs_.SetInt("CurrentSignedDays", CurrentSignedDays);
    WriteTicks("LastSignTimeTicks", LastSignTimeTicks);
    prefs_.SetInt("AccuNotGetTopTimes", AccuNotGetTopTimes);
    prefs_.SetInt("AccuNotGetTopThreeTimes", AccuNotGetTopThreeTimes);
    prefs_.SetInt("AccuGetTopThreeTimes", AccuGetTopThreeTimes);
    prefs_.SetString("EludeAllItem", BoolText(EludeAllItem));
    prefs_.SetString("CloseAITransfer", BoolText(CloseAITransfer));
    prefs_.SetInt("UnlockItemCount", UnlockItemCount);
    WriteTicks("LastDailyRefreshTime", LastDailyRefreshTime.Ticks());
    prefs_.SetInt("AccuLookADTimes", AccuLookADTimes);
    prefs_.SetInt("AccuLookADCompletedTimes", AccuLookADCompletedTimes);
    prefs_.SetInt("NewUser", NewUser);
    prefs_.SetInt("AlbumUnlockLv", AlbumUnlockLv);
    WriteIdList("haveBikeStr", HaveSkinList);
    WriteIdMap("skinIdStr", "skinValueStr", SkinProgressDictionary);
    WriteIdMap("FAskinIdStr", "FAskinValueStr", FASkinProgressDictionary);
    prefs_.SetInt("NewSuitTimes", NewSuitTimes);
    WriteIdList("UsedSuitIDStr", UsedSuitID);
}

// The stored forms are those of StoredForms (Int64Text, IdListText), written into one kept buffer;
// the store compares the text with what it holds and keeps an unchanged value as it is.
void GameData::WriteIdMap(std::string_view idKey, std::string_view valueKey, const std::map<int, int>& map) {
    // Both passes walk the std::map in ascending id order, so equal positions in the two texts
    // belong together, as ReadIdMap expects: {3: 40, 7: 10} becomes "3,7," and "40,10,". The
    // buffer is shared, so the ids must be handed to the store before it is cleared for the
    // values.
    saveText_.clear();
    for (const auto& entry : map) AppendListEntry(saveText_, entry.first);
    prefs_.SetString(idKey, saveText_);
    saveText_.clear();
    for (const auto& entry : map) AppendListEntry(saveText_, entry.second);
    prefs_.SetString(valueKey, saveText_);
}

void GameData::WriteIdList(std::string_view key, const std::vector<int>& ids) {
    saveText_.clear();
    for (int id : ids) AppendListEntry(saveText_, id);
    prefs_.SetString(key, saveText_);
}

void GameData::WriteTicks(std::string_view key, int64_t ticks) {
    // A signed 64-bit number takes at most 20 characters. to_chars adds no terminating zero, so
    // the length is worked out from end.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, ticks).ptr;
    prefs_.SetString(key, std::string_view(text, static_cast<size_t>(end - text)));
}

void GameData::setCurrentStageLevel() {
    prefs_.SetInt("CurrentStageLevel", CurrentStageLevel);
}
// SaveData does not cover this count, so a change to CurrentMapWinCount reaches the store only
// through a call like this one.
void GameData::setCurrentMapWinCount() {
    prefs_.SetInt("CurrentMapWinCount", CurrentMapWinCount);
}

// The counter has no field in the profile; it lives in the store, and a missing or unreadable one
// reads as 0.
int GameData::GetPlayTimes() const {
    return prefs_.TryGetInt("playerTimes").value_or(0);
}
void GameData::SetPlayTimesAdd() {
    // A counter near the top stays there instead of wrapping negative.
    const int times = GetPlayTimes();
    prefs_.SetInt("playerTimes", times == INT_MAX ? INT_MAX : times + 1);
}
int GameData::GetClickChestTimes() const {
    return prefs_.TryGetInt("ClickChestTimes").value_or(0);
}
void GameData::SetClickChestTimes() {
    prefs_.SetInt("ClickChestTimes", GetClickChestTimes() + 1);
}

// ---- Rules ----

int GameData::getCurrentLevelByCountLevel() const {
    // Folds a stage number that keeps growing into the range 1..levelCount. With 10 levels, stage
    // 23 gives 3, and stage 20 leaves a remainder of 0, which stands for level 10. Without the
    // check below, a count of 0 would cause a division by zero.
    const int levelCount = Config().levelCount;
    if (levelCount <= 0) return CurrentStageLevel;
    int level = CurrentStageLevel > levelCount ? CurrentStageLevel % levelCount : CurrentStageLevel;
    return level == 0 ? levelCount : level;
}

void GameData::AIConfigChange(const CompetitionRecord& record) {
    // A race that was not finished moves none of the counters.
    if (!record.isCompleted) return;
    const GameConfig& config = Config();
    // Top-three protection: after a run of races off the podium the field stops using road items,
    // until the player has made the podium often enough.
    const bool topThree = record.IsTopThree();
    // EludeAllItem decides which counter runs: races off the podium while it is false, podium
    // finishes while it is true. Each switch clears the counter that the new state will use. The
    // other kind of result changes nothing, so the races need not be consecutive: with a trigger
    // of 3, the results off, podium, off, off switch it on at the fourth race.
    if (!topThree && !EludeAllItem) {
        ++AccuNotGetTopThreeTimes;
        if (AccuNotGetTopThreeTimes >= config.topThreeProtectTrigger) {
            EludeAllItem = true;
            AccuGetTopThreeTimes = 0;
        }
    } else if (topThree && EludeAllItem) {
        ++AccuGetTopThreeTimes;
        if (AccuGetTopThreeTimes >= config.topThreeProtectRaces) {
            EludeAllItem = false;
            AccuNotGetTopThreeTimes = 0;
        }
    }
    // First-place protection: a win lets the field catch up again; a run without wins stops it.
    if (record.IsTop()) {
        AccuNotGetTopTimes = 0;
        CloseAITransfer = false;
    } else {
        ++AccuNotGetTopTimes;
        // This count is of races in a row, because a win sets it back to 0. With a trigger of 3,
        // the third race without a win sets the flag, and it stays set until the next win.
        if (AccuNotGetTopTimes >= config.firstPlaceProtectTrigger) CloseAITransfer = true;
    }
}

void GameData::OnDeleteAll() {
    // Both flags go off before the wipe, so neither Update nor a loss of focus can save the old
    // values from memory into the emptied store.
    saving_ = false;
    isSaveData = false;
    prefs_.DeleteAll();
    prefs_.Commit();  // the app quits next; the wipe must reach the backing store first
    std::error_code ec;
    const std::filesystem::path bundle = dataFolder_ / "ABData" / "tablebundle";
    // The downloaded tables are a file outside the store, so they are deleted separately. The
    // error_code overloads report failure through ec instead of throwing, so a file that cannot be
    // deleted is logged and the quit still goes ahead.
    if (std::filesystem::exists(bundle, ec)) {
        std::filesystem::remove(bundle, ec);
        if (ec)
            log_.Error("profile: cannot delete the cached table bundle " + bundle.string() + ": " +
                       ec.message());
    }
    log_.Info("profile: every stored value was deleted; quitting");
    quitRequested_ = true;
}

void GameData::SetLanguage() {
    if (localization_) localization_->SetLanguage(CurrentLanguage);
}

bool GameData::IsOwned(int itemId) const {
    return std::find(HaveSkinList.begin(), HaveSkinList.end(), itemId) != HaveSkinList.end();
}

// Keeps HaveSkinList free of repeats and in the order the items were gained. The event comes after
// the list has changed, so a listener that asks IsOwned gets true.
bool GameData::AddOwned(int itemId) {
    if (IsOwned(itemId)) return false;
    HaveSkinList.push_back(itemId);
    events_.OwnedItemsChanged.Raise(itemId);
    return true;
}

namespace {
// A balance moved by a signed amount, kept within 0..INT_MAX instead of wrapping.
int Moved(int balance, int amount) {
    // The sum is formed in long long because it can exceed the range of int, where signed overflow
    // is undefined. A balance of 30 moved by -50 ends at 0.
    const long long next = static_cast<long long>(balance) + amount;
    return static_cast<int>(std::clamp<long long>(next, 0, INT_MAX));
}
}  // namespace

// A reportAmount of 0 or more is reported to analytics in place of amount; a negative one means
// that amount itself is reported. The cap can make the gain smaller than amount: with 2147483640
// coins, adding 50 gains 7. AddDiamonds follows the same rules.
int GameData::AddCoins(int amount, CurrencyInReason reason, int reportAmount) {
    if (amount <= 0) return 0;
    const int before = coins;
    coins = Moved(coins, amount);
    if (analytics_) analytics_->LogCurrencyIn(reportAmount < 0 ? amount : reportAmount, reason);
    events_.WalletChanged.Raise();
    return coins - before;
}

int GameData::AddDiamonds(int amount, CurrencyInReason reason, int reportAmount) {
    if (amount <= 0) return 0;
    const int before = Diamond;
    Diamond = Moved(Diamond, amount);
    if (analytics_) analytics_->LogCurrencyIn(reportAmount < 0 ? amount : reportAmount, reason);
    events_.WalletChanged.Raise();
    return Diamond - before;
}

// All or nothing: the amount is checked against the balance before the subtraction, which keeps
// coins from going below 0. An amount of 0 succeeds and is still reported. Listeners run after the
// change and read the new balance.
bool GameData::SpendCoins(int amount, CurrencyOutReason reason, int productId) {
    if (amount < 0 || amount > coins) return false;
    coins -= amount;
    if (analytics_) analytics_->LogCurrencyOut(amount, reason, productId);
    events_.WalletChanged.Raise();
    return true;
}

bool GameData::SpendDiamonds(int amount, CurrencyOutReason reason, int productId) {
    if (amount < 0 || amount > Diamond) return false;
    Diamond -= amount;
    if (analytics_) analytics_->LogCurrencyOut(amount, reason, productId);
    events_.WalletChanged.Raise();
    return true;
}

// Moves the balance in either direction without a report to analytics. It does not refuse: taking
// 50 from 30 coins leaves 0, where SpendCoins would return false and leave 30.
void GameData::ChangeCoins(int amount) {
    coins = Moved(coins, amount);
    events_.WalletChanged.Raise();
}

void GameData::ChangeDiamonds(int amount) {
    Diamond = Moved(Diamond, amount);
    events_.WalletChanged.Raise();
}

// A count outside the range is cut to the nearer end. The event is raised only when the number
// really changes, so adding a key at the cap is silent.
void GameData::SetKeys(int count) {
    const int next = std::clamp(count, 0, kMaxKeys);
    if (next == keys) return;
    keys = next;
    events_.WalletChanged.Raise();
}

namespace {
// The one mapping from slot to field, shared by SetEquipped and EquippedId so that writing and
// reading cannot disagree. A slot without a field gives nullptr, which both callers check.
int* SlotField(GameData& d, ItemType slot) {
    switch (slot) {
        case ItemType::bike:
            return &d.CurrentUseBikeId;
        case ItemType::rider:
            return &d.CurrentUseRiderId;
        case ItemType::mark:
            return &d.CurrentUseMarkId;
        case ItemType::turbo:
            return &d.CurrentUseTurboId;
        case ItemType::action:
            return &d.CurrentUseActionId;
        // Listing none instead of using a default lets compilers warn when a new ItemType is not
        // handled here.
        case ItemType::none:
            break;
    }
    return nullptr;
}
}  // namespace

// The slot comes from the item's own row, so the caller passes just an id. Ownership is not
// checked, which lets an item on trial be worn; CleanUpTrial deals with what remains of a trial.
bool GameData::Equip(int itemId) {
    const ItemEntity* item = GetItemById(itemId);
    if (!item) {
        log_.Warning("profile: item " + std::to_string(itemId) + " is not in the item table; nothing worn");
        return false;
    }
    SetEquipped(ItemTypeFromText(item->itemType), itemId);
    return true;
}

void GameData::SetEquipped(ItemType slot, int itemId) {
    int* field = SlotField(*this, slot);
    // Wearing the same item again raises nothing. The factors in curSuitAdd are not recomputed
    // here; that takes a call to ResetSuitAdd.
    if (!field || *field == itemId) return;
    *field = itemId;
    events_.EquippedChanged.Raise();
}

int GameData::EquippedId(ItemType slot) const {
    // The cast lets this const method share SlotField; the pointer it gets back is only read.
    const int* field = SlotField(const_cast<GameData&>(*this), slot);
    return field ? *field : 0;
}

// Both numbers are stored before the event, so a listener finds the profile and the store in step.
// They are taken as given; the clamp to LastStage is applied when the profile is restored.
void GameData::SetStageProgress(int stage, int winCount) {
    CurrentStageLevel = stage;
    CurrentMapWinCount = winCount;
    setCurrentStageLevel();
    setCurrentMapWinCount();
    events_.StageChanged.Raise();
}

int GameData::LastStage() const {
    // Takes the highest mapId, whatever the order of the rows. An empty table gives 1, so
    // 1..LastStage() stays a valid range for clamping.
    int last = 0;
    for (const StageEntity& stage : catalogue_.Stages()) last = std::max(last, stage.mapId);
    return last > 0 ? last : 1;
}

// ---- Suits ----

const SuitDataEntity* GameData::WornBikeRiderSuit() const {
    // The suit is found through the bike alone and then has to match the worn rider, so half a
    // suit counts as none. WornTurboMarkSuit does the same, going from the mark to the turbo.
    const SuitDataEntity* suit = catalogue_.FindSuitByPart(ItemType::bike, CurrentUseBikeId);
    return suit && suit->riderID == CurrentUseRiderId ? suit : nullptr;
}

const SuitDataEntity* GameData::WornTurboMarkSuit() const {
    const SuitDataEntity* suit = catalogue_.FindSuitByPart(ItemType::mark, CurrentUseMarkId);
    return suit && suit->turboID == CurrentUseTurboId ? suit : nullptr;
}

// UsedSuitID holds a suit once, in order of first completion, and ResetSuitAdd relies on its last
// entry. Wearing a known suit again brings its bonus back but not the easing.
void GameData::ApplyWornSuit(const SuitDataEntity& suit) {
    if (std::find(UsedSuitID.begin(), UsedSuitID.end(), suit.id) == UsedSuitID.end()) {
        // First completion of this suit: a few easier races follow.
        UsedSuitID.push_back(suit.id);
        NewSuitTimes = 3;
    }
    // The values are percentages: 15 raises a factor of 1.0 to 1.15. When both worn suits raise
    // the same type they are added, so 10 and 5 also give 1.15.
    if (suit.addTypeA != SuitAddType::none) curSuitAdd[suit.addTypeA] += suit.addTypeAValue / 100.0f;
    if (suit.addTypeB != SuitAddType::none) curSuitAdd[suit.addTypeB] += suit.addTypeBValue / 100.0f;
}

void GameData::ResetSuitAdd() {
    // Rebuilt from 1.0 on each call, so repeated calls do not pile up the bonuses.
    curSuitAdd.clear();
    for (SuitAddType type : kSuitAddTypes) curSuitAdd[type] = 1.0f;
    const SuitDataEntity* bikeRider = WornBikeRiderSuit();
    const SuitDataEntity* turboMark = WornTurboMarkSuit();
    // The order counts when both suits are new: the turbo and mark suit is then the last in
    // UsedSuitID, and the easing hangs on it.
    if (bikeRider) ApplyWornSuit(*bikeRider);
    if (turboMark) ApplyWornSuit(*turboMark);
    // The easing belongs to the suit completed last; taking it off ends the easing.
    if (NewSuitTimes > 0 && !UsedSuitID.empty()) {
        const int last = UsedSuitID.back();
        // Either pair may be the last completed suit. If that was suit 4, taking off one of its
        // parts sets NewSuitTimes to 0, even while an earlier suit is still worn.
        const bool lastWorn = (bikeRider && bikeRider->id == last) || (turboMark && turboMark->id == last);
        if (!lastWorn) NewSuitTimes = 0;
    }
}

int GameData::GetCurSetIDOfBikeRider() const {
    const SuitDataEntity* suit = WornBikeRiderSuit();
    return suit ? suit->id : 0;
}

int GameData::GetCurSetIDOfTurboMark() const {
    const SuitDataEntity* suit = WornTurboMarkSuit();
    return suit ? suit->id : 0;
}

// ---- Resource paths ----

std::string GameData::ItemPath(int itemId, std::string_view folder, bool secondModel) const {
    // Shared by the model and icon paths below: a folder followed by a model name from the item's
    // row. An unknown id gives an empty path after the warning, so callers have to expect one.
    const ItemEntity* item = GetItemById(itemId);
    if (!item) {
        log_.Warning("profile: no item " + std::to_string(itemId) + " for a " + std::string(folder) +
                     " resource");
        return {};
    }
    return std::string(folder) + (secondModel ? item->itemModel1 : item->itemModel);
}

std::string GameData::BikeRiderModelPath(int itemId) const {
    return ItemPath(itemId, "PlayerChoose/", false);
}
std::string GameData::TyreModelPath(int itemId) const {
    return ItemPath(itemId, "Tyres/", true);
}
std::string GameData::TurboModelNormalPath(int itemId) const {
    return ItemPath(itemId, "Turbo/", false);
}
std::string GameData::TurboModelPath(int itemId) const {
    return ItemPath(itemId, "Turbo/", true);
}
std::string GameData::BikeRiderIconPath(int itemId) const {
    return ItemPath(itemId, "SkinIcon/", false);
}

std::string GameData::StageIconPath(int mapId, bool isCircle) const {
    const StageEntity* stage = GetStageById(mapId);
    if (!stage) {
        log_.Warning("profile: no stage " + std::to_string(mapId) + " for its icon");
        return {};
    }
    return (isCircle ? "MapCircleIcon/" : "MapRectangleIcon/") + stage->mapIcon;
}

std::string GameData::RandomModelOfType(std::string_view itemType, Random& random) const {
    // Count, draw, then walk to the drawn one: the same draw as picking from a list of matches,
    // without building the list at every race start.
    int count = 0;
    for (const ItemEntity& item : ItemDataBase()) count += item.itemType == itemType ? 1 : 0;
    if (count == 0) {
        log_.Warning("profile: the item table holds no " + std::string(itemType) +
                     " to dress a computer rider");
        return {};
    }
    int left = random.Range(0, count);
    for (const ItemEntity& item : ItemDataBase()) {
        if (item.itemType != itemType) continue;
        // left counts the matches still to be passed over. With three bikes and a draw of 1, the
        // first bike lowers it to 0 and the second is returned.
        if (left-- == 0) return item.itemModel;
    }
    return {};
}

// The type is compared as exact text with the item table, so the word here must match its spelling
// and case.
std::string GameData::GetBikeModelRandom(Random& random) const {
    return RandomModelOfType("bike", random);
}
std::string GameData::GetRiderModelRandom(Random& random) const {
    return RandomModelOfType("rider", random);
}

// ---- Showing ----

nlohmann::json GameData::ToJson() const {
    auto progress = [](const std::map<int, int>& map) {
        // JSON object keys are text, so the ids are converted. Starting from object() makes an
        // empty map show as {} and not as null.
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [id, value] : map) out[std::to_string(id)] = value;
        return out;
    };
    // A list of pairs that each begin with text becomes a JSON object. The last two counters are
    // read from the store because the profile has no fields for them. RegisterTime and
    // LastDailyRefreshTime appear as ISO text, unlike the tick counts that the store holds.
    return {
        {"CurrentLanguage", CurrentLanguage},
        {"keys", keys},
        {"openChest", openChest},
        {"IsStartUseN2O", IsStartUseN2O},
        {"TryBeforeBikeSkinId", TryBeforeBikeSkinId},
        {"TryBeforeRiderSkinId", TryBeforeRiderSkinId},
        {"TryBeforeMarkSkinId", TryBeforeMarkSkinId},
        {"TryBeforeTurboSkinId", TryBeforeTurboSkinId},
        {"TryBeforeActionSkinId", TryBeforeActionSkinId},
        {"CurrentTrySkinId", CurrentTrySkinId},
        {"coins", coins},
        {"Diamond", Diamond},
        {"PlayerName", PlayerName},
        {"CurrentStageLevel", CurrentStageLevel},
        {"CurrentMapWinCount", CurrentMapWinCount},
        {"CurrentUseBikeId", CurrentUseBikeId},
        {"CurrentUseRiderId", CurrentUseRiderId},
        {"CurrentUseMarkId", CurrentUseMarkId},
        {"CurrentUseTurboId", CurrentUseTurboId},
        {"CurrentUseActionId", CurrentUseActionId},
        {"CurrentSignedDays", CurrentSignedDays},
        {"LastSignTimeTicks", LastSignTimeTicks},
        {"isNoviceGuide", isNoviceGuide},
        {"SoundSwitch", SoundSwitch},
        {"MusicSwitch", MusicSwitch},
        {"VibrateSwitch", VibrateSwitch},
        {"Sensitivity", Sensitivity},
        {"FAAutoShow", FAAutoShow},
        {"DiscountActivityEDate", DiscountActivityEDate},
        {"TodayIsGetGift", TodayIsGetGift},
        {"IsFirstRevive", IsFirstRevive},
        {"IsFirstResult", IsFirstResult},
        {"IsRated", IsRated},
        {"GameCompletedTimes", GameCompletedTimes},
        {"UnlockItemCount", UnlockItemCount},
        {"HaveSkinList", HaveSkinList},
        {"DActiveSuitSkinShow", DActiveSuitSkinShow},
        {"DActiveTodayFlag", DActiveTodayFlag},
        {"TodayFlag", TodayFlag},
        {"SkinProgressDictionary", progress(SkinProgressDictionary)},
        {"FASkinProgressDictionary", progress(FASkinProgressDictionary)},
        {"RegisterTime", RegisterTime.ToIsoString()},
        {"AccuNotGetTopTimes", AccuNotGetTopTimes},
        {"AccuNotGetTopThreeTimes", AccuNotGetTopThreeTimes},
        {"AccuGetTopThreeTimes", AccuGetTopThreeTimes},
        {"EludeAllItem", EludeAllItem},
        {"CloseAITransfer", CloseAITransfer},
        {"LastDailyRefreshTime", LastDailyRefreshTime.ToIsoString()},
        {"AccuLookADTimes", AccuLookADTimes},
        {"AccuLookADCompletedTimes", AccuLookADCompletedTimes},
        {"NewUser", NewUser},
        {"AlbumUnlockLv", AlbumUnlockLv},
        {"NewSuitTimes", NewSuitTimes},
        {"UsedSuitID", UsedSuitID},
        {"playerTimes", GetPlayTimes()},
        {"ClickChestTimes", GetClickChestTimes()},
    };
}

}  // namespace fr
