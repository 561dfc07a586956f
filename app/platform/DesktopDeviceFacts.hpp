#pragma once
// The device facts of the desktop machine: processor count, memory and CPU clock from the Linux
// /proc and /sys files, the model from the firmware's product name. Every file is optional: a
// missing or garbled one leaves its fact unknown. The graphics device name comes from the window
// once its GL context exists ("" when headless).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/DeviceFacts.hpp"

namespace fr {

class DesktopDeviceFacts {
  public:
    // `root` is where /proc and /sys are looked for; tests point it at a folder of fake files.
    explicit DesktopDeviceFacts(std::filesystem::path root = "/") : root_(std::move(root)) {}

    DeviceFacts Read(std::string graphicsDeviceName, ScreenResolution screen) const;

  private:
    // What /proc/cpuinfo says of the first processor, read in one pass: the kernel builds the
    // file anew on every read, asking each processor for its clock.
    struct CpuInfo {
        std::optional<std::string> modelName;
        std::optional<std::string> mhz;
    };

    std::optional<long long> MemInfoKB(std::string_view key) const;
    CpuInfo ReadCpuInfo() const;
    std::string ClockKHz(const char* cpufreqFile, const std::optional<std::string>& cpuMhz) const;
    std::string ProductName() const;

    std::filesystem::path root_;
};

}  // namespace fr
