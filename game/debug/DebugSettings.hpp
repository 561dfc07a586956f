#pragma once
// Development switches; all off for players. The debug panel flips them later.
namespace fr {
struct DebugSettings {
    bool QuickEnd = false;  // start each race 20 units before the finish
    bool MustRate = false;  // always ask for a rating after a race
    bool debugLuckyBox = false;
};
}  // namespace fr
