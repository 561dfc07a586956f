#pragma once
// Development switches, all off for players. They are scene settings: the debug settings file in
// the data folder switches them on (absent: all off), the cheat panel flips some while playing.
// Each flag is read by the feature it changes.
namespace fr {
struct DebugConfig {
    // Master switch: applied once when the settings are read; clears every other flag and keeps
    // the debug overlay away.
    bool CloseDebug = false;
    bool IsDebugActivityBtn = false;         // the activity button writes its rows to the overlay
    bool IsDebugTLActivity = false;          // the time-limited activity's debug behaviour
    bool IsStartFirstDayTLActivity = false;  // the time-limited activity starts at its first day
    bool MustFlyPerfect = false;             // computer riders always land perfectly
    int AtLeastFlyRotationTimes = 0;         // fewest flips a computer rider performs in a jump
    bool SetFlySpeedYEqualGravity = false;   // not read
    bool MustJump = false;                   // not read
    bool MustGetBuff = false;                // not read
    bool MustElude = false;                  // not read
    bool MustResist = false;                 // computer riders always resist the player's attacks
    bool MustRate = false;                   // always ask for a rating after a race
    bool QuickEnd = false;                   // start each race near the finish
    bool PlayerTripleSpeed = false;          // the player's forward speed × 3
    bool SignNoLimit = false;                // a sign-in is always allowed
    bool SignFromZero = false;               // opening the sign-in page resets the count to 0
    bool AtMostOneSpin = false;              // the player's spin stops after 360° in one jump
    bool QuestRefreshInSeconds = false;      // not read
    bool QuestUnlimitedRefresh = false;      // not read
    bool debugLuckyBox = false;              // the lucky box follows every race

    // The debug tools (overlay, frame-rate readout, cheat panel button) exist only while this is
    // on: a readable debug settings file switched them on and CloseDebug did not switch them off.
    bool DebugOn = false;
    // Real seconds over which the frame-rate readout averages.
    float UpdateInterval = 0.5f;

    bool ToolsShown() const { return DebugOn && !CloseDebug; }
};
}  // namespace fr
