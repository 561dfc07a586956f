#pragma once
// The saved progress of one time-limited activity, one preference key per property under
// "TLA_" + the activity's English name: integers as integers, booleans as "True"/"False", the
// start moment as its tick count in text. Arrays are indexed by day - 1.
#include <array>
#include <string>

#include "engine/time/DateTime.hpp"

namespace fr {

class Log;
class PrefsStore;

struct TimeLimitedActivityCompletedInfo {
    static constexpr int kDays = 3;

    std::string ActivityName;
    DateTime StartTime;  // start of the game day of activity day 1
    std::array<int, kDays> RewardIDGot{};
    std::array<int, kDays> LookADTimes{};
    std::array<bool, kDays> IsDayGotReward{};
    std::array<int, kDays> RewardIDSelect{};  // 0: nothing chosen yet
    std::array<bool, kDays> IsHadPopToday{};

    static std::string KeyPrefix(const std::string& nameEng) { return "TLA_" + nameEng; }

    // Reads every stored property over the current values; a property of the wrong form, or a
    // choice that names no reward of its day, is logged and keeps its value.
    void Load(const PrefsStore& prefs, const std::string& prefix, Log& log);
    void Save(PrefsStore& prefs, const std::string& prefix) const;
    // Whether any property of this activity was ever stored.
    static bool Exists(const PrefsStore& prefs, const std::string& prefix);
};

}  // namespace fr
