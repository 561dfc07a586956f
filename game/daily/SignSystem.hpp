#pragma once
// The weekly sign-in calendar: one sign-in per game day (days turn at 01:00 local time), seven
// cells a week, no penalty for missed days. Days 1-6 pay diamonds, and day 7 too from the third
// week on; day 7 of the first and second week gives a bike or rider, which is worn at once. An item
// the player already owns is paid as the third week's day-7 diamonds instead, so that day is never
// empty. Diamond days may be doubled by a rewarded video.
//
// The calendar position comes from the profile's `CurrentSignedDays` alone; `LastSignTimeTicks`
// holds the moment of the last sign-in. Both are profile fields saved with the profile.
//
// A clock set back behind the last sign-in: the sign-in counts as made on the game day the clock
// showed when that was first noticed (kept under "SignClockBehindDay"), so the player can sign in
// again from the next game day on, and never twice on the same one.
#include <cstdint>

#include "engine/time/DateTime.hpp"

namespace fr {

class Clock;
struct DebugConfig;
class EventManager;
class FEventSDK;
class GameData;
class Log;
class PrefsStore;
struct SignDataEntity;

enum class SignObjectState { canSign = 0, signed_ = 1, unsign = 2 };

class SignSystem {
  public:
    static constexpr int kDaysPerWeek = 7;
    // Weeks whose day 7 gives an item (0 and 1).
    static constexpr int kItemWeeks = 2;
    static constexpr const char* kBehindKey = "SignClockBehindDay";

    struct Services {
        Clock& clock;
        EventManager& events;
        PrefsStore& prefs;
        GameData& data;
        FEventSDK& analytics;
        Log& log;
    };

    // What one sign-in paid.
    struct Reward {
        bool signedIn = false;
        int day = 0;              // 1..7 of its week
        int diamonds = 0;         // diamonds paid (after doubling)
        int itemId = 0;           // the item given, 0 for none
        bool substitute = false;  // the item was owned already: diamonds instead
    };

    // The week the page shows.
    struct Week {
        int weekends = 0;            // 0 = the first week
        int weekendsSignedDays = 0;  // 0..7
    };

    explicit SignSystem(Services services);
    SignSystem(const SignSystem&) = delete;
    SignSystem& operator=(const SignSystem&) = delete;

    // The debug switches "无限签到" and "从零开始签到"; none attached means both off.
    void AttachDebug(const DebugConfig* debug) { debug_ = debug; }

    // A sign-in is allowed now. Also the main menu's red dot.
    bool IsCanSign() const;
    bool ShowRedDot() const { return IsCanSign(); }

    // The sign-in page opens: the "从零开始签到" switch starts the calendar again.
    void OnPageOpened();

    Week DisplayedWeek() const;
    SignObjectState GetSignObjectState(int day) const;
    // The reward row of cell `day` (1..7) in the displayed week; null when the table lacks it.
    const SignDataEntity* RowOfDay(int day) const;
    const SignDataEntity* GetSevenSignData() const { return RowOfDay(kDaysPerWeek); }
    // The next sign-in pays diamonds that a video may double (not an item day).
    bool CanDouble() const;

    // Signs in, paying diamonds times `scale`; nothing when no sign-in is allowed. Raises
    // `UISignReward` for `scale` 1 in either case.
    Reward SignReward(int scale);

  private:
    static int RowId(int day, int weekends);
    const SignDataEntity* FindRow(int id) const;
    DateTime LastSignDay(DateTime now) const;
    Reward Pay(int signDay, int weekends, int scale);
    int PayDiamonds(const SignDataEntity* row, int scale);

    Services s_;
    const DebugConfig* debug_ = nullptr;
};

}  // namespace fr
