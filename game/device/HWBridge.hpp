#pragma once
// The host's device-information bridge: one object for CPU facts, one for memory facts. Phones
// answer from their system APIs; the desktop answers from the DeviceFacts it read at start-up.
#include <cstdint>
#include <optional>
#include <string>

namespace fr {

// A bridge answer that may fail: the text, or the reason it could not be read.
struct BridgeText {
    std::optional<std::string> text;
    std::string error;
};

class HWBridge {
  public:
    virtual ~HWBridge() = default;
    // CPU object.
    virtual std::string getCpuName() = 0;
    virtual int getNumCores() = 0;
    virtual BridgeText getMaxCpuFreq() = 0;  // text of an integer, kHz
    virtual BridgeText getCurCpuFreq() = 0;
    // Memory object; sizes in bytes.
    virtual int getSDKVersion() = 0;
    virtual int64_t getRomTotleMemSize() = 0;
    virtual int64_t getRomAvailableMemSize() = 0;
    virtual bool isSDMounted() = 0;
};

}  // namespace fr
