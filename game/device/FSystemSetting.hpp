#pragma once
// Holds the device's graphics level: rates the device once at start-up, selects the quality
// preset of that level and renders the scene at 60% of the screen on low and middle devices.
#include <memory>
#include <string_view>

#include "engine/core/Log.hpp"
#include "engine/device/DeviceFacts.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "game/device/EGraphicLevel.hpp"
#include "game/device/HWBridge.hpp"
#include "game/device/HWInfo.hpp"
#include "game/device/Performance.hpp"

namespace fr {

// What the level is derived from.
struct LevelInputs {
    std::string_view graphicsDeviceName;
    std::string_view deviceModel;
    int cpuRank = 0;
    int randerRank = 0;
    int romRank = 0;
    int rank = 0;  // the total
};

class FSystemSetting {
  public:
    static constexpr float kReducedScale = 0.6f;

    // Without a bridge, the CPU facts are answered from `facts`.
    FSystemSetting(DeviceFacts facts, RenderEnvironment& environment, Log& log,
                   std::unique_ptr<HWBridge> bridge = nullptr);
    FSystemSetting(const FSystemSetting&) = delete;
    FSystemSetting& operator=(const FSystemSetting&) = delete;

    // Once per app start, before the race controller is built; later calls change nothing.
    void Init();
    EGraphicLevel GetGraphicLevel() const { return _graphicLevel; }
    // Derives the level from the device's scores, memory and names, keeps it and applies it.
    EGraphicLevel CalculateRankLevel();
    // The level rules, first match wins.
    static EGraphicLevel LevelFor(const LevelInputs& in);
    // Sets the level by hand instead of the rating (a person checking how each level looks).
    void Force(EGraphicLevel level);
    // Toggles between the start-up resolution and 60% of it.
    void SwitchResolution();
    // The size the scene is rendered at now.
    ScreenResolution CurrentResolution() const;

    Performance& performance() { return performance_; }
    HWInfo& hwInfo() { return hwInfo_; }
    const DeviceFacts& facts() const { return facts_; }

    bool isInited = false;
    EGraphicLevel CalcGraphicLevel = EGraphicLevel::INVALID;
    bool bDisableAllDamage = false;
    ScreenResolution defaultRes;
    bool isResolutionChanged = false;

  private:
    void ApplyLevel(EGraphicLevel level);

    DeviceFacts facts_;
    RenderEnvironment& environment_;
    Log& log_;
    std::unique_ptr<HWBridge> bridge_;
    HWInfo hwInfo_;
    Performance performance_;
    EGraphicLevel _graphicLevel = EGraphicLevel::INVALID;
};

}  // namespace fr
