// Reading the desktop machine's facts from /proc and /sys files, here a folder of fake ones.
#include "app/platform/DesktopDeviceFacts.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "game/device/FSystemSetting.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

// Lays out a throwaway folder like the machine's root, points DesktopDeviceFacts at it and checks
// what Read makes of the files. FakeRoot writes the given texts and deletes the folder when it
// goes out of scope, so each case sees only its own files. The second test passes such facts on to
// FSystemSetting, to show that an unreadable clock ends in the fallback value.
const char* kMemInfo =
    "MemTotal:       16309392 kB\nMemFree:         1000000 kB\nMemAvailable:    8154696 kB\n";
// The two processors differ in clock on purpose: the expected 2495998 comes from the first one.
const char* kCpuInfo =
    "processor\t: 0\nvendor_id\t: Test\nmodel name\t: Test CPU @ 2.50GHz\ncpu MHz\t\t: 2495.998\n\n"
    "processor\t: 1\nmodel name\t: Test CPU @ 2.50GHz\ncpu MHz\t\t: 1200.000\n";
// The paths have no leading slash, because joining an absolute path to the root would replace the
// root and reach the real machine.
const char* kMaxFreq = "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq";
const char* kProduct = "sys/devices/virtual/dmi/id/product_name";

// The process id in the folder name keeps test processes running side by side apart. Within one
// process the name is the same each time, so only one FakeRoot may live at once.
class FakeRoot {
  public:
    explicit FakeRoot(const std::map<std::string, std::string>& files)
        : root_(fs::temp_directory_path() / ("flipride-device-" + std::to_string(::getpid()))) {
        // Clears what an earlier run that ended early may have left under the same id.
        fs::remove_all(root_);
        for (const auto& [path, text] : files) {
            // An ofstream creates the file but not the folders above it.
            fs::create_directories((root_ / path).parent_path());
            std::ofstream(root_ / path) << text;
        }
        // Matters for an empty map, where the loop creates nothing and the root would not exist.
        fs::create_directories(root_);
    }
    ~FakeRoot() { fs::remove_all(root_); }
    const fs::path& path() const { return root_; }

  private:
    fs::path root_;
};

TEST(DesktopDeviceFactsTest, ReadsTheMachineFiles) {
    // Memory is given in kB and expected in whole MB: 16309392 / 1024 is 15927.1, so 15927. The
    // clock is text in kHz, so 2495.998 MHz becomes "2495998". Garbled files have to give the same
    // results as absent ones.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        int memoryMB;
        const char* maxFreq;
        const char* cpuName;
        const char* model;
    } cases[] = {
        {"all present",
         {{"proc/meminfo", kMemInfo},
          {"proc/cpuinfo", kCpuInfo},
          {kMaxFreq, "3500000\n"},
          {kProduct, "Workstation 7\n"}},
         15927,
         "3500000",
         "Test CPU @ 2.50GHz",
         "Workstation 7"},
        {"no frequency driver: cpuinfo's MHz",
         {{"proc/meminfo", kMemInfo}, {"proc/cpuinfo", kCpuInfo}},
         15927,
         "2495998",
         "Test CPU @ 2.50GHz",
         "Desktop"},
        {"garbled files",
         {{"proc/meminfo", "MemTotal: lots\n"},
          {"proc/cpuinfo", "cpu MHz : fast\n"},
          {kMaxFreq, "n/a"},
          {kProduct, "\x01\x02"}},
         0,
         "",
         "",
         "Desktop"},
        {"nothing at all", {}, 0, "", "", "Desktop"},
    };
    for (const Case& c : cases) {
        FakeRoot root(c.files);
        const DeviceFacts facts = DesktopDeviceFacts(root.path()).Read("Test GL", {800, 600});
        EXPECT_EQ(facts.systemMemoryMB, c.memoryMB) << c.what;
        EXPECT_EQ(facts.maxCpuFreq, c.maxFreq) << c.what;
        EXPECT_EQ(facts.cpuName, c.cpuName) << c.what;
        EXPECT_EQ(facts.deviceModel, c.model) << c.what;
        EXPECT_EQ(facts.graphicsDeviceName, "Test GL");
        EXPECT_EQ(facts.screen, (ScreenResolution{800, 600}));
        // Only a lower bound, since none of the fake files leads to a fixed count and even the
        // empty root has to give at least one.
        EXPECT_GE(facts.processorCount, 1);
        EXPECT_EQ(facts.graphicsPixelFillrate, -1);
    }
}

TEST(DesktopDeviceFactsTest, UnreadableClockTakesTheFallbackThroughTheRating) {
    // Only the memory file exists, so neither source of the clock can be read.
    FakeRoot root(std::map<std::string, std::string>{{"proc/meminfo", kMemInfo}});
    Log log;
    log.SetCapture(true);
    RenderEnvironment env;
    FSystemSetting setting(DesktopDeviceFacts(root.path()).Read("", {640, 480}), env, log);
    setting.Init();
    EXPECT_EQ(setting.hwInfo().getCpuMaxFre(), HWInfo::kFallbackMaxFre);
    EXPECT_EQ(setting.GetGraphicLevel(), EGraphicLevel::LOW);  // headless: no GPU name
    // No graphics device is not an unknown one: said once, not reported as an error.
    EXPECT_TRUE(log.Contains("no graphics device"));
    EXPECT_FALSE(log.Contains("Unknown GPU:"));
}

}  // namespace
}  // namespace fr
