#pragma once
// Development switches of the computer riders; all off (and the minimum 0) for players.
namespace fr {

struct AIDebug {
    bool MustFlyPerfect = false;      // every jump is planned for a perfect landing
    int AtLeastFlyRotationTimes = 0;  // fewest turns a jump is planned with
    bool MustElude = false;           // always dodge explosives and boxes
    bool MustGetBuff = false;         // always take speed pads
    bool MustJump = false;            // always take ramps
    bool MustResist = false;          // always steer into a player within reach
};

}  // namespace fr
