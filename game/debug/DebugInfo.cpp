/*
 * Turns race events and live race values into overlay text kept in numbered lines. A landing
 * stores its time, and the end of a dash subtracts that time to get the boost's length, so the
 * second handler relies on the first. The text goes through SetLine, which moves the revision only
 * when a line differs, and a view compares revisions to know when to redraw.
 */
#include "game/debug/DebugInfo.hpp"

#include "game/shop/SuitRules.hpp"

#include <cstdio>

#include "engine/i18n/Localization.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/EventManager.hpp"
#include "game/riders/LandInfo.hpp"

namespace fr {

namespace {

// At most this many factor lines, so the speed and spin-coin lines after them end before line 10.
constexpr int kFactorLines = 8;

// 1.2 becomes "1.20"; a change too small to alter two decimals leaves the line's text, and so the
// revision, as it was.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

DebugInfo::DebugInfo(EventManager& events, const Clock& clock, const Localization& localization)
    : events_(events), clock_(clock), localization_(localization) {
    events_.PlayerLanded.Add([this](const LandInfo& info) { OnPlayerLanded(info); }, this);
    events_.PlayerDashStoped.Add([this] { OnPlayerDashStoped(); }, this);
}

// Both handlers capture this, so they must be gone from the events before the object is.
DebugInfo::~DebugInfo() {
    events_.RemoveAll(this);
}

void DebugInfo::OnPlayerLanded(const LandInfo& landInfo) {
    SetLine(kLandAngleLine, localization_.Format("DebugLandAngle", Number(landInfo.LandAngel)));
    SetLine(kLandFuelLine, localization_.Format("DebugLandFuel", Number(landInfo.DashFuel)));
    landedAt_ = clock_.time();
}

void DebugInfo::OnPlayerDashStoped() {
    SetLine(kBoostTimeLine, localization_.Format("DebugBoostTime", Number(clock_.time() - landedAt_)));
}

void DebugInfo::ShowSuitInfo(const std::map<SuitAddType, float>& factors, float speed, int spinCoins) {
    int line = 0;
    for (const auto& [type, factor] : factors) {
        if (type == SuitAddType::none) continue;  // not a bonus kind
        if (line >= kFactorLines) break;
        SetLine(line++, std::string(SuitRules::AddTypeTerm(type)) + ":" + Number(factor));
    }
    SetLine(line++, localization_.Format("DebugSpeed", Number(speed)));
    SetLine(line, localization_.Format("DebugSpinCoins", spinCoins));
}

const std::string& DebugInfo::Line(int index) const {
    static const std::string none;
    return index >= 0 && index < kLines ? lines_[static_cast<size_t>(index)] : none;
}

void DebugInfo::SetLine(int index, std::string text) {
    if (index < 0 || index >= kLines) return;
    std::string& line = lines_[static_cast<size_t>(index)];
    if (line == text) return;
    line = std::move(text);
    ++revision_;
}

}  // namespace fr
