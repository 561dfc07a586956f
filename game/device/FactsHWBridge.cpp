/*
 * Answers clock and memory questions from the stored facts, turning an empty clock text into a
 * failure with a reason and megabytes into bytes.
 */
#include "game/device/FactsHWBridge.hpp"

namespace fr {
namespace {

constexpr int64_t kBytesPerMB = 1048576;

BridgeText Answer(const std::string& text, const char* what) {
    if (text.empty()) return {std::nullopt, std::string("the platform could not read the ") + what};
    return {text, {}};
}

}  // namespace

BridgeText FactsHWBridge::getMaxCpuFreq() {
    return Answer(facts_.maxCpuFreq, "maximum CPU clock");
}

BridgeText FactsHWBridge::getCurCpuFreq() {
    return Answer(facts_.curCpuFreq, "current CPU clock");
}

int64_t FactsHWBridge::getRomTotleMemSize() {
    // Widened before multiplying: 4096 MB is 4294967296 bytes, more than 32 bits can hold.
    return static_cast<int64_t>(facts_.systemMemoryMB) * kBytesPerMB;
}

int64_t FactsHWBridge::getRomAvailableMemSize() {
    return static_cast<int64_t>(facts_.availableMemoryMB) * kBytesPerMB;
}

}  // namespace fr
