#pragma once
// The debug overlay's text, without the widgets: 14 lines of live race values. The player's
// landings write the landing angle and fuel (lines 10 and 11), the end of a dash writes how long
// the boost lasted since that landing (line 12), and the race writes the set-bonus factors, the
// speed and the spin coins from line 0 on (up to line 9). Other features being debugged may write
// line 13.
#include <array>
#include <map>
#include <string>

#include "game/data/Records.hpp"

namespace fr {

class Clock;
class EventManager;
class Localization;
struct LandInfo;

class DebugInfo {
  public:
    static constexpr int kLines = 14;
    static constexpr int kLandAngleLine = 10;
    static constexpr int kLandFuelLine = 11;
    static constexpr int kBoostTimeLine = 12;
    static constexpr int kFreeLine = 13;

    // Listens to the player's landings and dash ends until it is destroyed.
    DebugInfo(EventManager& events, const Clock& clock, const Localization& localization);
    ~DebugInfo();
    DebugInfo(const DebugInfo&) = delete;
    DebugInfo& operator=(const DebugInfo&) = delete;

    void OnPlayerLanded(const LandInfo& landInfo);
    void OnPlayerDashStoped();
    // One line per set-bonus factor ("N2OTime:1.2"), then the speed and the race's spin coins.
    void ShowSuitInfo(const std::map<SuitAddType, float>& factors, float speed, int spinCoins);

    const std::string& Line(int index) const;
    // Out-of-range lines are ignored.
    void SetLine(int index, std::string text);
    // Grows with every change, so a view redraws only when something changed.
    int revision() const { return revision_; }

  private:
    EventManager& events_;
    const Clock& clock_;
    const Localization& localization_;
    std::array<std::string, kLines> lines_;
    double landedAt_ = 0;  // game seconds of the last landing
    int revision_ = 0;
};

}  // namespace fr
