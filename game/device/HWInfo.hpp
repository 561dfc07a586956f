#pragma once
// CPU and memory facts from the host's device-information bridge. Each CPU fact is asked once and
// kept: the bridge may be slow, and the answers do not change while the game runs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.hpp"
#include "game/device/HWBridge.hpp"

namespace fr {

class HWInfo {
  public:
    // Used when the maximum clock cannot be read or parsed.
    static constexpr uint32_t kFallbackMaxFre = 1008600000u;

    HWInfo(HWBridge& bridge, Log& log) : bridge_(bridge), log_(log) {}

    const std::string& getCpuName();
    int getCpuCoreNum();
    uint32_t getCpuMaxFre();
    uint32_t getCpuCurFre();  // 0 when it cannot be read

    int GetSDKVersion() { return bridge_.getSDKVersion(); }
    int64_t GetRomTotalMemSize() { return bridge_.getRomTotleMemSize() / 1048576; }          // MB
    int64_t GetRomAvailableMemSize() { return bridge_.getRomAvailableMemSize() / 1048576; }  // MB
    bool IsSDMounted() { return bridge_.isSDMounted(); }
    int GetTotalSDSize() const { return 0; }
    int GetFreeSDSize() const { return 5000; }
    int GetFreeMemory() const { return 2000; }
    void AddBatteryListener() {}

    // The text of an unsigned 32-bit integer, blanks around it allowed; nothing else parses.
    static std::optional<uint32_t> ParseUnsigned(std::string_view text);

  private:
    HWBridge& bridge_;
    Log& log_;
    std::optional<std::string> cpuName_;
    int cpuCoreNum_ = 0;
    std::optional<uint32_t> maxFre_;
    std::optional<uint32_t> curFre_;
};

}  // namespace fr
