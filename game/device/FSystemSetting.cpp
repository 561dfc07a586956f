/*
 * Turns the device's scores into a graphics level and writes it to the render environment as a
 * quality level and a render scale. Init does the rating once: Performance supplies the rank,
 * LevelFor picks the level and ApplyLevel puts it into effect. Force skips the rating and goes
 * straight to ApplyLevel. isResolutionChanged records whether the reduced size is on, and
 * CurrentResolution follows it.
 */
#include "game/device/FSystemSetting.hpp"

#include <string>
#include <string_view>

#include "game/device/FactsHWBridge.hpp"

namespace fr {
namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// GPUs that cannot carry more than the low level whatever their scores say.
bool IsForcedLowGpu(std::string_view name) {
    for (std::string_view weak :
         {"Immersion.16", "Imagination PowerVR SGX531", "PowerVR SGX 531", "PowerVR SGX 540"})
        if (Contains(name, weak)) return true;
    return false;
}

}  // namespace

// Members are initialised in the order the class declares them, so facts_ must stay declared ahead
// of bridge_, hwInfo_ and performance_, and bridge_ ahead of hwInfo_, which is handed a reference
// to the object it owns.
FSystemSetting::FSystemSetting(DeviceFacts facts, RenderEnvironment& environment, Log& log,
                               std::unique_ptr<HWBridge> bridge)
    : facts_(std::move(facts)),
      environment_(environment),
      log_(log),
      bridge_(bridge ? std::move(bridge) : std::make_unique<FactsHWBridge>(facts_)),
      hwInfo_(*bridge_, log),
      performance_(facts_, hwInfo_, log) {}

void FSystemSetting::Init() {
    if (isInited) return;
    isInited = true;
    defaultRes = facts_.screen;
    CalculateRankLevel();
}

EGraphicLevel FSystemSetting::CalculateRankLevel() {
    // getRank goes first because its estimate fills cpuRank, randerRank, romRank and deviceModel,
    // which are read below.
    const int rank = performance_.getRank();
    const Performance& p = performance_;
    const EGraphicLevel level =
        LevelFor({facts_.graphicsDeviceName, p.deviceModel, p.cpuRank, p.randerRank, p.romRank, rank});
    CalcGraphicLevel = level;
    _graphicLevel = level;
    ApplyLevel(level);
    log_.Info("Graphics level " + std::string(ToString(level)) + " (rank " + std::to_string(rank) + ", cpu " +
              std::to_string(performance_.cpuRank) + ", gpu " + std::to_string(performance_.randerRank) +
              ", memory " + std::to_string(performance_.romRank) + " MB)");
    return level;
}

EGraphicLevel FSystemSetting::LevelFor(const LevelInputs& in) {
    if (IsForcedLowGpu(in.graphicsDeviceName)) return EGraphicLevel::LOW;
    // The model name overrides the scores here. Matching is by substring, so "Xiaomi MI 4LTE" also
    // gets the middle level.
    if (Contains(in.deviceModel, "Xiaomi")) {
        for (std::string_view good : {"Xiaomi MI 3", "Xiaomi MI 4", "Xiaomi MI 5"})
            if (Contains(in.deviceModel, good)) return EGraphicLevel::MIDDLE;
        return EGraphicLevel::LOW;
    }
    if (in.cpuRank < 3000 || in.randerRank < 2000 || in.romRank < 1024) return EGraphicLevel::LOW;
    // All three minimums must hold before the total counts: scores of 5000 and 4000 add up to 9000
    // and give middle, 12000 and 4000 add up to 16000 and give high.
    if (in.cpuRank >= 5000 && in.randerRank >= 4000 && in.romRank >= 1500) {
        if (in.rank < 7501) return EGraphicLevel::LOW;
        return in.rank <= 15000 ? EGraphicLevel::MIDDLE : EGraphicLevel::HIGH;
    }
    return EGraphicLevel::MIDDLE;
}

void FSystemSetting::ApplyLevel(EGraphicLevel level) {
    environment_.qualityLevel = static_cast<int>(level);
    // Low and middle devices render at the reduced size. Switching only when it is off keeps a
    // second rating from flipping the size back to full.
    const bool reduce = level != EGraphicLevel::HIGH;
    if (reduce != isResolutionChanged) SwitchResolution();
}

void FSystemSetting::Force(EGraphicLevel level) {
    if (level == EGraphicLevel::INVALID) return;
    // Marks the rating as done so that a later Init does not replace the forced level.
    // CalcGraphicLevel is left alone and still tells what the rating found.
    isInited = true;
    _graphicLevel = level;
    ApplyLevel(level);
}

void FSystemSetting::SwitchResolution() {
    isResolutionChanged = !isResolutionChanged;
    environment_.renderScale = isResolutionChanged ? kReducedScale : 1.0f;
}

ScreenResolution FSystemSetting::CurrentResolution() const {
    if (!isResolutionChanged) return defaultRes;
    // 60% of each side, truncated.
    return {defaultRes.width * 3 / 5, defaultRes.height * 3 / 5};
}

}  // namespace fr
