// Rating a device: GPU scores looked up from the graphics device's name, the CPU score from cores
// and clock, and the clock read that falls back when the bridge cannot answer.
#include "game/device/Performance.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/device/FactsHWBridge.hpp"

namespace fr {
namespace {

struct Rig {
    explicit Rig(DeviceFacts f) : facts(std::move(f)), bridge(facts), hw(bridge, log), perf(facts, hw, log) {
        log.SetCapture(true);
    }
    Log log;
    DeviceFacts facts;
    FactsHWBridge bridge;
    HWInfo hw;
    Performance perf;
};

struct GpuCase {
    const char* name;
    int fillRate;  // what the engine reports, -1 unknown
    int score;
};

TEST(PerformanceGpu, ScoresGraphicsDeviceNames) {
    const GpuCase cases[] = {
        {"Adreno (TM) 640", -1, 7800},       // 13000 x 3 div 5
        {"Mali-G76 MP10", -1, 94545},        // 16000 on ten cores
        {"PowerVR Rogue GE8320", -1, 9030},  // one core: fill + tri
        {"Adreno (TM) 418", -1, 4800},       // exact row 8000
        {"Adreno (TM) 450", -1, 6000},       // unlisted: row 430 below it
        {"PowerVR 510", -1, 110},            // below every row: the last one
        {"PowerVR SGX 543MP2", -1, 2091},    // two cores of (1200, 55)
        {"Mali-400 MP", -1, 430},            // "mp" without a count: one core
        {"NVIDIA GeForce GTX 1080/PCIe/SSE2", -1, 1720},
        {"GeForce 12", -1, 1271},
        {"GeForce 14", -1, 0},
        {"NVIDIA Tegra 3", -1, 1600},
        {"NVIDIA Tegra 4", -1, 6400},
        {"Vivante GC800 g+", -1, 635},
        {"Vivante GC800 lp", -1, 320},
        {"Vivante GC1000 t", -1, 3000},
        {"Vivante GC1000", -1, 700},
        {"Some Future GPU", 5000, 5000},  // no table: the engine's fill rate
        {"Some Future GPU", -1, 0},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", -1, 0},
        {"", -1, 0},
        {"Adreno", -1, 172},                                  // no number: model 0, the last row
        {"Mali-G76 MP99999999999999999999", -1, 2147483647},  // absurd core count saturates
    };
    for (const GpuCase& c : cases) {
        DeviceFacts facts;
        facts.graphicsPixelFillrate = c.fillRate;
        Rig rig(facts);
        EXPECT_EQ(rig.perf.estimateRankForRenderer(c.name), c.score) << c.name;
    }
}

TEST(PerformanceGpu, UnknownNameWithoutFillRateIsLoggedAndCountsAsThousand) {
    DeviceFacts facts;
    facts.graphicsDeviceName = "llvmpipe (LLVM 15.0.6, 256 bits)";
    facts.maxCpuFreq = "2000000";
    Rig rig(facts);
    const int rank = rig.perf.getRank();
    EXPECT_EQ(rank, rig.perf.cpuRank + 1000);
    EXPECT_EQ(rig.perf.randerRank, 1000);
    // Said once, and as news rather than an error: most desktop GPUs are in no table.
    EXPECT_EQ(rig.perf.estimateRankForRenderer(facts.graphicsDeviceName), 0);
    const auto& lines = rig.log.Captured();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[info] Unknown GPU:llvmpipe (LLVM 15.0.6, 256 bits)"),
              1);
    EXPECT_FALSE(rig.log.Contains("[error]"));
}

TEST(PerformanceGpu, TableLookupRule) {
    EXPECT_EQ(Performance::Lookup(Performance::adrenoInfo, 418).fill, 8000);
    EXPECT_EQ(Performance::Lookup(Performance::adrenoInfo, 450).model, 430);
    EXPECT_EQ(Performance::Lookup(Performance::adrenoInfo, 9999).model, 685);
    EXPECT_EQ(Performance::Lookup(Performance::powervrInfo, 510).model, 520);
    // The Mali table's second run is reached only by exact models.
    EXPECT_EQ(Performance::Lookup(Performance::maliInfo, 860).fill, 10000);
    EXPECT_EQ(Performance::Lookup(Performance::maliInfo, 710).model, 77);
}

TEST(PerformanceCpu, RankFromCoresAndClock) {
    struct Case {
        int processors;
        const char* maxFreq;
        int cpuRank;
    } cases[] = {
        {8, "2000000", 9548},     // 11/9 x 0.5 x 8 x 1953
        {1, "1024000", 1000},     // one core counts whole
        {3, "1024000", 2250},     // three cores at 0.75
        {0, "1024000", 1000},     // limited to one..twelve
        {64, "1024000", 6923},    // 15/13 x 0.5 x 12 x 1000
        {8, " 2000000\n", 9548},  // blanks around the number
    };
    for (const Case& c : cases) {
        DeviceFacts facts;
        facts.processorCount = c.processors;
        facts.maxCpuFreq = c.maxFreq;
        facts.systemMemoryMB = 3072;
        facts.graphicsMemoryMB = 512;
        facts.deviceModel = "Phone X";
        facts.graphicsDeviceName = "Adreno (TM) 640";
        Rig rig(facts);
        EXPECT_EQ(rig.perf.getRank(), c.cpuRank + 7800) << c.processors << " " << c.maxFreq;
        EXPECT_EQ(rig.perf.cpuRank, c.cpuRank);
        EXPECT_EQ(rig.perf.romRank, 3072);
        EXPECT_EQ(rig.perf.graphicsMemoryRank, 512);
        EXPECT_EQ(rig.perf.deviceModel, "Phone X");
    }
}

TEST(PerformanceCpu, UnreadableClockFallsBackWithAnError) {
    for (const char* text : {"", "fast", "-1", "4294967296", "12ab"}) {
        DeviceFacts facts;
        facts.processorCount = 1;
        facts.maxCpuFreq = text;
        Rig rig(facts);
        EXPECT_EQ(rig.hw.getCpuMaxFre(), HWInfo::kFallbackMaxFre) << '"' << text << '"';
        EXPECT_EQ(rig.perf.getRank() - rig.perf.randerRank, 1008600000 / 1024);
        bool error = false;
        for (const std::string& line : rig.log.Captured())
            error = error || line.find("maximum CPU clock") != std::string::npos;
        EXPECT_TRUE(error) << '"' << text << '"';
    }
}

// A bridge that counts its calls, to show that answers are asked once.
class CountingBridge : public FactsHWBridge {
  public:
    using FactsHWBridge::FactsHWBridge;
    BridgeText getMaxCpuFreq() override {
        ++maxCalls;
        return FactsHWBridge::getMaxCpuFreq();
    }
    std::string getCpuName() override {
        ++nameCalls;
        return FactsHWBridge::getCpuName();
    }
    int maxCalls = 0;
    int nameCalls = 0;
};

TEST(PerformanceCpu, BridgeAnswersAndRankAreCached) {
    DeviceFacts facts;
    facts.maxCpuFreq = "";  // even a failed read is not retried
    facts.cpuName = "Test CPU";
    Log log;
    CountingBridge bridge(facts);
    HWInfo hw(bridge, log);
    Performance perf(facts, hw, log);
    const int rank = perf.getRank();
    EXPECT_EQ(perf.getRank(), rank);
    hw.getCpuMaxFre();
    EXPECT_EQ(hw.getCpuName(), "Test CPU");
    EXPECT_EQ(hw.getCpuName(), "Test CPU");
    EXPECT_EQ(bridge.maxCalls, 1);
    EXPECT_EQ(bridge.nameCalls, 1);
}

TEST(PerformanceCpu, RankFromMeasuredFrameRateReplacesTheEstimate) {
    DeviceFacts facts;
    facts.maxCpuFreq = "2000000";
    Rig rig(facts);
    rig.perf.getRank();
    EXPECT_EQ(rig.perf.estimateRankWithFpsInTestScence(45.0f), 750);
    EXPECT_EQ(rig.perf.getRank(), 750);
    EXPECT_EQ(rig.perf.estimateRankWithFpsInTestScence(-3.0f), 0);
}

TEST(HWInfoTest, ParsesUnsignedTexts) {
    EXPECT_EQ(HWInfo::ParseUnsigned("2000000"), 2000000u);
    EXPECT_EQ(HWInfo::ParseUnsigned(" 42\n"), 42u);
    EXPECT_EQ(HWInfo::ParseUnsigned("+7"), 7u);
    EXPECT_EQ(HWInfo::ParseUnsigned("4294967295"), 4294967295u);
    for (const char* bad : {"", "  ", "-1", "4294967296", "12ab", "1 2", "0x10"})
        EXPECT_FALSE(HWInfo::ParseUnsigned(bad)) << '"' << bad << '"';
}

TEST(HWInfoTest, MemoryInMegabytesAndFixedAnswers) {
    DeviceFacts facts;
    facts.systemMemoryMB = 4096;
    facts.availableMemoryMB = 1500;
    Log log;
    FactsHWBridge bridge(facts);
    HWInfo hw(bridge, log);
    EXPECT_EQ(hw.GetRomTotalMemSize(), 4096);
    EXPECT_EQ(hw.GetRomAvailableMemSize(), 1500);
    EXPECT_EQ(hw.GetTotalSDSize(), 0);
    EXPECT_EQ(hw.GetFreeSDSize(), 5000);
    EXPECT_EQ(hw.GetFreeMemory(), 2000);
}

}  // namespace
}  // namespace fr
