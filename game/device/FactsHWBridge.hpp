/*
 * Holds its own facts object, so the answers do not depend on the caller keeping one alive.
 */
#pragma once
// The device-information bridge answered from facts the platform read at start-up.
#include <utility>

#include "engine/device/DeviceFacts.hpp"
#include "game/device/HWBridge.hpp"

namespace fr {

class FactsHWBridge : public HWBridge {
  public:
    explicit FactsHWBridge(DeviceFacts facts) : facts_(std::move(facts)) {}

    std::string getCpuName() override { return facts_.cpuName; }
    int getNumCores() override { return facts_.cpuCoreNum; }
    BridgeText getMaxCpuFreq() override;
    BridgeText getCurCpuFreq() override;
    // Fixed at 0, as isSDMounted below is fixed at false; neither consults the facts.
    int getSDKVersion() override { return 0; }
    int64_t getRomTotleMemSize() override;
    int64_t getRomAvailableMemSize() override;
    bool isSDMounted() override { return false; }

  private:
    DeviceFacts facts_;
};

}  // namespace fr
