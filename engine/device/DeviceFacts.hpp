#pragma once
// What the platform can tell about the machine the game runs on: the engine's own facts and the
// answers of the host's CPU information bridge. The platform layer fills it once at start-up (the
// graphics device name only exists after the window has made its GL context); the graphics level
// is chosen from it.
#include <string>

namespace fr {

struct ScreenResolution {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenResolution&) const = default;
};

struct DeviceFacts {
    int processorCount = 1;
    int systemMemoryMB = 0;
    int availableMemoryMB = 0;  // free memory now; 0 when the platform cannot tell
    int graphicsMemoryMB = 0;
    std::string graphicsDeviceName;  // "" in headless runs
    std::string deviceModel;
    int graphicsPixelFillrate = -1;  // -1: the engine cannot tell
    ScreenResolution screen;

    // The CPU bridge. The maximum clock is the text of an integer in kHz, as phones report it;
    // "" means the clock could not be read.
    std::string maxCpuFreq;
    std::string curCpuFreq;
    int cpuCoreNum = 0;
    std::string cpuName;
};

}  // namespace fr
