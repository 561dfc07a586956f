#pragma once
// Statistics of one race. The race controller owns one, resets it at every race reset and hands it
// to the game-complete event when the race is over.
#include <cstdint>

namespace fr {

// Kind of race being run; this game only ever runs normal races through the record.
enum class LevelType : int32_t { normal = 0, reward = 1, guild = 2 };

struct CompetitionRecord {
    int DeathTimes = 0;         // times the revive offer was shown
    int RevivedTimes = 0;       // revives taken
    int RotGold = 0;            // coins earned by spins
    int LevelGold = 0;          // reserved for a finishing bonus; stays 0
    int KillGold = 0;           // coins earned by knock-outs
    int coinGold = 0;           // coins earned from coin pick-ups
    int dashTimes = 0;          // dashes after good landings
    int buffTimes = 0;          // speed pads taken
    int rotTimes = 0;           // full spins completed
    int itemTimes = 0;          // reserved; stays 0
    bool clickNoThank = false;  // the player declined the revive offer and left
    int killAmount = 0;         // computer riders knocked off by the player
    int runPercent = 0;         // distance covered at the last fall, in tens of percent
    int boxDeadTimes = 0;
    int collisionDeadTimes = 0;
    int dropDeadTimes = 0;
    int playerRank = 1;        // final place
    bool isCompleted = false;  // the race reached the results page
    int openKeyPage = 0;
    int saveArrivalPhoto = 0;  // reserved; stays 0
    int rainbowJump = 0;
    int rainbowCoin = 0;
    int rainbowDiamond = 0;
    LevelType levelType = LevelType::normal;

    // Back to a fresh record: counters 0, flags false, first place, normal level.
    void Reset() { *this = CompetitionRecord{}; }

    // A win: first place in a finished normal race.
    bool IsTop() const { return playerRank == 1 && isCompleted && levelType == LevelType::normal; }
    // A pass: a place on the podium in a finished normal race.
    bool IsTopThree() const { return playerRank <= 3 && isCompleted && levelType == LevelType::normal; }
};

}  // namespace fr
