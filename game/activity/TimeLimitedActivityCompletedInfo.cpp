/*
 * Moves one activity's progress record between memory and the preference store, one key per
 * property and day. Load and Save build their keys the same way, so a name changed in one has to
 * change in the other or the stored value is no longer found. Load is tolerant: it reads over the
 * values the record already has, so a fresh record filled with defaults stays usable when keys are
 * missing or malformed.
 */
#include "game/activity/TimeLimitedActivityCompletedInfo.hpp"

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "game/data/StoredForms.hpp"

namespace fr {

namespace {

// The parts are joined without a separator: prefix "TLA_X", property "LookADTimes" and day 2 give
// "TLA_XLookADTimes2". Days in keys count from 1, array indexes from 0.
std::string Numbered(const std::string& prefix, const char* property, int day) {
    return prefix + property + std::to_string(day);
}

void ReadBool(const PrefsStore& prefs, const std::string& key, bool& field, Log& log) {
    const auto text = prefs.TryGetString(key);
    if (!text) return;
    if (const auto value = ParseBoolText(*text))
        field = *value;
    else
        log.Warning("time-limited activity: " + key + " holds \"" + *text + "\", not True/False; kept");
}

void ReadInt(const PrefsStore& prefs, const std::string& key, int& field) {
    if (const auto value = prefs.TryGetInt(key)) field = *value;
}

}  // namespace

void TimeLimitedActivityCompletedInfo::Load(const PrefsStore& prefs, const std::string& prefix, Log& log) {
    if (const auto name = prefs.TryGetString(prefix + "ActivityName")) ActivityName = *name;
    if (const auto text = prefs.TryGetString(prefix + "StartTime")) {
        if (const auto ticks = ParseTicksText(*text))
            StartTime = DateTime(*ticks);
        else
            log.Warning("time-limited activity: " + prefix + "StartTime holds \"" + *text +
                        "\", not a tick count; kept");
    }
    for (int d = 1; d <= kDays; ++d) {
        const int i = d - 1;
        ReadInt(prefs, Numbered(prefix, "RewardIDGot", d), RewardIDGot[i]);
        ReadInt(prefs, Numbered(prefix, "LookADTimes", d), LookADTimes[i]);
        ReadBool(prefs, Numbered(prefix, "IsDayGotReward", d), IsDayGotReward[i], log);
        ReadBool(prefs, Numbered(prefix, "IsHadPopToday", d), IsHadPopToday[i], log);
        // Starting from the current choice lets a missing key pass the check below unchanged. For
        // day 2 the accepted values are 0, 3 and 4.
        int select = RewardIDSelect[i];
        ReadInt(prefs, Numbered(prefix, "RewardIDSelect", d), select);
        // Day d offers rewards 2d-1 and 2d only.
        if (select == 0 || select == 2 * d - 1 || select == 2 * d)
            RewardIDSelect[i] = select;
        else
            log.Warning("time-limited activity: day " + std::to_string(d) + " chose reward " +
                        std::to_string(select) + ", which is not one of its rewards; the choice is dropped");
        // A negative count would make the player watch more videos than the slot asks for.
        if (LookADTimes[i] < 0) LookADTimes[i] = 0;
    }
}

void TimeLimitedActivityCompletedInfo::Save(PrefsStore& prefs, const std::string& prefix) const {
    prefs.SetString(prefix + "ActivityName", ActivityName);
    prefs.SetString(prefix + "StartTime", Int64Text(StartTime.Ticks()));
    for (int d = 1; d <= kDays; ++d) {
        const int i = d - 1;
        prefs.SetInt(Numbered(prefix, "RewardIDGot", d), RewardIDGot[i]);
        prefs.SetInt(Numbered(prefix, "LookADTimes", d), LookADTimes[i]);
        prefs.SetString(Numbered(prefix, "IsDayGotReward", d), BoolText(IsDayGotReward[i]));
        prefs.SetInt(Numbered(prefix, "RewardIDSelect", d), RewardIDSelect[i]);
        prefs.SetString(Numbered(prefix, "IsHadPopToday", d), BoolText(IsHadPopToday[i]));
    }
}

bool TimeLimitedActivityCompletedInfo::Exists(const PrefsStore& prefs, const std::string& prefix) {
    // Save writes StartTime together with the other keys, so this one key stands for the whole
    // record.
    return prefs.HasKey(prefix + "StartTime");
}

}  // namespace fr
